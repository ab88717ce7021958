/*
 * Pins the stored byte layout of the program's records. Sample builders fill each record with
 * telling values, encoded turns it into bytes, and the offset tests read those bytes with small
 * helpers that do not use ByteReader, so that an error shared by encoder and decoder cannot hide.
 * Round trips then check the decoders against the encoders, and the last tests feed them cut or
 * damaged bytes. The literal sizes and offsets are the format itself: a failing one means that
 * data already stored would be read differently.
 */
#include "model/AcqConfig.h"
#include "model/AlarmRecord.h"
#include "model/ChannelConfig.h"
#include "model/ConfigSet.h"
#include "model/DataSet.h"
#include "model/DioConfig.h"
#include "model/DisplayPrefs.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "model/LimitTable.h"
#include "model/LimitsRecord.h"
#include "model/NodeTable.h"
#include "model/PlotSet.h"
#include "model/ProjectHeader.h"
#include "model/StationIni.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varnek {
namespace {

using Bytes = std::vector<uint8_t>;

// encode is overloaded by record type, so one helper serves all records. take hands over the
// finished bytes and is called last.
template <typename R> Bytes encoded(const R& rec) {
    ByteWriter w;
    encode(w, rec);
    return w.take();
}

// R is deduced from the decode function passed in. The reader is local, so bytes left over go
// unnoticed here; expectRoundTrip checks for those.
template <typename R> R decoded(const Bytes& bytes, R (*decode)(ByteReader&)) {
    ByteReader r(bytes);
    return decode(r);
}

// --- reading encoded bytes independently of ByteReader ----------------------------------------------

enum class Kind { I16, I32, F32, F64 };

// The final return is not reached for the four named kinds; it is there because an enum variable
// may hold other values.
std::size_t width(Kind k) {
    switch (k) {
    case Kind::I16:
        return 2;
    case Kind::I32:
        return 4;
    case Kind::F32:
        return 4;
    case Kind::F64:
        return 8;
    }
    return 0;
}

// Byte i is shifted up by 8 * i bits, so the bytes 0D 0C give 0x0C0D. n must not exceed 8, the
// width of the result. at() throws when the field reaches past the buffer.
uint64_t littleEndianAt(const Bytes& b, std::size_t offset, std::size_t n) {
    uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= static_cast<uint64_t>(b.at(offset + i)) << (8 * i);
    return v;
}

// The narrowing casts restore the sign: raw 0xFFFF as I16 gives -1. Each kind converts to double
// without loss, which is why fields can be compared for exact equality.
double valueAt(const Bytes& b, std::size_t offset, Kind k) {
    const uint64_t raw = littleEndianAt(b, offset, width(k));
    switch (k) {
    case Kind::I16:
        return static_cast<int16_t>(raw);
    case Kind::I32:
        return static_cast<int32_t>(raw);
    case Kind::F32:
        return std::bit_cast<float>(static_cast<uint32_t>(raw));
    case Kind::F64:
        return std::bit_cast<double>(raw);
    }
    return 0.0;
}

// Precondition: offset + n lies within b, because iterators are not range-checked as at() is.
std::string textAt(const Bytes& b, std::size_t offset, std::size_t n) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(offset),
                       b.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

/// A field expected at a byte offset of an encoded record.
struct Field {
    std::string name;
    std::size_t offset;
    Kind kind;
    // Held as a double whatever the kind, in the form that valueAt returns.
    double expected;
};

using Fields = std::vector<Field>;

void add(Fields& f, std::string name, std::size_t offset, Kind kind, double expected) {
    f.push_back({std::move(name), offset, kind, expected});
}

/// Adds elements 0..count-1 of an array stored element by element from offset on.
template <typename Get>
void addArray(Fields& f, const std::string& name, std::size_t offset, Kind kind, int count, Get get) {
    // The element width comes from the kind, so the step follows the stored type: F64 elements
    // from offset 738 lie at 738, 746, 754 and so on. get receives the zero-based element number.
    for (int i = 0; i < count; ++i)
        add(f, name + "[" + std::to_string(i) + "]", offset + static_cast<std::size_t>(i) * width(kind), kind,
            static_cast<double>(get(i)));
}

// The ASSERT leaves this helper at the first field that lies beyond the bytes, which keeps valueAt
// from throwing. The remaining fields are then not compared, but the calling test continues.
void expectFields(const Bytes& bytes, const Fields& fields) {
    for (const Field& f : fields) {
        ASSERT_LE(f.offset + width(f.kind), bytes.size()) << f.name;
        EXPECT_EQ(valueAt(bytes, f.offset, f.kind), f.expected) << f.name << " at byte " << f.offset;
    }
}

// Gives a flag as valueAt reads it: true is stored as an Int16 with all bits set, which is -1.
double flagValue(bool b) {
    return b ? -1.0 : 0.0;
}

// Distinct full-width texts, so that they round-trip unchanged.
std::string fullText(char first, std::size_t n) {
    // Counts up from first and starts again after 26 characters. The text has exactly n
    // characters, so the encoder neither pads nor cuts it. A start of 'p' with a long text reaches
    // code 137, so bytes beyond ASCII are covered too.
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(first + static_cast<char>(i % 26));
    return s;
}

// A bit pattern per flag array, different for every array, so swapped arrays show up.
bool bitOf(unsigned mask, int i) {
    // Example: mask 0x5A is 01011010 in binary, so elements 1, 3, 4 and 6 are true.
    return ((mask >> i) & 1u) != 0;
}

// --- records filled with distinct values ------------------------------------------------------------

AcqConfig sampleAcq() {
    // Neighbouring fields of the same kind get different values, so that two swapped fields fail
    // the offset test. BlockSize has four different bytes, which shows a wrong byte order.
    AcqConfig a;
    a.Averages = 11;
    a.BlockSize = 0x01020304;
    a.AnalysisFreq = 1234.5;
    a.FftWindow = 3;
    a.DeltaSpeed = 17.25f;
    a.DeltaTime = 18.5f;
    a.FifoRecords = 1900;
    a.ProbePairCount = 2;
    a.VersionMajor = 4;
    a.DeltaTimeUnits = 1;
    a.DeltaSpeedUnits = 2;
    a.SizeMarker = 1901;
    a.ConfigSlots = 1902;
    a.AlarmLogRecords = 1903;
    a.Reserved48 = 48;
    a.LegacyPreAlarm = 50;
    a.LegacyPostAlarm = 52;
    a.LowCutSingle = 5.5f;
    a.LowCutDouble = 15.5f;
    a.SpeedRangeLow = 100.25f;
    a.SpeedRangeHigh = 4500.75f;
    a.RpmRangeApplies = 3;
    a.VersionMinorRev = 5003;
    // Gives the bytes a to t, compared as one text in the offset test.
    for (std::size_t i = 0; i < a.LegacyMachineName.size(); ++i)
        a.LegacyMachineName[i] = static_cast<uint8_t>('a' + i);
    a.Reserved94 = {9, 8, 7, 6};
    a.ContStoreSeconds = 3600;
    a.LowCutNone = 3.25f;
    return a;
}

ChannelConfig sampleChannels() {
    ChannelConfig ch;
    // One letter per slot; the string needs at least kChannelSlots characters because the loop
    // indexes it by slot.
    const std::string types = "UAVXYZSKM";
    for (int c = 0; c < kChannelSlots; ++c) {
        const double d = c;
        ch.ChannelType[c] = std::string(1, types[static_cast<std::size_t>(c)]);
        // The name grows by one character per slot, from 5 to 13 characters. A decoder that
        // assumed a fixed text length would lose its place.
        ch.ChannelName[c] = "Name " + std::string(static_cast<std::size_t>(c), '*');
        ch.EuPerVolt[c] = 100 + d;
        ch.OffsetEU[c] = static_cast<float>(200 + d);
        ch.PulsesPerRev[c] = static_cast<float>(300 + d);
        ch.LegacyPulses[c] = static_cast<int16_t>(400 + c);
        ch.RangeMin[c] = 500 + d;
        ch.RangeMax[c] = 600 + d;
        // Units alternate between 4 and 3 characters, so that the second variable-length block has
        // uneven lengths as well.
        ch.Units[c] = c % 2 ? "g's" : "mils";
        ch.GapRefVolts[c] = 700 + d;
        ch.AmpRef1x[c] = 800 + d;
        ch.PhaseRef1x[c] = 900 + d;
        ch.Angle[c] = 1000 + d;
        ch.FullScaleVolts[c] = 1100 + d;
        ch.TrigDirection[c] = static_cast<int16_t>(1200 + c);
        ch.TrigVolts[c] = 1300 + d;
        ch.ProbePair[c] = static_cast<int16_t>(1400 + c);
        ch.BearingClearance[c] = 1500 + d;
        ch.RotationDir[c] = static_cast<int16_t>(1600 + c);
        ch.Integration[c] = static_cast<int16_t>(1700 + c);
        ch.OverallChangePct[c] = static_cast<float>(1800 + d);
        ch.OverallChangeOn[c] = bitOf(0x5Au, c);
        ch.IntegrationChain[c] = static_cast<int16_t>(1900 + c);
    }
    // These two arrays have kChannels entries, one fewer than the slots of the other columns, and
    // so need their own loop.
    for (int i = 0; i < kChannels; ++i) {
        ch.Reserved16[static_cast<std::size_t>(i)] = static_cast<int16_t>(2000 + i);
        ch.Reserved32[static_cast<std::size_t>(i)] = {uint8_t(i), uint8_t(i + 1), uint8_t(i + 2),
                                                      uint8_t(i + 3)};
    }
    return ch;
}

LimitTable sampleLimits() {
    // Names go into the first cell, the last cell and one in between; all others stay empty. Being
    // stored as a count and characters, they shift the numeric arrays behind them.
    LimitTable t;
    t.bandName(1, 5, 1) = "Half order";
    t.bandName(8, 10, 3) = "6x";
    t.bandName(0, 0, 0) = "never used";
    for (std::size_t i = 0; i < LimitTable::kCells; ++i) {
        t.BandLow[i] = static_cast<float>(1000 + i);
        t.BandHigh[i] = static_cast<float>(2000 + i);
        t.BandMeasure[i] = static_cast<int16_t>(i);
        // True for indexes 1, 4, 7 and so on. A period of 3 does not divide the 11 bands or 4
        // tachs, so arrays read in another index order are likely to show up.
        t.BandDefined[i] = i % 3 == 1;
        t.BandUnits[i] = static_cast<int16_t>(500 + i);
    }
    // Limits have one more dimension, the level, and therefore their own cell count. The values
    // stay exact in a Single.
    for (std::size_t i = 0; i < LimitTable::kLimitCells; ++i)
        t.Limit[i] = 0.5f + static_cast<float>(i);
    return t;
}

DioConfig sampleDio() {
    DioConfig d;
    d.VersionStamp = 4500;
    d.ComPort = 3;
    for (std::size_t i = 0; i < kDioChannels; ++i) {
        // 0x5 sets elements 0 and 2, 0xC sets elements 2 and 3, so the two flag arrays differ.
        d.DioEnabled[i] = bitOf(0x5u, static_cast<int>(i));
        d.NormallyClosed[i] = bitOf(0xCu, static_cast<int>(i));
        d.PulseSeconds[i] = 1.5f + static_cast<float>(i);
        // Each map starts one character later: "12345678", "23456789" and so on.
        d.AlarmMap[i] = fullText(static_cast<char>('1' + i), DioConfig::kAlarmMapLength);
        // Gives 0, -1, -2 and -3. The field is a number and not a flag, so values other than 0 and
        // -1 must survive the round trip.
        d.IsInput[i] = static_cast<int16_t>(-static_cast<int>(i));
        d.InputAction[i] = static_cast<int16_t>(10 + i);
    }
    d.RelayModel = 2;
    return d;
}

DisplayPrefs samplePrefs() {
    DisplayPrefs p;
    p.VersionMajor = 4;
    p.VersionMinor = 5;
    // Larger than an Int16 can hold: stored in two bytes, 70001 would come back as 4465.
    p.VersionRevision = 70001;
    p.DisplayOption = 2;
    for (std::size_t i = 0; i < p.TraceColor.size(); ++i)
        p.TraceColor[i] = 0x00C000 + static_cast<int32_t>(i);
    p.TrendMinutes = 480;
    p.MachineName = fullText('A', DisplayPrefs::kMachineNameLength);
    for (std::size_t i = 0; i < p.AlarmColor.size(); ++i)
        p.AlarmColor[i] = 0xFF0000 + static_cast<int32_t>(i);
    p.PreAlarmRecords = 9;
    p.PostAlarmRecords = 5;
    // The top bit is set in each word, so a conversion that mishandles the sign would change it.
    for (std::size_t i = 0; i < p.PlotSettings.size(); ++i)
        p.PlotSettings[i] = 0x80000018u + static_cast<uint32_t>(i);
    // This element carries the bit pattern of a Single, 0x42340000 for 45, in place of an integer.
    // The offset test reads it both ways.
    p.PlotSettings[6] = std::bit_cast<uint32_t>(45.0f);
    return p;
}

NodeTable sampleNodes() {
    NodeTable n;
    n.VersionMajor = 4;
    n.VersionMinor = 5;
    n.VersionRevision = 7;
    for (std::size_t i = 0; i < kNodes; ++i) {
        // The start letter moves on with the node, so addresses stored in the wrong order do not
        // compare equal.
        n.NodeAddress[i] = fullText(static_cast<char>('a' + i), NodeTable::kAddressLength);
        n.NodeDelay[i] = static_cast<int16_t>(100 + i);
    }
    n.NodeOption = 0x12345678;
    return n;
}

HistoryIndex sampleIndex() {
    HistoryIndex h;
    h.TimeStamp = 46023.5;
    h.SerialNumber = fullText('K', HistoryIndex::kSerialNumberLength);
    for (std::size_t t = 0; t < kMaxTachs; ++t) {
        h.Speed[t] = 1800.5f + static_cast<float>(t);
        h.SpeedMin[t] = 1700.5f + static_cast<float>(t);
        h.SpeedMax[t] = 1900.5f + static_cast<float>(t);
        h.OneXLine[t] = static_cast<int16_t>(30 + t);
    }
    // One loop fills both blocks, which relies on their having the same size. They get 1 to 20 and
    // 101 to 120, so exchanged blocks are noticed.
    for (std::size_t i = 0; i < h.Reserved52.size(); ++i) {
        h.Reserved52[i] = static_cast<uint8_t>(i + 1);
        h.Reserved84[i] = static_cast<uint8_t>(i + 101);
    }
    h.Reserved110 = {0xA1, 0xA2, 0xA3, 0xA4};
    h.VersionMajor = 4;
    h.VersionMinor = 5;
    h.VersionRevision = 6;
    h.ConfigSlot = 12;
    // 65537 and 65536 need more than 16 bits; cut to two bytes they would read as 1 and 0.
    h.TimePosition = 65537;
    h.TimeBytes = 65536;
    h.BlockNumber = 987654;
    h.Milliseconds = 999;
    return h;
}

GaugeSet sampleGauges() {
    GaugeSet g;
    // Channels and bins count from 1 here. The value names its own cell, so channel 2, bin 1 holds
    // 201. Peaks are the negated values and times lie above 46000, which keeps the three arrays
    // apart.
    for (int c = 1; c <= kChannels; ++c)
        for (int b = 1; b <= kBins; ++b) {
            g.value.at(c, b) = static_cast<float>(c * 100 + b);
            g.peak.at(c, b) = static_cast<float>(-(c * 100 + b));
            g.peakTimeAt(c, b) = 46000.0 + c + b / 100.0;
        }
    return g;
}

AlarmRecord sampleAlarm() {
    AlarmRecord a;
    a.TimeStamp = 46023.25;
    a.Milliseconds = 125;
    a.Channel = 3;
    a.Tach = 2;
    a.Bin = 7;
    a.Level = 4;
    // Needs more than 16 bits; the test with a cut buffer relies on its exact bytes.
    a.FifoRecord = 77777;
    a.Value = 1.25f;
    return a;
}

PlotSet samplePlotSet() {
    PlotSet p;
    p.Version = 45.007f;
    p.WindowCount = 8;
    for (std::size_t w = 0; w < kPlotWindows; ++w) {
        const int i = static_cast<int>(w);
        p.WinLeft[w] = 1000 + i;
        p.WinTop[w] = 2000 + i;
        p.WinWidth[w] = 8000 + i;
        p.WinHeight[w] = 6000 + i;
        p.PlotKind[w] = static_cast<int16_t>(1 + i);
        p.ScaleMode[w] = static_cast<int16_t>(20 + i);
        p.XUnit[w] = static_cast<int16_t>(30 + i);
        // The flag arrays of this record each get their own mask, so that exchanging two of them
        // changes the bytes.
        p.LogScale[w] = bitOf(0x5Au, i);
        p.ShowLimits[w] = bitOf(0xC3u, i);
        p.ShowCursorValues[w] = bitOf(0x96u, i);
        p.RunoutComp[w] = bitOf(0x3Cu, i);
        p.Reserved374[w] = static_cast<int16_t>(40 + i);
        p.OrbitMode[w] = static_cast<int16_t>(50 + i);
        p.PeakCursorLock[w] = bitOf(0xA5u, i);
        p.RevFilter[w] = static_cast<int16_t>(60 + i);
        // A value above 255 fills the high byte as well, which the small numbers around it do not.
        p.StripBands[w] = static_cast<int16_t>(0x200 + i);
        p.BandFilter[w] = static_cast<int16_t>(70 + i);
        p.ShowGaugeList[w] = bitOf(0x69u, i);
        p.ShowBaseline[w] = bitOf(0x0Fu, i);
        p.Reserved550[w] = static_cast<int16_t>(80 + i);
        p.CursorMode[w] = static_cast<int16_t>(90 + i);
        p.CursorLock[w] = bitOf(0xF0u, i);
    }
    // The elements are numbered in storage order, independent of window and trace. The offset test
    // compares this order with the traceChannel accessor.
    for (std::size_t i = 0; i < p.TraceChannel.size(); ++i)
        p.TraceChannel[i] = static_cast<int16_t>(300 + i);
    for (std::size_t i = 0; i < p.Reserved406.size(); ++i)
        p.Reserved406[i] = static_cast<int16_t>(400 + i);
    return p;
}

ProjectHeader sampleHeader() {
    ProjectHeader h;
    h.CurrentConfig = 3;
    h.FifoPointer = 99;
    // The lengths 2, 0 and 3 include an empty text between two filled ones and add 5 bytes to the
    // record.
    h.Password1 = "ab";
    h.Password2 = "";
    h.Password3 = "xyz";
    h.LegacyTrendMinutes = 7;
    h.AlarmCount = 55;
    h.Reserved = -3;
    h.PictureFile = fullText('p', ProjectHeader::kPictureFileLength);
    h.SecurityLevel = 2;
    h.SerialNumber = fullText('S', ProjectHeader::kSerialNumberLength);
    h.ChannelCount = 8;
    return h;
}

StationIni sampleIni() {
    StationIni s;
    s.AcqWasOn = true;
    s.LimitCheckWasOn = false;
    s.Unused = {1, 2, 3, 4};
    // The lengths are 12, 0, 4, 0 and 10, together 26 characters. Empty entries between filled
    // ones must keep their places.
    s.RecentProjects = {"C:/Data/Pump", "", "D:/x", "", "E:/Fan/Fan"};
    s.DioWasOn = true;
    return s;
}

// Counts characters only; the two-byte count in front of each text is already part of the fixed
// sizes used below.
std::size_t textBytes(const ChannelArray<std::string>& a) {
    std::size_t n = 0;
    for (const auto& s : a)
        n += s.size();
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Stored sizes

TEST(RecordCodec, StoredSizes) {
    const ChannelConfig ch = sampleChannels();
    // The sample has 9 characters of types, 81 of names and 32 of units, 122 in all.
    const std::size_t chanTexts = textBytes(ch.ChannelType) + textBytes(ch.ChannelName) + textBytes(ch.Units);
    const LimitTable lt = sampleLimits();
    // Only the total length matters here, 22 characters. The fixed part of 14256 is 396 name
    // counts of 2 bytes, 396 cells of 4 + 4 + 2 + 2 + 2 bytes and 1980 limits of 4 bytes: 792 +
    // 5544 + 7920.
    const std::size_t bandNames = std::string("Half order6xnever used").size();
    const ConfigSet cs{sampleAcq(), ch};

    struct SizeCase {
        const char* record;
        std::size_t encodedSize;
        std::size_t expected;
    };
    // Sizes of combined records are plain sums, since nothing is stored between the parts. The
    // "empty" rows give the fixed part of records whose texts vary in length.
    const std::vector<SizeCase> cases = {
        {"AcqConfig", encoded(sampleAcq()).size(), 106},
        {"ChannelConfig", encoded(ch).size(), 1056 + chanTexts},
        {"ChannelConfig empty", encoded(ChannelConfig{}).size(), 1056},
        {"ConfigSet", encoded(cs).size(), 106 + 1056 + chanTexts},
        {"LimitTable", encoded(lt).size(), 14256 + bandNames},
        {"LimitTable empty", encoded(LimitTable{}).size(), 14256},
        {"DioConfig", encoded(sampleDio()).size(), 86},
        {"LimitsRecord", encoded(LimitsRecord{lt, sampleDio()}).size(), 14256 + bandNames + 86},
        {"DisplayPrefs", encoded(samplePrefs()).size(), 206},
        {"NodeTable", encoded(sampleNodes()).size(), 248},
        {"HistoryIndex", encoded(sampleIndex()).size(), 138},
        {"GaugeValues", encoded(sampleGauges().value).size(), 320},
        {"GaugeSet", encoded(sampleGauges()).size(), 1280},
        {"AlarmRecord", encoded(sampleAlarm()).size(), 26},
        {"PlotSet", encoded(samplePlotSet()).size(), 598},
        {"DataSet", encoded(DataSet{cs, sampleGauges(), sampleIndex()}).size(),
         106 + 1056 + chanTexts + 1280 + 138},
        {"ProjectHeader", encoded(sampleHeader()).size(), 303 + 5},
        {"StationIni", encoded(sampleIni()).size(), 20 + 26},
        // Short fixed texts are padded to their width.
        {"HistoryIndex short serial", encoded(HistoryIndex{}).size(), 138},
        {"DisplayPrefs short name", encoded(DisplayPrefs{}).size(), 206},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.encodedSize, c.expected) << c.record;

    // storedSize must agree with what encode writes, texts included. The kStoredSize constants
    // below belong to records whose size does not depend on their content.
    EXPECT_EQ(ch.storedSize(), 1056 + chanTexts);
    EXPECT_EQ(lt.storedSize(), 14256 + bandNames);
    EXPECT_EQ(AcqConfig::kStoredSize, 106u);
    EXPECT_EQ(DioConfig::kStoredSize, 86u);
    EXPECT_EQ(DisplayPrefs::kStoredSize, 206u);
    EXPECT_EQ(NodeTable::kStoredSize, 248u);
    EXPECT_EQ(HistoryIndex::kStoredSize, 138u);
    EXPECT_EQ(GaugeValues::kStoredSize, 320u);
    EXPECT_EQ(GaugeSet::kStoredSize, 1280u);
    EXPECT_EQ(AlarmRecord::kStoredSize, 26u);
    EXPECT_EQ(PlotSet::kStoredSize, 598u);
}

// ---------------------------------------------------------------------------------------------------
// Byte offsets of the encoded records

TEST(RecordCodecOffsets, AcqConfig) {
    const AcqConfig a = sampleAcq();
    const Bytes b = encoded(a);
    // Fields are packed without alignment gaps: BlockSize, an Int32, starts at byte 2 and
    // AnalysisFreq, an F64, at byte 6. A plain memory copy of the struct would therefore not give
    // this layout.
    const Fields fields = {
        {"Averages", 0, Kind::I16, double(a.Averages)},
        {"BlockSize", 2, Kind::I32, double(a.BlockSize)},
        {"AnalysisFreq", 6, Kind::F64, a.AnalysisFreq},
        {"FftWindow", 14, Kind::I16, double(a.FftWindow)},
        {"DeltaSpeed", 16, Kind::F32, a.DeltaSpeed},
        {"DeltaTime", 20, Kind::F32, a.DeltaTime},
        {"FifoRecords", 24, Kind::I32, double(a.FifoRecords)},
        {"ProbePairCount", 28, Kind::I16, double(a.ProbePairCount)},
        {"VersionMajor", 30, Kind::I16, double(a.VersionMajor)},
        {"DeltaTimeUnits", 32, Kind::I16, double(a.DeltaTimeUnits)},
        {"DeltaSpeedUnits", 34, Kind::I16, double(a.DeltaSpeedUnits)},
        {"SizeMarker", 36, Kind::I32, double(a.SizeMarker)},
        {"ConfigSlots", 40, Kind::I32, double(a.ConfigSlots)},
        {"AlarmLogRecords", 44, Kind::I32, double(a.AlarmLogRecords)},
        {"Reserved48", 48, Kind::I16, double(a.Reserved48)},
        {"LegacyPreAlarm", 50, Kind::I16, double(a.LegacyPreAlarm)},
        {"LegacyPostAlarm", 52, Kind::I16, double(a.LegacyPostAlarm)},
        {"LowCutSingle", 54, Kind::F32, a.LowCutSingle},
        {"LowCutDouble", 58, Kind::F32, a.LowCutDouble},
        {"SpeedRangeLow", 62, Kind::F32, a.SpeedRangeLow},
        {"SpeedRangeHigh", 66, Kind::F32, a.SpeedRangeHigh},
        {"RpmRangeApplies", 70, Kind::I16, double(a.RpmRangeApplies)},
        {"VersionMinorRev", 72, Kind::I16, double(a.VersionMinorRev)},
        {"ContStoreSeconds", 98, Kind::I32, double(a.ContStoreSeconds)},
        {"LowCutNone", 102, Kind::F32, a.LowCutNone},
    };
    expectFields(b, fields);
    // The bytes from 74 to 97, a name of 20 and a reserved block of 4, are not numbers and are
    // compared directly.
    EXPECT_EQ(textAt(b, 74, 20), "abcdefghijklmnopqrst");
    EXPECT_EQ(Bytes(b.begin() + 94, b.begin() + 98), (Bytes{9, 8, 7, 6}));
}

// Two blocks of variable texts lie in this record: types and names at the start, units after
// RangeMax. Offsets are therefore given for empty texts and moved by the characters stored in
// front of each column.
TEST(RecordCodecOffsets, ChannelConfigFieldsFollowTheTexts) {
    const ChannelConfig ch = sampleChannels();
    const Bytes b = encoded(ch);
    // Offsets for empty texts; texts before a field move it by their character count.
    const std::size_t namesAndTypes = textBytes(ch.ChannelType) + textBytes(ch.ChannelName);
    // Counts only for columns behind the units. With this sample the texts in front hold 90
    // characters and the units 32, so GapRefVolts[0] lies at 360 + 90 + 32 = 482.
    const std::size_t units = textBytes(ch.Units);

    struct Column {
        const char* name;
        std::size_t emptyOffset;
        // True when the units texts lie in front of the column, so that their length must be added
        // too.
        bool afterUnits;
        Kind kind;
        std::function<double(int)> get;
    };
    const std::vector<Column> columns = {
        {"EuPerVolt", 36, false, Kind::F64, [&](int c) { return ch.EuPerVolt[c]; }},
        {"OffsetEU", 108, false, Kind::F32, [&](int c) { return ch.OffsetEU[c]; }},
        {"PulsesPerRev", 144, false, Kind::F32, [&](int c) { return ch.PulsesPerRev[c]; }},
        {"LegacyPulses", 180, false, Kind::I16, [&](int c) { return ch.LegacyPulses[c]; }},
        {"RangeMin", 198, false, Kind::F64, [&](int c) { return ch.RangeMin[c]; }},
        {"RangeMax", 270, false, Kind::F64, [&](int c) { return ch.RangeMax[c]; }},
        {"GapRefVolts", 360, true, Kind::F64, [&](int c) { return ch.GapRefVolts[c]; }},
        {"AmpRef1x", 432, true, Kind::F64, [&](int c) { return ch.AmpRef1x[c]; }},
        {"PhaseRef1x", 504, true, Kind::F64, [&](int c) { return ch.PhaseRef1x[c]; }},
        {"Angle", 576, true, Kind::F64, [&](int c) { return ch.Angle[c]; }},
        {"FullScaleVolts", 648, true, Kind::F64, [&](int c) { return ch.FullScaleVolts[c]; }},
        {"TrigDirection", 720, true, Kind::I16, [&](int c) { return ch.TrigDirection[c]; }},
        {"TrigVolts", 738, true, Kind::F64, [&](int c) { return ch.TrigVolts[c]; }},
        {"ProbePair", 810, true, Kind::I16, [&](int c) { return ch.ProbePair[c]; }},
        {"BearingClearance", 828, true, Kind::F64, [&](int c) { return ch.BearingClearance[c]; }},
        {"RotationDir", 900, true, Kind::I16, [&](int c) { return ch.RotationDir[c]; }},
        {"Integration", 918, true, Kind::I16, [&](int c) { return ch.Integration[c]; }},
        {"OverallChangePct", 936, true, Kind::F32, [&](int c) { return ch.OverallChangePct[c]; }},
        {"OverallChangeOn", 972, true, Kind::I16, [&](int c) { return flagValue(ch.OverallChangeOn[c]); }},
        {"IntegrationChain", 1038, true, Kind::I16, [&](int c) { return ch.IntegrationChain[c]; }},
    };
    // The columns hold references to ch through their lambdas, so ch has to outlive this loop.
    Fields fields;
    for (const Column& col : columns)
        addArray(fields, col.name, col.emptyOffset + namesAndTypes + (col.afterUnits ? units : 0), col.kind,
                 kChannelSlots, col.get);
    // Checked outside the table because it has kChannels elements instead of kChannelSlots.
    addArray(fields, "Reserved16", 990 + namesAndTypes + units, Kind::I16, kChannels,
             [&](int i) { return ch.Reserved16[static_cast<std::size_t>(i)]; });
    expectFields(b, fields);

    // Texts: Int16 count then the characters, channel 0 first.
    EXPECT_EQ(valueAt(b, 0, Kind::I16), 1.0);
    EXPECT_EQ(textAt(b, 2, 1), "U");
    // The first text takes three bytes, a count of two and one character, so the next count is at
    // 3 and its character at 5.
    EXPECT_EQ(textAt(b, 3 + 2, 1), "A");
    // RangeMax ends at 270 + 9 * 8 = 342 when all texts are empty. "mils" with its count takes 6
    // bytes, which puts the next count at unitsAt + 6.
    const std::size_t unitsAt = 342 + namesAndTypes;
    EXPECT_EQ(valueAt(b, unitsAt, Kind::I16), 4.0);
    EXPECT_EQ(textAt(b, unitsAt + 2, 4), "mils");
    EXPECT_EQ(valueAt(b, unitsAt + 6, Kind::I16), 3.0);
    EXPECT_EQ(textAt(b, unitsAt + 8, 3), "g's");
    // Each entry has 4 bytes, so bytes 28 to 31 are those of the last one, number 7.
    const std::size_t reserved32 = 1006 + namesAndTypes + units;
    EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(reserved32 + 28),
                    b.begin() + static_cast<std::ptrdiff_t>(reserved32 + 32)),
              (Bytes{7, 8, 9, 10}));
}

TEST(RecordCodecOffsets, LimitTableFirstIndexVariesFastest) {
    const LimitTable t = sampleLimits();
    const Bytes b = encoded(t);
    // 396 counts of two bytes and 22 characters: the numeric arrays start at byte 814.
    const std::size_t names = 2 * LimitTable::kCells + std::string("Half order6xnever used").size();
    // Position in the stored bytes, written out here instead of taken from LimitTable::cell so
    // that the order is checked independently. The channel varies fastest, then the band, then the
    // tach: (1,5,1) gives 1 + 9 * (5 + 11) = 145.
    const auto cellPos = [](int c, int band, int tach) {
        return static_cast<std::size_t>(c + 9 * (band + 11 * tach));
    };
    // The level lies between band and tach: (2,6,4,3) gives 2 + 9 * (6 + 11 * (4 + 15)) = 1937.
    const auto limitPos = [](int c, int band, int level, int tach) {
        return static_cast<std::size_t>(c + 9 * (band + 11 * (level + 5 * tach)));
    };
    const std::size_t bandLow = names;
    const std::size_t bandHigh = bandLow + 4 * 396;
    const std::size_t measure = bandHigh + 4 * 396;
    const std::size_t defined = measure + 2 * 396;
    const std::size_t bandUnits = defined + 2 * 396;
    const std::size_t limit = bandUnits + 2 * 396;
    // The limits must end the record exactly. A wrong size in the chain of offsets above stops the
    // test here, before misleading field errors appear.
    ASSERT_EQ(limit + 4 * 1980, b.size());

    struct CellCase {
        int c, band, tach;
    };
    Fields fields;
    // The cells with a single 1 isolate the step of one index each: 1 for the channel, 9 for the
    // band, 99 for the tach. (8,10,3) is the last cell, number 395.
    for (const CellCase k : {CellCase{0, 0, 0}, CellCase{1, 0, 0}, CellCase{0, 1, 0}, CellCase{0, 0, 1},
                             CellCase{1, 5, 1}, CellCase{3, 7, 2}, CellCase{8, 10, 3}}) {
        const std::size_t p = cellPos(k.c, k.band, k.tach);
        // i finds the value in memory and p its place in the bytes; keep the two apart when adding
        // fields.
        const std::size_t i = LimitTable::cell(k.c, k.band, k.tach);
        const std::string at =
            "(" + std::to_string(k.c) + "," + std::to_string(k.band) + "," + std::to_string(k.tach) + ")";
        add(fields, "BandLow" + at, bandLow + 4 * p, Kind::F32, t.BandLow[i]);
        add(fields, "BandHigh" + at, bandHigh + 4 * p, Kind::F32, t.BandHigh[i]);
        add(fields, "BandMeasure" + at, measure + 2 * p, Kind::I16, t.BandMeasure[i]);
        add(fields, "BandDefined" + at, defined + 2 * p, Kind::I16, flagValue(t.BandDefined[i]));
        add(fields, "BandUnits" + at, bandUnits + 2 * p, Kind::I16, t.BandUnits[i]);
    }
    struct LimitCase {
        int c, band, level, tach;
    };
    // As above, with steps of 1, 9, 99 and 495 for channel, band, level and tach. (8,10,4,3) is
    // the last limit, number 1979.
    for (const LimitCase k :
         {LimitCase{1, 0, 0, 0}, LimitCase{0, 1, 0, 0}, LimitCase{0, 0, 1, 0}, LimitCase{0, 0, 0, 1},
          LimitCase{2, 6, 4, 3}, LimitCase{8, 10, 4, 3}, LimitCase{5, 3, 1, 2}}) {
        add(fields,
            "Limit(" + std::to_string(k.c) + "," + std::to_string(k.band) + "," + std::to_string(k.level) +
                "," + std::to_string(k.tach) + ")",
            limit + 4 * limitPos(k.c, k.band, k.level, k.tach), Kind::F32,
            t.limit(k.c, k.band, k.level, k.tach));
    }
    expectFields(b, fields);

    // Names in cell order: (0,0,0) is the first text.
    EXPECT_EQ(valueAt(b, 0, Kind::I16), 10.0);
    EXPECT_EQ(textAt(b, 2, 10), "never used");
    // The first name takes 2 + 10 bytes, so the count of the second cell is at 12; that cell has
    // no name and the count is zero.
    EXPECT_EQ(valueAt(b, 12, Kind::I16), 0.0);
}

TEST(RecordCodecOffsets, DioConfig) {
    const DioConfig d = sampleDio();
    const Bytes b = encoded(d);
    Fields fields = {{"VersionStamp", 0, Kind::I16, double(d.VersionStamp)},
                     {"ComPort", 2, Kind::I16, double(d.ComPort)},
                     {"RelayModel", 84, Kind::I16, double(d.RelayModel)}};
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    // Four elements per array. The four maps of 8 characters fill bytes 36 to 67, between
    // PulseSeconds and IsInput.
    addArray(fields, "DioEnabled", 4, Kind::I16, 4, [&](int i) { return flagValue(d.DioEnabled[at(i)]); });
    addArray(fields, "NormallyClosed", 12, Kind::I16, 4,
             [&](int i) { return flagValue(d.NormallyClosed[at(i)]); });
    addArray(fields, "PulseSeconds", 20, Kind::F32, 4, [&](int i) { return d.PulseSeconds[at(i)]; });
    addArray(fields, "IsInput", 68, Kind::I16, 4, [&](int i) { return d.IsInput[at(i)]; });
    addArray(fields, "InputAction", 76, Kind::I16, 4, [&](int i) { return d.InputAction[at(i)]; });
    expectFields(b, fields);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(textAt(b, 36 + 8 * i, 8), d.AlarmMap[i]) << "AlarmMap " << i;
}

TEST(RecordCodecOffsets, DisplayPrefs) {
    const DisplayPrefs p = samplePrefs();
    const Bytes b = encoded(p);
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    Fields fields = {{"VersionMajor", 0, Kind::I16, double(p.VersionMajor)},
                     {"VersionMinor", 2, Kind::I16, double(p.VersionMinor)},
                     {"VersionRevision", 4, Kind::I32, double(p.VersionRevision)},
                     {"DisplayOption", 8, Kind::I16, double(p.DisplayOption)},
                     {"TrendMinutes", 42, Kind::I32, double(p.TrendMinutes)},
                     {"PreAlarmRecords", 86, Kind::I32, double(p.PreAlarmRecords)},
                     {"PostAlarmRecords", 90, Kind::I32, double(p.PostAlarmRecords)},
                     {"PlotSettings[6] as Single", 94 + 24, Kind::F32, 45.0}};
    addArray(fields, "TraceColor", 10, Kind::I32, 8, [&](int i) { return p.TraceColor[at(i)]; });
    addArray(fields, "AlarmColor", 66, Kind::I32, 5, [&](int i) { return p.AlarmColor[at(i)]; });
    // The words are unsigned in the record but valueAt reads an I32 as signed, so the expected
    // value needs the same conversion. Element 6 at 94 + 24 is thus checked both as an integer
    // and, above, as a Single.
    addArray(fields, "PlotSettings", 94, Kind::I32, 28,
             [&](int i) { return static_cast<int32_t>(p.PlotSettings[at(i)]); });
    expectFields(b, fields);
    EXPECT_EQ(textAt(b, 46, 20), p.MachineName);
}

TEST(RecordCodecOffsets, NodeTable) {
    const NodeTable n = sampleNodes();
    const Bytes b = encoded(n);
    Fields fields = {{"VersionMajor", 0, Kind::I16, double(n.VersionMajor)},
                     {"VersionMinor", 2, Kind::I16, double(n.VersionMinor)},
                     {"VersionRevision", 4, Kind::I16, double(n.VersionRevision)},
                     {"NodeOption", 244, Kind::I32, double(n.NodeOption)}};
    // The seven addresses of 32 bytes reach from 6 to 229, and seven delays of two bytes end at
    // 243, just before NodeOption.
    addArray(fields, "NodeDelay", 230, Kind::I16, 7,
             [&](int i) { return n.NodeDelay[static_cast<std::size_t>(i)]; });
    expectFields(b, fields);
    for (std::size_t i = 0; i < kNodes; ++i)
        EXPECT_EQ(textAt(b, 6 + 32 * i, 32), n.NodeAddress[i]) << "NodeAddress " << i;
}

TEST(RecordCodecOffsets, HistoryIndex) {
    const HistoryIndex h = sampleIndex();
    const Bytes b = encoded(h);
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    Fields fields = {{"TimeStamp", 0, Kind::F64, h.TimeStamp},
                     {"VersionMajor", 114, Kind::I16, double(h.VersionMajor)},
                     {"VersionMinor", 116, Kind::I16, double(h.VersionMinor)},
                     {"VersionRevision", 118, Kind::I16, double(h.VersionRevision)},
                     {"ConfigSlot", 120, Kind::I32, double(h.ConfigSlot)},
                     {"TimePosition", 124, Kind::I32, double(h.TimePosition)},
                     {"TimeBytes", 128, Kind::I32, double(h.TimeBytes)},
                     {"BlockNumber", 132, Kind::I32, double(h.BlockNumber)},
                     {"Milliseconds", 136, Kind::I16, double(h.Milliseconds)}};
    // The three speed arrays do not follow each other: the serial number lies between the first
    // two and a reserved block between the last two, so each has its own offset.
    addArray(fields, "Speed", 8, Kind::F32, 3, [&](int i) { return h.Speed[at(i)]; });
    addArray(fields, "SpeedMin", 40, Kind::F32, 3, [&](int i) { return h.SpeedMin[at(i)]; });
    addArray(fields, "SpeedMax", 72, Kind::F32, 3, [&](int i) { return h.SpeedMax[at(i)]; });
    addArray(fields, "OneXLine", 104, Kind::I16, 3, [&](int i) { return h.OneXLine[at(i)]; });
    expectFields(b, fields);
    EXPECT_EQ(textAt(b, 20, 20), h.SerialNumber);
    // First and last byte of each reserved block, which shows a block moved by even one byte.
    EXPECT_EQ(b.at(52), 1);
    EXPECT_EQ(b.at(71), 20);
    EXPECT_EQ(b.at(84), 101);
    EXPECT_EQ(b.at(103), 120);
    EXPECT_EQ(b.at(110), 0xA1);
    EXPECT_EQ(b.at(113), 0xA4);
}

// A GaugeSet starts with the same bytes as its GaugeValues alone, so the value fields are checked
// in both encodings at the same offsets.
TEST(RecordCodecOffsets, GaugeValuesAreChannelFastest) {
    const GaugeSet g = sampleGauges();
    const Bytes values = encoded(g.value);
    const Bytes set = encoded(g);
    Fields valueFields;
    Fields setFields;
    for (int bin = 1; bin <= kBins; ++bin)
        for (int c = 1; c <= kChannels; ++c) {
            // Zero-based position with the channel varying fastest: channel 3, bin 2 gives 8 + 2 =
            // 10, which is byte 40 for a Single.
            const std::size_t k = static_cast<std::size_t>((bin - 1) * 8 + (c - 1));
            const std::string at = "(" + std::to_string(c) + "," + std::to_string(bin) + ")";
            add(valueFields, "value" + at, 4 * k, Kind::F32, g.value.at(c, bin));
            add(setFields, "value" + at, 4 * k, Kind::F32, g.value.at(c, bin));
            add(setFields, "peak" + at, 320 + 4 * k, Kind::F32, g.peak.at(c, bin));
            // The times follow two blocks of 320 bytes, and their elements take 8 bytes, not 4.
            add(setFields, "peakTime" + at, 640 + 8 * k, Kind::F64, g.peakTimeAt(c, bin));
        }
    expectFields(values, valueFields);
    expectFields(set, setFields);
    EXPECT_EQ(valueAt(values, 4, Kind::F32), 201.0); // channel 2, bin 1 right after channel 1, bin 1
}

TEST(RecordCodecOffsets, AlarmRecord) {
    const AlarmRecord a = sampleAlarm();
    // No gap follows the five Int16 fields, so FifoRecord starts at 18, which is not a multiple of
    // 4.
    expectFields(encoded(a), {{"TimeStamp", 0, Kind::F64, a.TimeStamp},
                              {"Milliseconds", 8, Kind::I16, double(a.Milliseconds)},
                              {"Channel", 10, Kind::I16, double(a.Channel)},
                              {"Tach", 12, Kind::I16, double(a.Tach)},
                              {"Bin", 14, Kind::I16, double(a.Bin)},
                              {"Level", 16, Kind::I16, double(a.Level)},
                              {"FifoRecord", 18, Kind::I32, double(a.FifoRecord)},
                              {"Value", 22, Kind::F32, double(a.Value)}});
}

// Most columns have one element per window. TraceChannel fills bytes 150 to 277 with the window
// varying fastest: window 2, trace 3 has position 1 + 2 * 8 = 17 and lies at byte 184. The
// traceChannel accessor counts both from 0, hence the two subtractions in the loop.
TEST(RecordCodecOffsets, PlotSet) {
    const PlotSet p = samplePlotSet();
    const Bytes b = encoded(p);
    const auto w = [](int i) { return static_cast<std::size_t>(i); };
    Fields fields = {{"Version", 0, Kind::F32, p.Version},
                     {"WindowCount", 4, Kind::I16, double(p.WindowCount)}};
    struct Column {
        const char* name;
        std::size_t offset;
        Kind kind;
        std::function<double(int)> get;
    };
    const std::vector<Column> columns = {
        {"WinLeft", 6, Kind::I32, [&](int i) { return p.WinLeft[w(i)]; }},
        {"WinTop", 38, Kind::I32, [&](int i) { return p.WinTop[w(i)]; }},
        {"WinWidth", 70, Kind::I32, [&](int i) { return p.WinWidth[w(i)]; }},
        {"WinHeight", 102, Kind::I32, [&](int i) { return p.WinHeight[w(i)]; }},
        {"PlotKind", 134, Kind::I16, [&](int i) { return p.PlotKind[w(i)]; }},
        {"ScaleMode", 278, Kind::I16, [&](int i) { return p.ScaleMode[w(i)]; }},
        {"XUnit", 294, Kind::I16, [&](int i) { return p.XUnit[w(i)]; }},
        {"LogScale", 310, Kind::I16, [&](int i) { return flagValue(p.LogScale[w(i)]); }},
        {"ShowLimits", 326, Kind::I16, [&](int i) { return flagValue(p.ShowLimits[w(i)]); }},
        {"ShowCursorValues", 342, Kind::I16, [&](int i) { return flagValue(p.ShowCursorValues[w(i)]); }},
        {"RunoutComp", 358, Kind::I16, [&](int i) { return flagValue(p.RunoutComp[w(i)]); }},
        {"Reserved374", 374, Kind::I16, [&](int i) { return p.Reserved374[w(i)]; }},
        {"OrbitMode", 390, Kind::I16, [&](int i) { return p.OrbitMode[w(i)]; }},
        {"PeakCursorLock", 454, Kind::I16, [&](int i) { return flagValue(p.PeakCursorLock[w(i)]); }},
        {"RevFilter", 470, Kind::I16, [&](int i) { return p.RevFilter[w(i)]; }},
        {"StripBands", 486, Kind::I16, [&](int i) { return p.StripBands[w(i)]; }},
        {"BandFilter", 502, Kind::I16, [&](int i) { return p.BandFilter[w(i)]; }},
        {"ShowGaugeList", 518, Kind::I16, [&](int i) { return flagValue(p.ShowGaugeList[w(i)]); }},
        {"ShowBaseline", 534, Kind::I16, [&](int i) { return flagValue(p.ShowBaseline[w(i)]); }},
        {"Reserved550", 550, Kind::I16, [&](int i) { return p.Reserved550[w(i)]; }},
        {"CursorMode", 566, Kind::I16, [&](int i) { return p.CursorMode[w(i)]; }},
        {"CursorLock", 582, Kind::I16, [&](int i) { return flagValue(p.CursorLock[w(i)]); }},
    };
    for (const Column& col : columns)
        addArray(fields, col.name, col.offset, col.kind, kPlotWindows, col.get);
    // 24 elements, not one per window; they end at byte 453, where PeakCursorLock begins at 454.
    addArray(fields, "Reserved406", 406, Kind::I16, 24, [&](int i) { return p.Reserved406[w(i)]; });
    // Trace channel (window, trace), both 1-based, at (window - 1) + (trace - 1) x 8.
    for (int win = 1; win <= kPlotWindows; ++win)
        for (int trace = 1; trace <= 8; ++trace)
            add(fields, "TraceChannel(" + std::to_string(win) + "," + std::to_string(trace) + ")",
                150 + 2 * static_cast<std::size_t>((win - 1) + (trace - 1) * 8), Kind::I16,
                p.traceChannel(win - 1, trace - 1));
    expectFields(b, fields);
}

// The fields behind the passwords have no fixed place. With 5 password characters they lie 5 bytes
// further on than with empty passwords: LegacyTrendMinutes is at 19 instead of 14.
TEST(RecordCodecOffsets, ProjectHeaderFieldsFollowThePasswords) {
    const ProjectHeader h = sampleHeader();
    const Bytes b = encoded(h);
    // Passwords "ab", "" and "xyz": 2 + 2, 2, 2 + 3 bytes from byte 8.
    expectFields(b, {{"CurrentConfig", 0, Kind::I32, double(h.CurrentConfig)},
                     {"FifoPointer", 4, Kind::I32, double(h.FifoPointer)},
                     {"Password1 count", 8, Kind::I16, 2.0},
                     {"Password2 count", 12, Kind::I16, 0.0},
                     {"Password3 count", 14, Kind::I16, 3.0},
                     {"LegacyTrendMinutes", 19, Kind::I32, double(h.LegacyTrendMinutes)},
                     {"AlarmCount", 23, Kind::I32, double(h.AlarmCount)},
                     {"Reserved", 27, Kind::I16, double(h.Reserved)},
                     {"SecurityLevel", 284, Kind::I16, double(h.SecurityLevel)},
                     {"ChannelCount", 306, Kind::I16, double(h.ChannelCount)}});
    EXPECT_EQ(textAt(b, 10, 2), "ab");
    EXPECT_EQ(textAt(b, 16, 3), "xyz");
    EXPECT_EQ(textAt(b, 29, 255), h.PictureFile);
    EXPECT_EQ(textAt(b, 286, 20), h.SerialNumber);
}

// The first path ends at 10 + 12 = 22, where the count of the next one begins. DioWasOn is
// addressed from the end because the paths in front of it vary in length.
TEST(RecordCodecOffsets, StationIni) {
    const StationIni s = sampleIni();
    const Bytes b = encoded(s);
    expectFields(b, {{"AcqWasOn", 0, Kind::I16, -1.0},
                     {"LimitCheckWasOn", 2, Kind::I16, 0.0},
                     {"RecentProjects[0] count", 8, Kind::I16, 12.0},
                     {"RecentProjects[1] count", 22, Kind::I16, 0.0},
                     {"DioWasOn", b.size() - 2, Kind::I16, -1.0}});
    EXPECT_EQ(Bytes(b.begin() + 4, b.begin() + 8), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(textAt(b, 10, 12), "C:/Data/Pump");
}

// ---------------------------------------------------------------------------------------------------
// Byte order, flags and fixed texts

TEST(RecordCodecEncoding, LittleEndianByteOrder) {
    AlarmRecord a;
    a.TimeStamp = 2.0;
    a.Milliseconds = -2;
    a.Channel = 0x0102;
    a.FifoRecord = 0x0A0B0C0D;
    a.Value = 1.0f;
    const Bytes b = encoded(a);
    // 2.0 is 0x4000000000000000 as a double, so its one non-zero byte comes last.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x40}));
    // -2 is 0xFFFE and gives FE FF; 0x0102 gives 02 01.
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 12), (Bytes{0xFE, 0xFF, 0x02, 0x01}));
    // 0x0A0B0C0D reversed, followed by 1.0 as a Single, 0x3F800000, reversed.
    EXPECT_EQ(Bytes(b.begin() + 18, b.begin() + 26), (Bytes{0x0D, 0x0C, 0x0B, 0x0A, 0x00, 0x00, 0x80, 0x3F}));
}

/// Where a flag lies in the encoded default record, and how to read it back.
template <typename R> struct FlagCase {
    std::string name;
    // Counted with all variable texts empty, since the record under test is a default one with a
    // single flag set.
    std::size_t offset;
    R (*decode)(ByteReader&);
    std::function<bool(const R&)> get;
    std::function<void(R&)> set;
};

// Sets the flag in a default record to check what is written, then patches its two bytes directly
// to check what is read. The other bytes stay as encoded.
template <typename R> void expectFlagCoding(const FlagCase<R>& k) {
    SCOPED_TRACE(k.name);
    R rec{};
    k.set(rec);
    Bytes b = encoded(rec);
    EXPECT_EQ(littleEndianAt(b, k.offset, 2), 0xFFFFu) << "true is written as -1";
    // The values rule out shortcuts in the decoder: 0x0100 and 0x8000 have a zero low byte, 0x7FFF
    // is positive, and none of them equals -1.
    for (const uint16_t raw : {uint16_t{1}, uint16_t{0x0100}, uint16_t{0x8000}, uint16_t{0x7FFF}}) {
        b[k.offset] = static_cast<uint8_t>(raw);
        b[k.offset + 1] = static_cast<uint8_t>(raw >> 8);
        EXPECT_TRUE(k.get(decoded(b, k.decode))) << "raw " << raw;
    }
    b[k.offset] = b[k.offset + 1] = 0;
    EXPECT_FALSE(k.get(decoded(b, k.decode)));
}

// The offsets are built from the layout, for instance 4 + 2 * 2 = 8 for DioEnabled[2]. For
// BandDefined they skip 792 bytes of empty name counts, two Single arrays of 1584 bytes and the
// 792 bytes of BandMeasure. LimitTable::cell serves as stored position here, which holds only
// while memory and stored order agree.
TEST(RecordCodecEncoding, FlagsAreMinusOneAndAnyNonZeroReadsTrue) {
    expectFlagCoding(FlagCase<DioConfig>{"DioEnabled[2]", 8, decodeDioConfig,
                                         [](const DioConfig& d) { return d.DioEnabled[2]; },
                                         [](DioConfig& d) { d.DioEnabled[2] = true; }});
    expectFlagCoding(FlagCase<ChannelConfig>{"OverallChangeOn[3]", 972 + 6, decodeChannelConfig,
                                             [](const ChannelConfig& c) { return c.OverallChangeOn[3]; },
                                             [](ChannelConfig& c) { c.OverallChangeOn[3] = true; }});
    expectFlagCoding(FlagCase<LimitTable>{
        "BandDefined(1,5,1)", 792 + 2 * 1584 + 792 + 2 * LimitTable::cell(1, 5, 1), decodeLimitTable,
        [](const LimitTable& t) { return t.BandDefined[LimitTable::cell(1, 5, 1)]; },
        [](LimitTable& t) { t.BandDefined[LimitTable::cell(1, 5, 1)] = true; }});
    expectFlagCoding(FlagCase<PlotSet>{"ShowBaseline[7]", 534 + 14, decodePlotSet,
                                       [](const PlotSet& p) { return p.ShowBaseline[7]; },
                                       [](PlotSet& p) { p.ShowBaseline[7] = true; }});
    expectFlagCoding(FlagCase<StationIni>{"DioWasOn", 18, decodeStationIni,
                                          [](const StationIni& s) { return s.DioWasOn; },
                                          [](StationIni& s) { s.DioWasOn = true; }});
}

/// A fixed text field: encodes a record holding text and gives the offset and width of the field.
struct FixedTextCase {
    std::string name;
    std::size_t offset;
    std::size_t width;
    // Builds a default record around the given text, so records of different types fit into one
    // table.
    std::function<Bytes(const std::string&)> encodeWith;
};

// The offsets assume default records. PictureFile is therefore at 24: 8 bytes, three empty
// passwords of 2 bytes each, then 4 + 4 + 2 bytes of numbers.
TEST(RecordCodecEncoding, FixedTextsArePaddedWithSpacesAndCut) {
    const std::vector<FixedTextCase> cases = {
        {"DioConfig.AlarmMap[1]", 44, 8,
         [](const std::string& s) {
             DioConfig d;
             d.AlarmMap[1] = s;
             return encoded(d);
         }},
        {"DisplayPrefs.MachineName", 46, 20,
         [](const std::string& s) {
             DisplayPrefs p;
             p.MachineName = s;
             return encoded(p);
         }},
        {"NodeTable.NodeAddress[6]", 6 + 6 * 32, 32,
         [](const std::string& s) {
             NodeTable n;
             n.NodeAddress[6] = s;
             return encoded(n);
         }},
        {"HistoryIndex.SerialNumber", 20, 20,
         [](const std::string& s) {
             HistoryIndex h;
             h.SerialNumber = s;
             return encoded(h);
         }},
        {"ProjectHeader.PictureFile", 24, 255,
         [](const std::string& s) {
             ProjectHeader h;
             h.PictureFile = s;
             return encoded(h);
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Bytes shortText = k.encodeWith("12");
        EXPECT_EQ(textAt(shortText, k.offset, k.width), "12" + std::string(k.width - 2, ' '));
        // Three characters more than the field holds, and different from those that should remain.
        const std::string tooLong = fullText('a', k.width) + "XYZ";
        const Bytes cut = k.encodeWith(tooLong);
        EXPECT_EQ(cut.size(), shortText.size()) << "a long text must not move later fields";
        EXPECT_EQ(textAt(cut, k.offset, k.width), tooLong.substr(0, k.width));
        // An empty text is also filled with spaces, not with NUL characters.
        EXPECT_EQ(k.encodeWith("").at(k.offset), ' ');
    }
}

// ---------------------------------------------------------------------------------------------------
// Round trips

template <typename R> void expectRoundTrip(const char* name, const R& rec, R (*decode)(ByteReader&)) {
    SCOPED_TRACE(name);
    // Uses its own reader instead of decoded, because the reader's position and end state are
    // checked after decoding.
    const Bytes b = encoded(rec);
    ByteReader r(b);
    EXPECT_TRUE(decode(r) == rec);
    EXPECT_EQ(r.position(), b.size()) << "decoding reads exactly what encoding wrote";
    // Set when a decoder asks for more than is there. Missing numbers read as zero without an
    // exception, so this is how such an overrun shows.
    EXPECT_FALSE(r.pastEnd());
}

// Shows that encoder and decoder agree with each other. Two fields exchanged in both would still
// pass here; the offset tests catch that.
TEST(RecordCodecRoundTrip, RecordsFilledWithDistinctValues) {
    const ConfigSet cs{sampleAcq(), sampleChannels()};
    expectRoundTrip("AcqConfig", sampleAcq(), decodeAcqConfig);
    expectRoundTrip("ChannelConfig", sampleChannels(), decodeChannelConfig);
    expectRoundTrip("ConfigSet", cs, decodeConfigSet);
    expectRoundTrip("LimitTable", sampleLimits(), decodeLimitTable);
    expectRoundTrip("DioConfig", sampleDio(), decodeDioConfig);
    expectRoundTrip("LimitsRecord", LimitsRecord{sampleLimits(), sampleDio()}, decodeLimitsRecord);
    expectRoundTrip("DisplayPrefs", samplePrefs(), decodeDisplayPrefs);
    expectRoundTrip("NodeTable", sampleNodes(), decodeNodeTable);
    expectRoundTrip("HistoryIndex", sampleIndex(), decodeHistoryIndex);
    expectRoundTrip("GaugeValues", sampleGauges().value, decodeGaugeValues);
    expectRoundTrip("GaugeSet", sampleGauges(), decodeGaugeSet);
    expectRoundTrip("AlarmRecord", sampleAlarm(), decodeAlarmRecord);
    expectRoundTrip("PlotSet", samplePlotSet(), decodePlotSet);
    expectRoundTrip("DataSet", DataSet{cs, sampleGauges(), sampleIndex()}, decodeDataSet);
    expectRoundTrip("ProjectHeader", sampleHeader(), decodeProjectHeader);
    expectRoundTrip("StationIni", sampleIni(), decodeStationIni);
}

TEST(RecordCodecRoundTrip, RecordsFollowEachOtherInOneBuffer) {
    // A DataSet is read back field by field; its parts must end exactly where the next begins.
    const DataSet d{{sampleAcq(), sampleChannels()}, sampleGauges(), sampleIndex()};
    const Bytes b = encoded(d);
    ByteReader r(b);
    // The three calls share one reader and must follow the stored order, since each starts where
    // the one before stopped.
    EXPECT_TRUE(decodeConfigSet(r) == d.config);
    EXPECT_TRUE(decodeGaugeSet(r) == d.gauges);
    EXPECT_TRUE(decodeHistoryIndex(r) == d.index);
}

// ---------------------------------------------------------------------------------------------------
// Damaged input

struct DamagedText {
    std::string name;
    // Takes bytes and returns nothing, so that decoders of different record types fit into one
    // table.
    std::function<void(const Bytes&)> decode;
    Bytes bytes;
};

// Works on its own copy, so one encoded record can serve several cases. The low byte is written
// first; the cast to unsigned before the shift keeps the sign out of it: -2 gives FE FF.
Bytes withI16At(Bytes b, std::size_t offset, int16_t v) {
    b.at(offset) = static_cast<uint8_t>(v);
    b.at(offset + 1) = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    return b;
}

// A count that is negative or larger than the remaining bytes must end in DecodeError, before the
// reader loses its place in the record. Numbers that are missing are treated more mildly and read
// as zero.
TEST(RecordCodecDamaged, BadTextCountsThrowDecodeError) {
    const auto channels = [](const Bytes& b) { (void)decoded(b, decodeChannelConfig); };
    const auto limits = [](const Bytes& b) { (void)decoded(b, decodeLimitTable); };
    const auto header = [](const Bytes& b) { (void)decoded(b, decodeProjectHeader); };
    const auto ini = [](const Bytes& b) { (void)decoded(b, decodeStationIni); };
    const Bytes chanBytes = encoded(sampleChannels());
    // The count of the first units text, found as in the offset test: 342 bytes plus the
    // characters of types and names.
    const std::size_t unitsAt =
        342 + textBytes(sampleChannels().ChannelType) + textBytes(sampleChannels().ChannelName);

    // The band name cases rely on an empty table, where each name is just its two-byte count: 2 *
    // 100 is the count of cell 100 and 2 * 395 that of the last cell. Behind that one 13464 bytes
    // remain, fewer than the 20000 asked for. Byte 12 of the header is the count of the second
    // password, byte 10 of the ini that of the second path.
    const std::vector<DamagedText> cases = {
        {"negative first type", channels, withI16At(chanBytes, 0, -1)},
        {"negative units", channels, withI16At(chanBytes, unitsAt, -32768)},
        {"units past the end", channels, withI16At(chanBytes, unitsAt, 32767)},
        {"name longer than the short buffer", channels, Bytes{0, 0, 5, 0, 'a', 'b'}},
        {"negative band name", limits, withI16At(encoded(LimitTable{}), 2 * 100, -2)},
        {"band name past the end", limits, withI16At(encoded(LimitTable{}), 2 * 395, 20000)},
        {"negative password", header, withI16At(encoded(sampleHeader()), 12, -4)},
        {"password past the end", header, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 9, 0, 'a'}},
        {"negative recent project", ini, withI16At(encoded(StationIni{}), 10, -1)},
    };
    for (const auto& k : cases)
        EXPECT_THROW(k.decode(k.bytes), DecodeError) << k.name;
}

// The limit case of the check above: a count equal to the remaining bytes is valid. All counts
// after it read as zero, so the later texts are empty and nothing throws.
TEST(RecordCodecDamaged, TextEndingExactlyAtTheEndIsAccepted) {
    const Bytes b = {0, 0, 3, 0, 'a', 'b', 'c'};
    ChannelConfig ch;
    EXPECT_NO_THROW(ch = decoded(b, decodeChannelConfig));
    EXPECT_EQ(ch.ChannelType[1], "abc");
    EXPECT_EQ(ch.Units[1], "");
}

// An empty buffer must decode to a default-constructed record without an exception, and the reader
// must report that it ran past the end. It therefore also ties the default values to what missing
// data reads as: a default other than zero or empty fails here.
template <typename R> void expectEmptyReadsAsDefault(const char* name, R (*decode)(ByteReader&)) {
    SCOPED_TRACE(name);
    const Bytes none;
    ByteReader r(none);
    R rec{};
    EXPECT_NO_THROW(rec = decode(r));
    EXPECT_TRUE(rec == R{});
    EXPECT_TRUE(r.pastEnd());
}

TEST(RecordCodecDamaged, NothingStoredReadsAsZerosAndEmptyTexts) {
    expectEmptyReadsAsDefault("AcqConfig", decodeAcqConfig);
    expectEmptyReadsAsDefault("ChannelConfig", decodeChannelConfig);
    expectEmptyReadsAsDefault("ConfigSet", decodeConfigSet);
    expectEmptyReadsAsDefault("LimitTable", decodeLimitTable);
    expectEmptyReadsAsDefault("DioConfig", decodeDioConfig);
    expectEmptyReadsAsDefault("DisplayPrefs", decodeDisplayPrefs);
    expectEmptyReadsAsDefault("NodeTable", decodeNodeTable);
    expectEmptyReadsAsDefault("HistoryIndex", decodeHistoryIndex);
    expectEmptyReadsAsDefault("GaugeSet", decodeGaugeSet);
    expectEmptyReadsAsDefault("AlarmRecord", decodeAlarmRecord);
    expectEmptyReadsAsDefault("PlotSet", decodePlotSet);
    expectEmptyReadsAsDefault("DataSet", decodeDataSet);
    expectEmptyReadsAsDefault("ProjectHeader", decodeProjectHeader);
    expectEmptyReadsAsDefault("StationIni", decodeStationIni);
}

TEST(RecordCodecDamaged, ShortBufferKeepsWhatIsThereAndZerosTheRest) {
    const AcqConfig full = sampleAcq();
    Bytes b = encoded(full);
    // 2 + 4 + 8 + 2 bytes: the first four fields.
    b.resize(16); // up to and including FftWindow
    const AcqConfig a = decoded(b, decodeAcqConfig);
    EXPECT_EQ(a.Averages, full.Averages);
    EXPECT_EQ(a.BlockSize, full.BlockSize);
    EXPECT_EQ(a.AnalysisFreq, full.AnalysisFreq);
    EXPECT_EQ(a.FftWindow, full.FftWindow);
    // Clearing the four fields that were kept leaves the rest, which can then be compared with a
    // default record in one step.
    AcqConfig tail = a;
    tail.Averages = 0;
    tail.BlockSize = 0;
    tail.AnalysisFreq = 0.0;
    tail.FftWindow = 0;
    EXPECT_TRUE(tail == AcqConfig{}) << "every later field reads as zero";

    // A field cut in the middle keeps its low bytes.
    Bytes alarm = encoded(sampleAlarm());
    alarm.resize(20); // FifoRecord 77777 = 0x00012FD1: two of its four bytes remain
    EXPECT_EQ(decoded(alarm, decodeAlarmRecord).FifoRecord, 0x2FD1);
    // Value starts at byte 22 and is missing entirely.
    EXPECT_EQ(decoded(alarm, decodeAlarmRecord).Value, 0.0f);

    // A fixed text cut by the end keeps only its stored characters.
    Bytes index = encoded(sampleIndex());
    // The serial number starts at byte 20, so 5 of its 20 characters remain. Unlike a text with a
    // count, a fixed text that is cut short does not throw.
    index.resize(25);
    EXPECT_EQ(decoded(index, decodeHistoryIndex).SerialNumber, sampleIndex().SerialNumber.substr(0, 5));
}

} // namespace
} // namespace varnek

namespace varnek {
namespace {

// Zero bytes are dropped, so a field that was never written reads as empty, while padding spaces
// are kept: "AB  " comes back with all four characters. Callers that compare such texts have to
// allow for the spaces.
TEST(FixedText, NeverWrittenTextReadsEmptyNotAsNulCharacters) {
    const std::vector<uint8_t> zeros(20, 0);
    ByteReader r(zeros);
    EXPECT_EQ(r.fixedText(20), "");
    const std::vector<uint8_t> padded{'A', 'B', ' ', ' '};
    ByteReader r2(padded);
    EXPECT_EQ(r2.fixedText(4), "AB  ");
}

} // namespace
} // namespace varnek
