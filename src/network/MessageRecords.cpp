#include "network/MessageRecords.h"

#include "model/ProjectHeader.h"
#include "network/RecordLayout.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

namespace {

MessageSpec spec(int number) {
    const auto s = messageByNumber(number);
    if (!s)
        throw std::logic_error("no message " + std::to_string(number));
    return *s;
}

/// A text of n characters followed by a byte 0.
void terminatedText(FrameWriter& w, const std::string& s, std::size_t n) {
    w.text(s, n);
    w.byte(0);
}

/// Texts of n characters each stored column by column: the first characters of all, then the second
/// characters ...
template <std::size_t Count>
void columnTexts(FrameWriter& w, const std::array<std::string, Count>& texts, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j)
        for (const std::string& t : texts)
            w.byte(j < t.size() ? static_cast<uint8_t>(t[j]) : uint8_t{' '});
}

template <std::size_t Count> std::array<std::string, Count> readColumnTexts(FrameReader& r, std::size_t n) {
    const auto block = r.raw(Count * n);
    std::array<std::string, Count> out;
    for (std::size_t t = 0; t < Count; ++t) {
        std::vector<uint8_t> bytes;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = t + Count * j;
            bytes.push_back(i < block.size() ? block[i] : uint8_t{0});
        }
        out[t] = FrameReader::receivedText(bytes);
    }
    return out;
}

template <std::size_t N> std::array<uint8_t, N> rawArray(FrameReader& r) {
    std::array<uint8_t, N> out{};
    const auto b = r.raw(N);
    std::copy(b.begin(), b.end(), out.begin());
    return out;
}

} // namespace

std::vector<uint8_t> encodeShortFrame(const MessageSpec& s) {
    std::vector<uint8_t> f(s.code.begin(), s.code.end());
    if (s.number == kMsgConnectReply) {
        f.push_back('O');
        f.push_back('K');
    }
    f.push_back(0);
    return f;
}

// --- "$CA" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const AcqConfig& a) {
    FrameWriter w(spec(kMsgAcqConfig));
    w.i16(a.Averages);
    w.i32(a.BlockSize);
    w.f64(a.AnalysisFreq);
    w.i16(a.FftWindow);
    w.f32(a.DeltaSpeed);
    w.f32(a.DeltaTime);
    w.i32(a.FifoRecords);
    w.i16(a.ProbePairCount);
    w.i16(a.VersionMajor);
    w.i16(a.DeltaTimeUnits);
    w.i16(a.DeltaSpeedUnits);
    w.i32(a.SizeMarker);
    w.i32(a.ConfigSlots);
    w.i32(a.AlarmLogRecords);
    w.i16(a.Reserved48);
    w.i16(a.LegacyPreAlarm);
    w.i16(a.LegacyPostAlarm);
    w.f32(a.LowCutSingle);
    w.f32(a.LowCutDouble);
    w.f32(a.SpeedRangeLow);
    w.f32(a.SpeedRangeHigh);
    w.i16(a.RpmRangeApplies);
    w.i16(a.VersionMinorRev);
    w.bytes(a.LegacyMachineName);
    w.bytes(a.Reserved94);
    w.i32(a.ContStoreSeconds);
    w.at(116);
    w.f32(a.LowCutNone);
    return w.finish();
}

AcqConfig decodeAcqConfigFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    AcqConfig a;
    a.Averages = r.i16();
    a.BlockSize = r.i32();
    a.AnalysisFreq = r.f64();
    a.FftWindow = r.i16();
    a.DeltaSpeed = r.f32();
    a.DeltaTime = r.f32();
    a.FifoRecords = r.i32();
    a.ProbePairCount = r.i16();
    a.VersionMajor = r.i16();
    a.DeltaTimeUnits = r.i16();
    a.DeltaSpeedUnits = r.i16();
    a.SizeMarker = r.i32();
    a.ConfigSlots = r.i32();
    a.AlarmLogRecords = r.i32();
    a.Reserved48 = r.i16();
    a.LegacyPreAlarm = r.i16();
    a.LegacyPostAlarm = r.i16();
    a.LowCutSingle = r.f32();
    a.LowCutDouble = r.f32();
    a.SpeedRangeLow = r.f32();
    a.SpeedRangeHigh = r.f32();
    a.RpmRangeApplies = r.i16();
    a.VersionMinorRev = r.i16();
    a.LegacyMachineName = rawArray<20>(r);
    a.Reserved94 = rawArray<4>(r);
    a.ContStoreSeconds = r.i32();
    a.LowCutNone = r.f32();
    return a;
}

// --- "$CI" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const ChannelRecord& c) {
    FrameWriter w(spec(kMsgChannel));
    w.i16(c.channel);
    w.at(12);
    w.byte(c.typeLetter);
    terminatedText(w, c.name, kChannelNameLength);
    terminatedText(w, c.units, kUnitsLength);
    w.at(40);
    w.f64(c.EuPerVolt);
    w.f32(c.OffsetEU);
    w.f32(c.PulsesPerRev);
    w.i16(c.LegacyPulses);
    w.at(60);
    w.f64(c.RangeMin);
    w.f64(c.RangeMax);
    w.f64(c.GapRefVolts);
    w.f64(c.AmpRef1x);
    w.f64(c.PhaseRef1x);
    w.f64(c.Angle);
    w.f64(c.FullScaleVolts);
    w.i16(c.TrigDirection);
    w.at(120);
    w.f64(c.TrigVolts);
    w.i16(c.ProbePair);
    w.at(132);
    w.f64(c.BearingClearance);
    w.i16(c.RotationDir);
    w.i16(c.Integration);
    w.f32(c.OverallChangePct);
    w.i16(c.OverallChangeOn);
    w.i16(c.IntegrationChain);
    w.zeros(20); // reserved
    return w.finish();
}

ChannelRecord decodeChannelFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    ChannelRecord c;
    c.channel = r.i16();
    r.at(12);
    c.typeLetter = r.byte();
    c.name = r.text(kChannelNameLength + 1);
    c.units = r.text(kUnitsLength + 1);
    r.at(40);
    c.EuPerVolt = r.f64();
    c.OffsetEU = r.f32();
    c.PulsesPerRev = r.f32();
    c.LegacyPulses = r.i16();
    r.at(60);
    c.RangeMin = r.f64();
    c.RangeMax = r.f64();
    c.GapRefVolts = r.f64();
    c.AmpRef1x = r.f64();
    c.PhaseRef1x = r.f64();
    c.Angle = r.f64();
    c.FullScaleVolts = r.f64();
    c.TrigDirection = r.i16();
    r.at(120);
    c.TrigVolts = r.f64();
    c.ProbePair = r.i16();
    r.at(132);
    c.BearingClearance = r.f64();
    c.RotationDir = r.i16();
    c.Integration = r.i16();
    c.OverallChangePct = r.f32();
    c.OverallChangeOn = r.i16();
    c.IntegrationChain = r.i16();
    return c;
}

// --- "$CL" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const LimitSetRecord& l) {
    FrameWriter w(spec(kMsgLimitSet));
    w.i16(l.channel);
    w.i16(l.tach);
    for (const float v : l.BandLow)
        w.f32(v);
    for (const float v : l.BandHigh)
        w.f32(v);
    for (const int16_t v : l.BandMeasure)
        w.i16(v);
    for (const int16_t v : l.BandDefined)
        w.i16(v);
    for (const int16_t v : l.BandUnits)
        w.i16(v);
    for (const float v : l.Limit)
        w.f32(v);
    w.at(312);
    columnTexts(w, l.BandName, kBandNameLength);
    w.zeros(kRecordBands); // one byte 0 per band name
    return w.finish();
}

LimitSetRecord decodeLimitSetFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    LimitSetRecord l;
    l.channel = r.i16();
    l.tach = r.i16();
    for (float& v : l.BandLow)
        v = r.f32();
    for (float& v : l.BandHigh)
        v = r.f32();
    for (int16_t& v : l.BandMeasure)
        v = r.i16();
    for (int16_t& v : l.BandDefined)
        v = r.i16();
    for (int16_t& v : l.BandUnits)
        v = r.i16();
    for (float& v : l.Limit)
        v = r.f32();
    r.at(312);
    l.BandName = readColumnTexts<kRecordBands>(r, kBandNameLength);
    return l;
}

// --- "$TP" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const ProjectStatusRecord& p) {
    FrameWriter w(spec(kMsgProjectStatus));
    w.i32(p.CurrentConfig);
    w.i32(p.FifoPointer);
    w.i32(p.AlarmCount);
    w.zeros(4); // reserved
    w.i16(p.ChannelCount);
    w.i16(p.AlarmColorIndex);
    terminatedText(w, p.SerialNumber, ProjectHeader::kSerialNumberLength);
    columnTexts(w, p.Password, kPasswordLength);
    w.zeros(p.Password.size()); // one byte 0 per password
    w.at(84);
    terminatedText(w, p.dataRangeText, kRangeTextLength);
    terminatedText(w, p.alarmRangeText, kRangeTextLength);
    return w.finish();
}

ProjectStatusRecord decodeProjectStatusFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    ProjectStatusRecord p;
    p.CurrentConfig = r.i32();
    p.FifoPointer = r.i32();
    p.AlarmCount = r.i32();
    r.skip(4);
    p.ChannelCount = r.i16();
    p.AlarmColorIndex = r.i16();
    p.SerialNumber = r.text(ProjectHeader::kSerialNumberLength + 1);
    p.Password = readColumnTexts<3>(r, kPasswordLength);
    r.at(84);
    p.dataRangeText = r.text(kRangeTextLength + 1);
    p.alarmRangeText = r.text(kRangeTextLength + 1);
    return p;
}

// --- "$TB" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const GaugeSetTriple& sets) {
    FrameWriter w(spec(kMsgGaugeSets));
    for (const GaugeSet& g : sets) {
        for (const float v : g.value.v)
            w.f32(v);
        for (const float v : g.peak.v)
            w.f32(v);
        for (const double t : g.peakTime)
            w.f64(t);
    }
    return w.finish();
}

GaugeSetTriple decodeGaugeSetsFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    GaugeSetTriple sets{};
    for (GaugeSet& g : sets) {
        for (float& v : g.value.v)
            v = r.f32();
        for (float& v : g.peak.v)
            v = r.f32();
        for (double& t : g.peakTime)
            t = r.f64();
    }
    return sets;
}

// --- "$TR" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const HistoryIndex& h) {
    FrameWriter w(spec(kMsgHistoryIndex));
    w.f64(h.TimeStamp);
    for (const float v : h.Speed)
        w.f32(v);
    w.text(h.SerialNumber, HistoryIndex::kSerialNumberLength);
    for (const float v : h.SpeedMin)
        w.f32(v);
    w.bytes(h.Reserved52);
    for (const float v : h.SpeedMax)
        w.f32(v);
    w.bytes(h.Reserved84);
    for (const int16_t v : h.OneXLine)
        w.i16(v);
    w.bytes(h.Reserved110);
    w.i16(h.VersionMajor);
    w.i16(h.VersionMinor);
    w.i16(h.VersionRevision);
    w.i32(h.ConfigSlot);
    w.i32(h.TimePosition);
    w.i32(h.TimeBytes);
    w.i32(h.BlockNumber);
    w.i16(h.Milliseconds);
    return w.finish();
}

HistoryIndex decodeHistoryIndexFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    HistoryIndex h;
    h.TimeStamp = r.f64();
    for (float& v : h.Speed)
        v = r.f32();
    h.SerialNumber = r.text(HistoryIndex::kSerialNumberLength);
    for (float& v : h.SpeedMin)
        v = r.f32();
    h.Reserved52 = rawArray<20>(r);
    for (float& v : h.SpeedMax)
        v = r.f32();
    h.Reserved84 = rawArray<20>(r);
    for (int16_t& v : h.OneXLine)
        v = r.i16();
    h.Reserved110 = rawArray<4>(r);
    h.VersionMajor = r.i16();
    h.VersionMinor = r.i16();
    h.VersionRevision = r.i16();
    h.ConfigSlot = r.i32();
    h.TimePosition = r.i32();
    h.TimeBytes = r.i32();
    h.BlockNumber = r.i32();
    h.Milliseconds = r.i16();
    return h;
}

// --- "$TD" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const TimeSegmentRecord& t) {
    FrameWriter w(spec(kMsgTimeSegment));
    w.i16(t.channel);
    w.i16(t.segment);
    for (const float v : t.samples)
        w.f32(v);
    w.f32(0.0f); // value 512
    return w.finish();
}

TimeSegmentRecord decodeTimeSegmentFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    TimeSegmentRecord t;
    t.channel = r.i16();
    t.segment = r.i16();
    for (float& v : t.samples)
        v = r.f32();
    return t;
}

// --- "$TS" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const SwitchStatusRecord& s) {
    FrameWriter w(spec(kMsgSwitchStatus));
    w.flag(s.acquisition);
    w.flag(s.limitCheck);
    w.flag(s.relays);
    w.flag(s.continuousStore);
    w.zeros(20); // reserved
    return w.finish();
}

SwitchStatusRecord decodeSwitchStatusFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    SwitchStatusRecord s;
    s.acquisition = r.flag();
    s.limitCheck = r.flag();
    s.relays = r.flag();
    s.continuousStore = r.flag();
    return s;
}

// --- "$CN" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const ClientRequestRecord& c) {
    FrameWriter w(spec(kMsgClientRequest));
    w.i32(c.NodeDelay);
    for (const bool wanted : c.wantedChannels)
        w.flag(wanted);
    terminatedText(w, c.computerName, kComputerNameLength);
    return w.finish();
}

ClientRequestRecord decodeClientRequestFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    ClientRequestRecord c;
    c.NodeDelay = r.i32();
    for (bool& wanted : c.wantedChannels)
        wanted = r.flag();
    c.computerName = r.text(kComputerNameLength + 1);
    return c;
}

// --- "$CR" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const DioConfig& d) {
    FrameWriter w(spec(kMsgDioConfig));
    w.i16(d.VersionStamp);
    w.i16(d.ComPort);
    for (const bool v : d.DioEnabled)
        w.flag(v);
    for (const bool v : d.NormallyClosed)
        w.flag(v);
    for (const float v : d.PulseSeconds)
        w.f32(v);
    for (const std::string& m : d.AlarmMap)
        w.text(m, DioConfig::kAlarmMapLength);
    for (const int16_t v : d.IsInput)
        w.i16(v);
    for (const int16_t v : d.InputAction)
        w.i16(v);
    w.i16(d.RelayModel);
    return w.finish();
}

DioConfig decodeDioConfigFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    DioConfig d;
    d.VersionStamp = r.i16();
    d.ComPort = r.i16();
    for (bool& v : d.DioEnabled)
        v = r.flag();
    for (bool& v : d.NormallyClosed)
        v = r.flag();
    for (float& v : d.PulseSeconds)
        v = r.f32();
    for (std::string& m : d.AlarmMap) {
        // Each position stands for an input channel, so a control byte becomes a space ("never")
        // instead of vanishing and moving the later channels; the map keeps its 8 characters.
        m.assign(DioConfig::kAlarmMapLength, ' ');
        const auto b = r.raw(DioConfig::kAlarmMapLength);
        for (std::size_t i = 0; i < b.size(); ++i)
            if (b[i] >= 32)
                m[i] = static_cast<char>(b[i]);
    }
    for (int16_t& v : d.IsInput)
        v = r.i16();
    for (int16_t& v : d.InputAction)
        v = r.i16();
    d.RelayModel = r.i16();
    return d;
}

// --- "$PS" -------------------------------------------------------------------------------------------

std::vector<uint8_t> encodeFrame(const ExportPathRecord& p) {
    FrameWriter w(spec(kMsgExportPath));
    w.text(p.path, kExportPathLength);
    return w.finish();
}

ExportPathRecord decodeExportPathFrame(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    return {r.text(kExportPathLength)};
}

} // namespace varnek
