/*
 * Takes one received frame, recognises its message, and applies it to the station or says why not.
 * ProcessMessage() checks code, length and direction, then a Receiver made for that one frame
 * decodes the record and checks it where the message has limits. Configuration frames are applied
 * under a Rollback and stored only on the serving side; other frames go to memory, the view or the
 * station's actions. The returned Arrival tells the caller what happened; replying and closing are
 * left to it.
 */
#include "network/ProcessMessage.h"

#include "model/ConfigDerivation.h"
#include "model/ConfigRanges.h"
#include "model/Format.h"
#include "model/UserMessages.h"
#include "network/BackupDestination.h"
#include "network/MessageRecords.h"
#include "network/NetFrame.h"
#include "storage/ProjectSnapshot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace varnek {

namespace {

// The type letters a channel frame may carry; the lookup is case-sensitive.
constexpr std::string_view kChannelTypes = "AVXYZSKMU";
constexpr int16_t kMaxNodeDelay = INT16_MAX; // NodeDelay is an int16 in the node table
constexpr int16_t kMaxAlarmColorIndex = 4;

// The third value of an Arrival is a transfer delay, which clientRequest() alone fills in; the
// text is the reason for a refusal.
Arrival refused(int number, std::string why) {
    return {ArrivalKind::Refused, number, 0, std::move(why)};
}

Arrival applied(int number) {
    return {ArrivalKind::Applied, number, 0, {}};
}

bool validChannel(int c) {
    return c >= 1 && c <= kChannels;
}

/// Puts back what a frame changed when storing it failed, so memory and files stay alike.
template <typename T> class Rollback {
public:
    // Copies the target on construction, so it must be created before the first change to that
    // target.
    explicit Rollback(T& target) : target_(target), saved_(target) {}
    // Runs on every way out of the scope, so an exception thrown while storing also brings the old
    // value back.
    ~Rollback() {
        if (!committed_)
            target_ = std::move(saved_);
    }
    Rollback(const Rollback&) = delete;
    Rollback& operator=(const Rollback&) = delete;
    void commit() { committed_ = true; }

private:
    T& target_;
    T saved_;
    bool committed_ = false;
};

/// Marks a received switch state as being applied for as long as it lives.
class ApplyingSwitches {
public:
    explicit ApplyingSwitches(Station& st) : st_(st) { st_.applyingReceivedSwitches = true; }
    // Clears the flag even when a switch action throws. It does not restore an earlier value, so
    // these objects must not be nested.
    ~ApplyingSwitches() { st_.applyingReceivedSwitches = false; }
    ApplyingSwitches(const ApplyingSwitches&) = delete;
    ApplyingSwitches& operator=(const ApplyingSwitches&) = delete;

private:
    Station& st_;
};

// Handles a single frame. It keeps references and a view of the frame's bytes, not copies, so it
// must not outlive the ProcessMessage() call that creates it.
class Receiver {
public:
    Receiver(NetworkServices& s, std::span<const uint8_t> frame, int socketIndex, SocketRole role)
        : s_(s), st_(s.station), frame_(frame), socket_(socketIndex), role_(role) {}

    Arrival run(const MessageSpec& spec) {
        switch (spec.number) {
        case kMsgConnectReply:
            return connectReply();
        case kMsgAck:
            st_.okReceived = true;
            return {ArrivalKind::Acknowledgement, kMsgAck, 0, {}};
        case kMsgAcqConfig:
            return acqConfig();
        case kMsgChannel:
            return channel();
        case kMsgLimitSet:
            return limitSet();
        case kMsgDioConfig:
            return dioConfig();
        case kMsgProjectStatus:
            return projectStatus();
        case kMsgGaugeSets:
            return gaugeSets();
        case kMsgHistoryIndex:
            return historyIndex();
        case kMsgTimeSegment:
            return timeSegment();
        case kMsgSwitchStatus:
            return switchStatus();
        case kMsgClientRequest:
            return clientRequest();
        case kMsgExportPath:
            return exportPath();
        case kMsgSnapshot:
            s_.actions.snapshotStore();
            return applied(kMsgSnapshot);
        case kMsgStartContinuous:
            s_.actions.toggleContinuousStore();
            return applied(kMsgStartContinuous);
        case kMsgEraseHistory:
            s_.actions.eraseHistory();
            return applied(kMsgEraseHistory);
        case kMsgClose:
            return {ArrivalKind::CloseRequest, kMsgClose, 0, {}};
        default:
            return {ArrivalKind::Unknown, spec.number, 0, {}};
        }
    }

private:
    // Both conditions are needed: the station is serving and the frame came in on a serving
    // socket. A client applies the server's configuration in memory only and leaves its own files
    // alone.
    bool storing() const { return st_.serving && role_ == SocketRole::Serving; }

    // The lookup result is used unchecked, so the number must be one that messageByNumber() knows;
    // the handlers pass their own message constants.
    void log(int number) {
        const auto spec = messageByNumber(number);
        s_.status.set(std::string(receivedLogText(*spec)) + kNewLine +
                      formatDate(s_.clock.now().dateTime, "hh:mm:ss"));
    }

    Arrival connectReply() {
        // A reply with other characters here counts as Unknown and does not mark the station as
        // connected.
        if (frame_[3] != 'O' || frame_[4] != 'K')
            return {ArrivalKind::Unknown, kMsgConnectReply, 0, {}};
        st_.clientConnected = true;
        return {ArrivalKind::ConnectionReply, kMsgConnectReply, 0, {}};
    }

    Arrival acqConfig() {
        const AcqConfig acq = decodeAcqConfigFrame(frame_);
        // The new acquisition part is checked together with the channels in use, so that a
        // combination that does not fit is refused before anything changes.
        if (const auto why = configProblem(ConfigSet{acq, st_.gConfig.chan}); !why.empty())
            return refused(kMsgAcqConfig, why);
        // The order matters: save the old set, change it, store it, then commit. If storing
        // throws, the old set returns to memory and the exception goes on to the caller of
        // ProcessMessage().
        Rollback keep(st_.gConfig);
        st_.gConfig.acq = acq;
        if (storing())
            s_.actions.storeConfigSet();
        keep.commit();
        log(kMsgAcqConfig);
        // Runs after the commit, so the buffers are allocated with the new configuration in place;
        // an exception from here on no longer undoes it.
        s_.actions.allocateBuffers();
        return applied(kMsgAcqConfig);
    }

    static std::string channelProblem(const ChannelRecord& r) {
        // Must come first, because applyChannel() uses the channel number as an array index
        // without checking it.
        if (!validChannel(r.channel))
            return "channel " + std::to_string(r.channel);
        if (r.typeLetter == 0 ||
            kChannelTypes.find(static_cast<char>(r.typeLetter)) == std::string_view::npos)
            return "channel type " + std::to_string(r.typeLetter);
        return {};
    }

    // Expects a record that channelProblem() has accepted. The configuration arrays are indexed by
    // the channel number itself, without subtracting 1.
    static void applyChannel(const ChannelRecord& r, ChannelConfig& chan) {
        const int c = r.channel;
        chan.ChannelType[c] = std::string(1, static_cast<char>(r.typeLetter));
        chan.ChannelName[c] = r.name;
        chan.Units[c] = r.units;
        chan.EuPerVolt[c] = r.EuPerVolt;
        chan.OffsetEU[c] = r.OffsetEU;
        chan.PulsesPerRev[c] = r.PulsesPerRev;
        chan.LegacyPulses[c] = r.LegacyPulses;
        chan.RangeMin[c] = r.RangeMin;
        chan.RangeMax[c] = r.RangeMax;
        chan.GapRefVolts[c] = r.GapRefVolts;
        chan.AmpRef1x[c] = r.AmpRef1x;
        chan.PhaseRef1x[c] = r.PhaseRef1x;
        chan.Angle[c] = r.Angle;
        chan.FullScaleVolts[c] = r.FullScaleVolts;
        chan.TrigDirection[c] = r.TrigDirection;
        chan.TrigVolts[c] = r.TrigVolts;
        chan.ProbePair[c] = r.ProbePair;
        chan.BearingClearance[c] = r.BearingClearance;
        chan.RotationDir[c] = r.RotationDir;
        chan.Integration[c] = r.Integration;
        chan.OverallChangePct[c] = r.OverallChangePct;
        chan.OverallChangeOn[c] = r.OverallChangeOn != 0;
        chan.IntegrationChain[c] = r.IntegrationChain;
    }

    Arrival channel() {
        const ChannelRecord r = decodeChannelFrame(frame_);
        if (const auto why = channelProblem(r); !why.empty())
            return refused(kMsgChannel, why);
        // The record goes into a copy of the whole set, so a refusal by configProblem() leaves the
        // running configuration untouched.
        ConfigSet candidate = st_.gConfig;
        applyChannel(r, candidate.chan);
        if (const auto why = configProblem(candidate); !why.empty())
            return refused(kMsgChannel, why);
        Rollback keep(st_.gConfig);
        st_.gConfig = std::move(candidate);
        if (storing())
            s_.actions.storeConfigSet();
        keep.commit();
        log(kMsgChannel);
        // Tach and trigger data are derived from the configuration, so they are rebuilt once the
        // new set is in place and before the gauges are rebuilt.
        InitTachs(st_); // bin names and the tach list
        DeriveTriggers(st_);
        s_.actions.rebuildGauges();
        return applied(kMsgChannel);
    }

    Arrival limitSet() {
        const LimitSetRecord r = decodeLimitSetFrame(frame_);
        // Channel and tach pick the table cells below, so they are checked before any cell is
        // computed.
        if (!validChannel(r.channel) || r.tach < 1 || r.tach > kMaxTachs)
            return refused(kMsgLimitSet,
                           "channel " + std::to_string(r.channel) + " tach " + std::to_string(r.tach));
        // Starts from the current table: the frame covers one channel and one tach, and the cells
        // of all others keep their values.
        LimitTable table = st_.limits.table;
        for (int b = 0; b < kRecordBands; ++b) {
            const std::size_t cell = LimitTable::cell(r.channel, b + 1, r.tach);
            const auto i = static_cast<std::size_t>(b);
            table.BandLow[cell] = r.BandLow[i];
            table.BandHigh[cell] = r.BandHigh[i];
            table.BandMeasure[cell] = r.BandMeasure[i];
            table.BandDefined[cell] = r.BandDefined[i] != 0;
            table.BandUnits[cell] = r.BandUnits[i];
            table.BandName[cell] = r.BandName[i];
            // The record holds its limits level by level, with kRecordBands values for each. Band
            // 2 of level 3 (b = 1, l = 2) is therefore at index 1 + 2 * kRecordBands.
            for (int l = 0; l < kLevels; ++l)
                table.limit(r.channel, b + 1, l + 1, r.tach) =
                    r.Limit[i + static_cast<std::size_t>(kRecordBands * l)];
        }
        if (const auto bad = checkLimitTableRanges(table))
            return refused(kMsgLimitSet, bad->message);
        // Saves the limits as a whole, table and DIO settings together, although only the table
        // changes here.
        Rollback keep(st_.limits);
        st_.limits.table = std::move(table);
        if (storing())
            s_.actions.storeConfigSet();
        keep.commit();
        log(kMsgLimitSet);
        s_.actions.redrawLimitPointers();
        return applied(kMsgLimitSet);
    }

    Arrival dioConfig() {
        const DioConfig d = decodeDioConfigFrame(frame_);
        if (const auto bad = checkDioDialogRanges(d))
            return refused(kMsgDioConfig, bad->message);
        // The DIO settings share st_.limits with the limit table, which stays as it is.
        Rollback keep(st_.limits);
        st_.limits.dio = d;
        if (storing())
            s_.actions.storeConfigSet();
        keep.commit();
        log(kMsgDioConfig);
        return applied(kMsgDioConfig);
    }

    Arrival projectStatus() {
        const ProjectStatusRecord p = decodeProjectStatusFrame(frame_);
        // Both range checks stand before the first assignment, so a refused frame leaves the
        // header unchanged. The accepted values go to memory only; this handler stores nothing.
        if (p.AlarmColorIndex < 0 || p.AlarmColorIndex > kMaxAlarmColorIndex)
            return refused(kMsgProjectStatus, "alarm colour " + std::to_string(p.AlarmColorIndex));
        if (p.ChannelCount < 0 || p.ChannelCount > kChannels)
            return refused(kMsgProjectStatus, "ChannelCount " + std::to_string(p.ChannelCount));
        ProjectHeader& h = st_.header;
        h.CurrentConfig = p.CurrentConfig;
        h.FifoPointer = p.FifoPointer;
        h.AlarmCount = p.AlarmCount;
        h.ChannelCount = p.ChannelCount;
        s_.actions.setAlarmColorIndex(p.AlarmColorIndex);
        h.PictureFile.clear();
        s_.actions.removeMachinePicture();
        h.SerialNumber = p.SerialNumber;
        // The passwords stay this station's own: the server sends none.
        log(kMsgProjectStatus);
        s_.actions.showProjectStatus(p.dataRangeText, p.alarmRangeText);
        return applied(kMsgProjectStatus);
    }

    Arrival gaugeSets() {
        // The new values must be in place before the pointers are moved.
        s_.actions.live().gauges = decodeGaugeSetsFrame(frame_);
        log(kMsgGaugeSets);
        s_.actions.moveGaugePointers();
        return applied(kMsgGaugeSets);
    }

    Arrival historyIndex() {
        st_.CurrentIndex = decodeHistoryIndexFrame(frame_);
        s_.actions.showSerialNumber(st_.CurrentIndex.SerialNumber);
        log(kMsgHistoryIndex);
        return applied(kMsgHistoryIndex);
    }

    Arrival timeSegment() {
        const TimeSegmentRecord t = decodeTimeSegmentFrame(frame_);
        const int32_t blockSize = st_.gConfig.acq.BlockSize;
        // Segments count from 1, so segment 1 starts at sample 0 and segment 3 at 2 *
        // kSegmentSamples. The 64-bit arithmetic keeps a huge segment number from overflowing
        // before the range check refuses it.
        const int64_t first = (int64_t{t.segment} - 1) * kSegmentSamples;
        if (!validChannel(t.channel) || t.segment < 1 || first >= blockSize)
            return refused(kMsgTimeSegment,
                           "channel " + std::to_string(t.channel) + " segment " + std::to_string(t.segment));
        LiveResults& live = s_.actions.live();
        // The rows of the display block are live.blockSize long, which may differ from the
        // configured BlockSize; a negative size counts as 0, and then no sample is written.
        const auto stride = static_cast<std::size_t>(std::max(live.blockSize, 0));
        const std::size_t row = static_cast<std::size_t>(t.channel - 1) * stride;
        for (std::size_t k = 0; k < t.samples.size(); ++k) {
            const std::size_t sample = static_cast<std::size_t>(first) + k;
            const std::size_t i = row + sample;
            // Samples beyond the end of the row are dropped; otherwise they would land in the next
            // channel's row.
            if (sample < stride && i < live.DisplayTimeBlock.size())
                live.DisplayTimeBlock[i] = t.samples[k];
        }
        // True only for the segment that reaches the end of the block. With a block of two
        // segments, segment 1 leaves gNewData alone and segment 2 sets it, once for each channel
        // sent.
        if (first + kSegmentSamples >= blockSize)
            st_.gNewData = true;
        log(kMsgTimeSegment);
        return applied(kMsgTimeSegment);
    }

    Arrival switchStatus() {
        const SwitchStatusRecord s = decodeSwitchStatusFrame(frame_);
        {
            // The inner braces limit the mark to the switch actions. While it is set,
            // sendSwitchStatus() sends nothing, so a received state is not echoed to the peer.
            ApplyingSwitches mark(st_);
            // Acquisition, limit check and relays are touched only when they differ from the
            // received state; the continuous store is passed on each time.
            if (s.acquisition != st_.gAcqOn)
                s_.actions.setAcquisitionSwitch(s.acquisition);
            if (s.limitCheck != st_.gLimitCheckOn)
                s_.actions.setLimitCheckSwitch(s.limitCheck);
            if (s.relays != st_.gRelaysOn)
                s_.actions.setRelaysSwitch(s.relays);
            s_.actions.setContinuousStore(s.continuousStore);
        }
        log(kMsgSwitchStatus);
        return applied(kMsgSwitchStatus);
    }

    Arrival clientRequest() {
        const ClientRequestRecord r = decodeClientRequestFrame(frame_);
        // Checked before anything is kept, so a refused request changes neither the peer name nor
        // the requested channels. 32767 passes, 32768 is refused.
        if (r.NodeDelay > kMaxNodeDelay)
            return refused(kMsgClientRequest, "transfer delay of " + std::to_string(r.NodeDelay) + " s");
        // The stored name is cut to kPeerNameLength, while the view gets the name as received.
        if (socket_ >= 0 && socket_ < kNetSockets)
            st_.peerNames[static_cast<std::size_t>(socket_)] = r.computerName.substr(0, kPeerNameLength);
        // requestedChannels is indexed by channel number and the record's list from 0, so channel
        // 1 comes from index 0.
        for (int c = 1; c <= kChannels; ++c)
            st_.requestedChannels[static_cast<std::size_t>(c)] =
                r.wantedChannels[static_cast<std::size_t>(c - 1)];
        s_.view.showClientName(r.computerName);
        log(kMsgClientRequest);
        // The delay is handed to the caller in the Arrival, not applied here; a negative one
        // becomes 0, the server's default.
        return {ArrivalKind::Applied, kMsgClientRequest, r.NodeDelay > 0 ? r.NodeDelay : 0, {}};
    }

    Arrival exportPath() {
        const ExportPathRecord r = decodeExportPathFrame(frame_);
        // The client's path is only a proposal: backupDestination() decides on the target from
        // this station's export folder and project, or gives a refusal.
        const BackupDestination to = backupDestination(s_.actions.exportFolder(), r.path, st_.gProjectBase);
        if (!to) {
            s_.view.logLine("Refused to save the project for the client: " + to.refusal);
            log(kMsgExportPath);
            return refused(kMsgExportPath, to.refusal);
        }
        // Unlike a failed configuration store, which leaves as an exception, a failed backup is
        // caught, logged and returned as a refusal.
        try {
            s_.actions.saveEntireProject(to.base);
        } catch (const std::exception& e) {
            // The link stays: the client only loses this backup, and an earlier one is kept.
            s_.view.logLine("Could not save the project for the client to " + to.base.string() + ": " +
                            e.what());
            log(kMsgExportPath);
            return refused(kMsgExportPath, e.what());
        }
        s_.view.logLine("Saved the project for the client to " + to.base.string());
        log(kMsgExportPath);
        return applied(kMsgExportPath);
    }

    NetworkServices& s_;
    Station& st_;
    std::span<const uint8_t> frame_;
    int socket_;
    SocketRole role_;
};

// The role is this station's own on the socket, so the peer has the opposite one: a Client accepts
// what servers send, a Serving socket what clients send.
bool sentByPeerRole(const MessageSpec& spec, SocketRole role) {
    switch (spec.direction) {
    case MessageDirection::ServerToClient:
        return role == SocketRole::Client;
    case MessageDirection::ClientToServer:
        return role == SocketRole::Serving;
    case MessageDirection::Both:
        return true;
    }
    // Reached only by a direction value outside the enumeration, which is refused.
    return false;
}

} // namespace

Arrival ProcessMessage(NetworkServices& services, std::span<const uint8_t> ReceiveBuffer, int socketIndex,
                       SocketRole role) {
    const auto spec = messageByCode(ReceiveBuffer);
    if (!spec)
        return {ArrivalKind::Unknown, 0, 0, {}};
    // A record needs its whole record; a short frame its characters (the closing byte 0 is not read).
    const std::size_t needed = spec->recordSize > 0 ? spec->recordSize : spec->frameBytes - 1;
    // A short frame with frameBytes 4 is complete at 3 bytes. Handlers run only after this check.
    if (ReceiveBuffer.size() < needed)
        return {ArrivalKind::Incomplete, spec->number, 0, {}};
    if (!sentByPeerRole(*spec, role))
        return {ArrivalKind::WrongDirection, spec->number, 0, {}};
    // Bytes after the frame are cut off. The minimum is needed because a short frame may arrive
    // without its closing byte, and first() must not be asked for more than the span holds.
    return Receiver(services, ReceiveBuffer.first(std::min(ReceiveBuffer.size(), spec->frameBytes)),
                    socketIndex, role)
        .run(*spec);
}

} // namespace varnek
