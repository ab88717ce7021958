/*
 * Builds the outgoing frame for a message number. BuildMessage checks the number and its indices,
 * has a helper copy the station's or the live data into a fixed record where one is needed, and
 * encodes that into the transmit buffer. The record helpers do no index checks themselves and rely
 * on those made before the call.
 */
#include "network/BuildMessage.h"

#include <algorithm>
#include <cstdint>

namespace varnek {

namespace {

bool validChannel(int c) {
    return c >= 1 && c <= kChannels;
}

} // namespace

// The configuration arrays are indexed directly by the channel number, so c must already lie in
// 1..kChannels.
ChannelRecord channelRecord(const ChannelConfig& chan, int c) {
    ChannelRecord r;
    r.channel = static_cast<int16_t>(c);
    const std::string& type = chan.ChannelType[c];
    // An empty type string has no first character to send, so a space takes its place.
    r.typeLetter = type.empty() ? uint8_t{' '} : static_cast<uint8_t>(type[0]);
    r.name = chan.ChannelName[c];
    r.units = chan.Units[c];
    r.EuPerVolt = chan.EuPerVolt[c];
    r.OffsetEU = chan.OffsetEU[c];
    r.PulsesPerRev = chan.PulsesPerRev[c];
    r.LegacyPulses = chan.LegacyPulses[c];
    r.RangeMin = chan.RangeMin[c];
    r.RangeMax = chan.RangeMax[c];
    r.GapRefVolts = chan.GapRefVolts[c];
    r.AmpRef1x = chan.AmpRef1x[c];
    r.PhaseRef1x = chan.PhaseRef1x[c];
    r.Angle = chan.Angle[c];
    r.FullScaleVolts = chan.FullScaleVolts[c];
    r.TrigDirection = chan.TrigDirection[c];
    r.TrigVolts = chan.TrigVolts[c];
    r.ProbePair = chan.ProbePair[c];
    r.BearingClearance = chan.BearingClearance[c];
    r.RotationDir = chan.RotationDir[c];
    r.Integration = chan.Integration[c];
    r.OverallChangePct = chan.OverallChangePct[c];
    // True is sent as -1 rather than 1, here and for BandDefined in the limit record.
    r.OverallChangeOn = chan.OverallChangeOn[c] ? int16_t{-1} : int16_t{0};
    r.IntegrationChain = chan.IntegrationChain[c];
    return r;
}

LimitSetRecord limitSetRecord(const LimitTable& table, int c, int t) {
    LimitSetRecord r;
    r.channel = static_cast<int16_t>(c);
    r.tach = static_cast<int16_t>(t);
    for (int b = 0; b < kRecordBands; ++b) {
        // The table numbers bands and levels from 1 while the record's arrays start at 0, hence
        // the b + 1 here and the l + 1 below.
        const std::size_t cell = LimitTable::cell(c, b + 1, t);
        const auto i = static_cast<std::size_t>(b);
        r.BandLow[i] = table.BandLow[cell];
        r.BandHigh[i] = table.BandHigh[cell];
        r.BandMeasure[i] = table.BandMeasure[cell];
        r.BandDefined[i] = table.BandDefined[cell] ? int16_t{-1} : int16_t{0};
        r.BandUnits[i] = table.BandUnits[cell];
        r.BandName[i] = table.BandName[cell];
        // Limits are laid out level by level: all bands of the first level, then all bands of the
        // second. Band index 2 at level index 1 lands at kRecordBands + 2.
        for (int l = 0; l < kLevels; ++l)
            r.Limit[i + static_cast<std::size_t>(kRecordBands * l)] = table.limit(c, b + 1, l + 1, t);
    }
    return r;
}

ProjectStatusRecord projectStatusRecord(const Station& st, const StationActions& actions) {
    ProjectStatusRecord r;
    r.CurrentConfig = st.header.CurrentConfig;
    r.FifoPointer = st.header.FifoPointer;
    r.AlarmCount = st.header.AlarmCount;
    r.ChannelCount = st.header.ChannelCount;
    r.AlarmColorIndex = actions.alarmColorIndex();
    r.SerialNumber = st.header.SerialNumber;
    // Password fields stay spaces: passwords never leave the station.
    r.dataRangeText = actions.dataRangeText();
    r.alarmRangeText = actions.alarmRangeText();
    return r;
}

// Channel and segment both count from 1. A zero would wrap around in the unsigned offsets below.
TimeSegmentRecord timeSegmentRecord(const LiveResults& live, int c, int segment) {
    TimeSegmentRecord r;
    r.channel = static_cast<int16_t>(c);
    r.segment = static_cast<int16_t>(segment);
    // A negative block size counts as 0, which leaves every sample unfilled.
    const auto stride = static_cast<std::size_t>(std::max(live.blockSize, 0));
    const std::size_t row = static_cast<std::size_t>(c - 1) * stride;
    // Segment 1 starts at sample 0 of the channel's row, segment 2 at kSegmentSamples.
    const std::size_t first = static_cast<std::size_t>(segment - 1) * kSegmentSamples;
    for (std::size_t k = 0; k < r.samples.size(); ++k) {
        const std::size_t sample = first + k;
        const std::size_t i = row + sample;
        // The first test keeps a segment that passes the end of the block from running into the
        // next channel's row; the second covers a buffer shorter than the block size implies.
        // Samples failing either keep the record's initial value.
        if (sample < stride && i < live.DisplayTimeBlock.size())
            r.samples[k] = live.DisplayTimeBlock[i];
    }
    return r;
}

// The meaning of second depends on the message: the tach for a limit set, the segment for time
// data; other messages ignore it. A false return leaves TransmitBuffer as it was, so its old
// content must not be sent as the answer.
bool BuildMessage(const Station& st, StationActions& actions, int number, int channel, int second,
                  std::vector<uint8_t>& TransmitBuffer) {
    const auto spec = messageByNumber(number);
    if (!spec)
        return false;
    switch (number) {
    case kMsgAcqConfig:
        TransmitBuffer = encodeFrame(st.gConfig.acq);
        return true;
    case kMsgChannel:
        if (!validChannel(channel))
            return false;
        TransmitBuffer = encodeFrame(channelRecord(st.gConfig.chan, channel));
        return true;
    case kMsgLimitSet:
        if (!validChannel(channel) || second < 1 || second > kMaxTachs)
            return false;
        TransmitBuffer = encodeFrame(limitSetRecord(st.limits.table, channel, second));
        return true;
    case kMsgProjectStatus:
        TransmitBuffer = encodeFrame(projectStatusRecord(st, actions));
        return true;
    case kMsgGaugeSets:
        TransmitBuffer = encodeFrame(actions.live().gauges);
        return true;
    case kMsgHistoryIndex:
        TransmitBuffer = encodeFrame(st.CurrentIndex);
        return true;
    case kMsgTimeSegment:
        // The upper bound is that of the record's 16-bit segment field, not the end of the block.
        // A segment beyond the block still yields a frame, with no samples filled in.
        if (!validChannel(channel) || second < 1 || second > INT16_MAX)
            return false;
        TransmitBuffer = encodeFrame(timeSegmentRecord(actions.live(), channel, second));
        return true;
    case kMsgSwitchStatus:
        TransmitBuffer = encodeFrame(
            SwitchStatusRecord{st.gAcqOn, st.gLimitCheckOn, st.gRelaysOn, actions.continuousStoreOn()});
        return true;
    case kMsgClientRequest: {
        ClientRequestRecord r;
        r.NodeDelay = st.connectedNodeDelay;
        // Channel 1 sits at index 1 in the station's list but at index 0 in the record.
        for (int c = 1; c <= kChannels; ++c)
            r.wantedChannels[static_cast<std::size_t>(c - 1)] =
                st.wantedChannels[static_cast<std::size_t>(c)];
        r.computerName = st.localComputerName;
        TransmitBuffer = encodeFrame(r);
        return true;
    }
    case kMsgDioConfig:
        TransmitBuffer = encodeFrame(st.limits.dio);
        return true;
    case kMsgExportPath:
        TransmitBuffer = encodeFrame(ExportPathRecord{st.backupRequestPath});
        return true;
    // Numbers that are known but have no case above go out as a short frame built from the
    // message's spec alone.
    default:
        TransmitBuffer = encodeShortFrame(*spec);
        return true;
    }
}

} // namespace varnek
