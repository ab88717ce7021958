#pragma once
// The message records carried by record frames and their byte layouts. Each encode function returns
// the complete frame (record and trailing byte 0); each decode function reads a frame that holds at
// least the record size of its code.

#include "model/AcqConfig.h"
#include "model/DioConfig.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "model/Numbering.h"
#include "model/ProjectHeader.h"
#include "network/NetFrame.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// Bands and limit levels carried by one "$CL".
inline constexpr int kRecordBands = 10;
inline constexpr int kBandNameLength = 10;
inline constexpr std::size_t kChannelNameLength = 16;
inline constexpr std::size_t kUnitsLength = 8;
inline constexpr std::size_t kPasswordLength = 10;
inline constexpr std::size_t kRangeTextLength = 50;
inline constexpr std::size_t kComputerNameLength = 16;
inline constexpr std::size_t kExportPathLength = 255;

/// "$CI": one channel of ChannelConfig.
struct ChannelRecord {
    int16_t channel = 0; // 1..8
    uint8_t typeLetter = 0;
    std::string name;  // 16 characters on the wire
    std::string units; // 8 characters on the wire
    double EuPerVolt = 0.0;
    float OffsetEU = 0.0f;
    float PulsesPerRev = 0.0f;
    int16_t LegacyPulses = 0;
    double RangeMin = 0.0;
    double RangeMax = 0.0;
    double GapRefVolts = 0.0;
    double AmpRef1x = 0.0;
    double PhaseRef1x = 0.0;
    double Angle = 0.0;
    double FullScaleVolts = 0.0;
    int16_t TrigDirection = 0;
    double TrigVolts = 0.0;
    int16_t ProbePair = 0;
    double BearingClearance = 0.0;
    int16_t RotationDir = 0;
    int16_t Integration = 0;
    float OverallChangePct = 0.0f;
    int16_t OverallChangeOn = 0;
    int16_t IntegrationChain = 0;

    friend bool operator==(const ChannelRecord&, const ChannelRecord&) = default;
};

template <class C, class V>
requires FieldsOf<C, ChannelRecord>
void visitFields(C& c, V& v) {
    v.field(c.channel);
    v.at(12);
    v.field(c.typeLetter);
    v.terminatedText(c.name, kChannelNameLength);
    v.terminatedText(c.units, kUnitsLength);
    v.at(40);
    fields(v, c.EuPerVolt, c.OffsetEU, c.PulsesPerRev, c.LegacyPulses);
    v.at(60);
    fields(v, c.RangeMin, c.RangeMax, c.GapRefVolts, c.AmpRef1x, c.PhaseRef1x, c.Angle, c.FullScaleVolts,
           c.TrigDirection);
    v.at(120);
    fields(v, c.TrigVolts, c.ProbePair);
    v.at(132);
    fields(v, c.BearingClearance, c.RotationDir, c.Integration, c.OverallChangePct, c.OverallChangeOn,
           c.IntegrationChain);
    v.reserved(20);
}

/// "$CL": bands 1..10 (index 0..9) and limits of one channel and tach. Limits are indexed
/// band + 10 x level with level 0 HI-HI, 1 HI, 2 LO, 3 LO-LO.
struct LimitSetRecord {
    int16_t channel = 0; // 1..8
    int16_t tach = 0;    // 1..3
    std::array<float, kRecordBands> BandLow{};
    std::array<float, kRecordBands> BandHigh{};
    std::array<int16_t, kRecordBands> BandMeasure{};
    std::array<int16_t, kRecordBands> BandDefined{};
    std::array<int16_t, kRecordBands> BandUnits{};
    std::array<float, kRecordBands * kLevels> Limit{};
    std::array<std::string, kRecordBands> BandName; // 10 characters each, stored column by column

    friend bool operator==(const LimitSetRecord&, const LimitSetRecord&) = default;
};

template <class L, class V>
requires FieldsOf<L, LimitSetRecord>
void visitFields(L& l, V& v) {
    fields(v, l.channel, l.tach, l.BandLow, l.BandHigh, l.BandMeasure, l.BandDefined, l.BandUnits, l.Limit);
    v.at(312);
    v.columnTexts(l.BandName, kBandNameLength);
    v.reserved(kRecordBands); // one byte 0 per band name
}

/// "$TP": the server's project status.
struct ProjectStatusRecord {
    int32_t CurrentConfig = 0;
    int32_t FifoPointer = 0;
    int32_t AlarmCount = 0;
    int16_t ChannelCount = 0;
    int16_t AlarmColorIndex = 0;         // 0..4
    std::string SerialNumber;            // 20 characters
    std::array<std::string, 3> Password; // 10 characters each, column by column
    std::string dataRangeText;           // 50 characters
    std::string alarmRangeText;          // 50 characters

    friend bool operator==(const ProjectStatusRecord&, const ProjectStatusRecord&) = default;
};

template <class P, class V>
requires FieldsOf<P, ProjectStatusRecord>
void visitFields(P& p, V& v) {
    fields(v, p.CurrentConfig, p.FifoPointer, p.AlarmCount);
    v.reserved(4);
    fields(v, p.ChannelCount, p.AlarmColorIndex);
    v.terminatedText(p.SerialNumber, ProjectHeader::kSerialNumberLength);
    v.columnTexts(p.Password, kPasswordLength);
    v.reserved(p.Password.size()); // one byte 0 per password
    v.at(84);
    v.terminatedText(p.dataRangeText, kRangeTextLength);
    v.terminatedText(p.alarmRangeText, kRangeTextLength);
}

/// "$TD": one 512-sample segment of a channel's display time waveform.
struct TimeSegmentRecord {
    int16_t channel = 0; // 1..8
    int16_t segment = 0; // 1 or more
    std::array<float, kSegmentSamples> samples{};

    friend bool operator==(const TimeSegmentRecord&, const TimeSegmentRecord&) = default;
};

template <class T, class V>
requires FieldsOf<T, TimeSegmentRecord>
void visitFields(T& t, V& v) {
    fields(v, t.channel, t.segment, t.samples);
    v.reserved(4); // value 512, always 0
}

/// "$TS": the switch states.
struct SwitchStatusRecord {
    bool acquisition = false;
    bool limitCheck = false;
    bool relays = false;
    bool continuousStore = false;

    friend bool operator==(const SwitchStatusRecord&, const SwitchStatusRecord&) = default;
};

template <class S, class V>
requires FieldsOf<S, SwitchStatusRecord>
void visitFields(S& s, V& v) {
    fields(v, s.acquisition, s.limitCheck, s.relays, s.continuousStore);
    v.reserved(20);
}

/// "$CN": what a client asks of its server.
struct ClientRequestRecord {
    int32_t NodeDelay = 0;                        // seconds
    std::array<bool, kChannels> wantedChannels{}; // channels 1..8 at index 0..7
    std::string computerName;                     // 16 characters

    friend bool operator==(const ClientRequestRecord&, const ClientRequestRecord&) = default;
};

template <class C, class V>
requires FieldsOf<C, ClientRequestRecord>
void visitFields(C& c, V& v) {
    fields(v, c.NodeDelay, c.wantedChannels);
    v.terminatedText(c.computerName, kComputerNameLength);
}

/// "$PS": where the server is to save its project.
struct ExportPathRecord {
    std::string path; // 255 characters

    friend bool operator==(const ExportPathRecord&, const ExportPathRecord&) = default;
};

template <class P, class V>
requires FieldsOf<P, ExportPathRecord>
void visitFields(P& p, V& v) {
    v.text(p.path, kExportPathLength);
}

/// "$TB": the three live gauge sets (tach references 1, 2, 3).
using GaugeSetTriple = std::array<GaugeSet, kMaxTachs>;

template <class S, class V>
requires FieldsOf<S, GaugeSetTriple>
void visitFields(S& sets, V& v) {
    for (auto& set : sets)
        visitFields(set, v);
}

/// A short frame: the code and a byte 0; the connection reply "$NC" carries "OK" before the byte 0.
std::vector<uint8_t> encodeShortFrame(const MessageSpec& spec);

std::vector<uint8_t> encodeFrame(const AcqConfig& a);
std::vector<uint8_t> encodeFrame(const ChannelRecord& r);
std::vector<uint8_t> encodeFrame(const LimitSetRecord& r);
std::vector<uint8_t> encodeFrame(const ProjectStatusRecord& r);
std::vector<uint8_t> encodeFrame(const GaugeSetTriple& sets);
std::vector<uint8_t> encodeFrame(const HistoryIndex& h);
std::vector<uint8_t> encodeFrame(const TimeSegmentRecord& r);
std::vector<uint8_t> encodeFrame(const SwitchStatusRecord& r);
std::vector<uint8_t> encodeFrame(const ClientRequestRecord& r);
std::vector<uint8_t> encodeFrame(const DioConfig& d);
std::vector<uint8_t> encodeFrame(const ExportPathRecord& r);

AcqConfig decodeAcqConfigFrame(std::span<const uint8_t> frame);
ChannelRecord decodeChannelFrame(std::span<const uint8_t> frame);
LimitSetRecord decodeLimitSetFrame(std::span<const uint8_t> frame);
ProjectStatusRecord decodeProjectStatusFrame(std::span<const uint8_t> frame);
GaugeSetTriple decodeGaugeSetsFrame(std::span<const uint8_t> frame);
HistoryIndex decodeHistoryIndexFrame(std::span<const uint8_t> frame);
TimeSegmentRecord decodeTimeSegmentFrame(std::span<const uint8_t> frame);
SwitchStatusRecord decodeSwitchStatusFrame(std::span<const uint8_t> frame);
ClientRequestRecord decodeClientRequestFrame(std::span<const uint8_t> frame);
DioConfig decodeDioConfigFrame(std::span<const uint8_t> frame);
ExportPathRecord decodeExportPathFrame(std::span<const uint8_t> frame);

} // namespace varnek
