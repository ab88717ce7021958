// Built frames: their sizes and headers, and the byte offsets of every record body, read back with
// plain little-endian reads independent of the frame code.

#include "NetworkTestSupport.h"
#include "network/BuildMessage.h"
#include "network/NetFrame.h"
#include "network/RecordLayout.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::f32At;
using test::f64At;
using test::i16At;
using test::i32At;
using test::textAt;

// Builds frames from one filled station and reads them back by fixed offsets. The offsets are
// written as numbers on purpose: taken from the layout code, they would move along with a mistake
// in it.
class FrameLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::fillStation(st);
        actions.allocateBuffers();
    }

    // Channel and second argument default to 0, which is accepted by the messages that do not use
    // them; those that do refuse 0.
    std::vector<uint8_t> build(int number, int channel = 0, int second = 0) {
        std::vector<uint8_t> f;
        EXPECT_TRUE(BuildMessage(st, actions, number, channel, second, f)) << number;
        return f;
    }

    Station st;
    test::FakeActions actions{st};
};

// A frame with a record starts with three code characters, a 0 and a 32-bit length at offset 4, so
// its body begins at 8. The declared length is not the frame size less a constant: it is 8 short
// for "$CA", 14 for "$CI" and 2 for "$TB". Both columns are therefore written out.
TEST_F(FrameLayoutTest, EveryMessageHasTheSizeHeaderAndClosingByteOfItsTableRow) {
    const struct {
        int number;
        const char* code;
        std::size_t frameBytes;
        int32_t declared;
    } table[] = {
        {0, "$OK", 4, 0},       {-1, "$NC", 6, 0},     {1, "$CA", 121, 113},   {2, "$CI", 173, 159},
        {3, "$CL", 425, 421},   {4, "$TP", 189, 183},  {5, "$TB", 3849, 3847}, {6, "$TR", 149, 145},
        {7, "$TD", 2065, 2063}, {8, "$TS", 37, 35},    {9, "$CN", 49, 44},     {10, "$CR", 97, 93},
        {95, "$SA", 4, 0},      {96, "$PS", 265, 262}, {97, "$SS", 4, 0},      {98, "$KF", 4, 0},
        {99, "$ZZ", 4, 0},
    };
    // A message added to the table without a row here fails at once instead of going unchecked.
    ASSERT_EQ(messageTable().size(), std::size(table));
    for (const auto& row : table) {
        SCOPED_TRACE(row.code);
        const auto f = build(row.number, 3, 1);
        ASSERT_EQ(f.size(), row.frameBytes);
        EXPECT_EQ(textAt(f, 0, 3), row.code);
        EXPECT_EQ(f.back(), 0);
        if (row.declared > 0) {
            EXPECT_EQ(f[3], 0);
            EXPECT_EQ(i32At(f, 4), row.declared);
            // The closing byte comes after the record, so it is left out: 121 - 1 = 120 for "$CA".
            EXPECT_EQ((f.size() - 1) % 4, 0u) << "records end on a multiple of 4";
        }
    }
    EXPECT_EQ(build(-1), (std::vector<uint8_t>{'$', 'N', 'C', 'O', 'K', 0}));
}

// The first four rows are numbers without a message. The others show the ranges: channels 1 to 8,
// tachs 1 to 3 for the limit set, and segments from 1. A refused call must not clear or extend the
// buffer, as the caller may still hold something in it.
TEST_F(FrameLayoutTest, NumbersOutsideTheTableAndOutOfRangeArgumentsLeaveTheBufferUnchanged) {
    const std::vector<uint8_t> before = {1, 2, 3};
    const struct {
        int number, channel, second;
    } cases[] = {{11, 1, 1}, {-2, 1, 1}, {100, 1, 1}, {94, 1, 1}, {2, 0, 0},
                 {2, 9, 0},  {3, 1, 0},  {3, 1, 4},   {7, 9, 1},  {7, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::vector<uint8_t> buffer = before;
        EXPECT_FALSE(BuildMessage(st, actions, c.number, c.channel, c.second, buffer));
        EXPECT_EQ(buffer, before);
    }
}

// A field starts at a multiple of its size, and the bytes skipped are zero: Averages takes 8 and
// 9, and BlockSize needs a multiple of 4, so it sits at 12 with padding at 10.
TEST_F(FrameLayoutTest, AcqConfigSitsByTheAlignmentRule) {
    const AcqConfig& a = st.gConfig.acq;
    const auto f = build(kMsgAcqConfig);
    EXPECT_EQ(i16At(f, 8), a.Averages);
    EXPECT_EQ(i16At(f, 10), 0) << "padding";
    EXPECT_EQ(i32At(f, 12), a.BlockSize);
    EXPECT_EQ(f64At(f, 16), a.AnalysisFreq);
    EXPECT_EQ(i16At(f, 24), a.FftWindow);
    EXPECT_EQ(i16At(f, 26), 0) << "padding";
    EXPECT_EQ(f32At(f, 28), a.DeltaSpeed);
    EXPECT_EQ(f32At(f, 32), a.DeltaTime);
    EXPECT_EQ(i32At(f, 36), a.FifoRecords);
    EXPECT_EQ(i16At(f, 40), a.ProbePairCount);
    EXPECT_EQ(i16At(f, 42), a.VersionMajor);
    EXPECT_EQ(i32At(f, 48), a.SizeMarker);
    EXPECT_EQ(i32At(f, 52), a.ConfigSlots);
    EXPECT_EQ(i32At(f, 56), a.AlarmLogRecords);
    EXPECT_EQ(f32At(f, 68), a.LowCutSingle);
    EXPECT_EQ(f32At(f, 80), a.SpeedRangeHigh);
    EXPECT_EQ(i16At(f, 84), a.RpmRangeApplies);
    EXPECT_EQ(i16At(f, 86), a.VersionMinorRev);
    EXPECT_EQ(f[88 + 3], 'M') << "LegacyMachineName";
    EXPECT_EQ(i32At(f, 112), a.ContStoreSeconds);
    EXPECT_EQ(f32At(f, 116), a.LowCutNone);
}

// Doubles need just a multiple of 4 here: LegacyPulses ends at 58 and RangeMin starts at 60, which
// is no multiple of 8. A plain copy of a struct with 8-byte alignment would shift the fields from
// there on.
TEST_F(FrameLayoutTest, ChannelRecordFieldsSitAtTheirOffsets) {
    const ChannelConfig& c = st.gConfig.chan;
    // Exactly 16 characters fill the name field, so the 0 at 29 is shown to be a byte of its own
    // and not the last one of the name.
    st.gConfig.chan.ChannelName[2] = "Sixteen chars ok";
    const auto f = build(kMsgChannel, 2);
    EXPECT_EQ(i16At(f, 8), 2);
    EXPECT_EQ(i16At(f, 10), 0);
    EXPECT_EQ(f[12], 'V');
    EXPECT_EQ(textAt(f, 13, 16), "Sixteen chars ok");
    EXPECT_EQ(f[29], 0);
    EXPECT_EQ(textAt(f, 30, 8), "IPS     ") << "space-padded";
    EXPECT_EQ(f[38], 0);
    EXPECT_EQ(f[39], 0);
    EXPECT_EQ(f64At(f, 40), c.EuPerVolt[2]);
    EXPECT_EQ(f32At(f, 48), c.OffsetEU[2]);
    EXPECT_EQ(f32At(f, 52), c.PulsesPerRev[2]);
    EXPECT_EQ(i16At(f, 56), c.LegacyPulses[2]);
    EXPECT_EQ(f64At(f, 60), c.RangeMin[2]);
    EXPECT_EQ(f64At(f, 68), c.RangeMax[2]);
    EXPECT_EQ(f64At(f, 76), c.GapRefVolts[2]);
    EXPECT_EQ(f64At(f, 100), c.Angle[2]);
    EXPECT_EQ(f64At(f, 108), c.FullScaleVolts[2]);
    EXPECT_EQ(i16At(f, 116), c.TrigDirection[2]);
    EXPECT_EQ(f64At(f, 120), c.TrigVolts[2]);
    EXPECT_EQ(i16At(f, 128), c.ProbePair[2]);
    EXPECT_EQ(f64At(f, 132), c.BearingClearance[2]);
    EXPECT_EQ(i16At(f, 140), c.RotationDir[2]);
    EXPECT_EQ(i16At(f, 142), c.Integration[2]);
    EXPECT_EQ(f32At(f, 144), c.OverallChangePct[2]);
    EXPECT_EQ(i16At(f, 148), -1);
    EXPECT_EQ(i16At(f, 150), c.IntegrationChain[2]);
    // These 20 bytes run up to the closing byte at 172 and must be zero, so that nothing left in
    // memory goes out.
    for (std::size_t i = 152; i < 172; ++i)
        EXPECT_EQ(f[i], 0) << "reserved byte " << i;
}

// Ten bands lie side by side in each array: floats at 12 and 52, 16-bit values at 92, 112 and 132,
// then four limit levels of ten floats from 152 to 311. Names follow by character position:
// character j of band b, both from 0, is at 312 + b + 10 * j, so the second band starts at 313 and
// goes on at 323.
TEST_F(FrameLayoutTest, LimitSetStoresBandNamesColumnByColumn) {
    const LimitTable& t = st.limits.table;
    const int c = 4, tach = 2;
    const auto f = build(kMsgLimitSet, c, tach);
    EXPECT_EQ(i16At(f, 8), c);
    EXPECT_EQ(i16At(f, 10), tach);
    for (int b = 0; b < 10; ++b) {
        SCOPED_TRACE(b);
        // The table counts bands from 1 while the offsets count from 0, hence b + 1.
        const auto cell = LimitTable::cell(c, b + 1, tach);
        const auto ub = static_cast<std::size_t>(b);
        EXPECT_EQ(f32At(f, 12 + 4 * ub), t.BandLow[cell]);
        EXPECT_EQ(f32At(f, 52 + 4 * ub), t.BandHigh[cell]);
        EXPECT_EQ(i16At(f, 92 + 2 * ub), t.BandMeasure[cell]);
        EXPECT_EQ(i16At(f, 112 + 2 * ub), t.BandDefined[cell] ? -1 : 0);
        EXPECT_EQ(i16At(f, 132 + 2 * ub), t.BandUnits[cell]);
        for (std::size_t l = 0; l < 4; ++l)
            EXPECT_EQ(f32At(f, 152 + 4 * (ub + 10 * l)), t.limit(c, b + 1, static_cast<int>(l) + 1, tach));
        std::string name;
        for (std::size_t j = 0; j < 10; ++j)
            name.push_back(static_cast<char>(f[312 + ub + 10 * j]));
        const std::string expected = t.BandName[cell];
        // The padding is 10 less the name's length, so the test names must not exceed ten
        // characters; the unsigned subtraction would wrap.
        EXPECT_EQ(name, expected + std::string(10 - expected.size(), ' '));
        // The eleventh character position of each name, a 0 that ends it.
        EXPECT_EQ(f[412 + ub], 0);
    }
    EXPECT_EQ(f[422], 0);
    EXPECT_EQ(f[423], 0);
}

// The 30 password bytes keep their place, so the later offsets do not change, but they hold spaces
// whatever the header contains.
TEST_F(FrameLayoutTest, ProjectStatusCarriesNoPasswords) {
    const auto f = build(kMsgProjectStatus);
    EXPECT_EQ(i32At(f, 8), st.header.CurrentConfig);
    EXPECT_EQ(i32At(f, 12), st.header.FifoPointer);
    EXPECT_EQ(i32At(f, 16), st.header.AlarmCount);
    EXPECT_EQ(i32At(f, 20), 0);
    EXPECT_EQ(i16At(f, 24), st.header.ChannelCount);
    // MessageExchangeTest writes 9 at this offset and expects the client to refuse the frame.
    EXPECT_EQ(i16At(f, 26), 2);
    EXPECT_EQ(textAt(f, 28, 20), "SN-1001             ");
    EXPECT_EQ(f[48], 0);
    EXPECT_EQ(textAt(f, 49, 30), std::string(30, ' ')) << "password bytes are spaces";
    EXPECT_EQ(textAt(f, 79, 3), std::string(3, '\0'));
    EXPECT_EQ(textAt(f, 84, 42), actions.dataRange);
    EXPECT_EQ(f[134], 0);
    EXPECT_EQ(textAt(f, 135, 9), "No alarms");
    EXPECT_EQ(f[185], 0);
}

// One set takes 1280 bytes: 80 float values (320), 80 float peaks (320) and 80 double peak times
// (640). With the header, three sets end at 8 + 3 * 1280 = 3848, where the closing byte sits.
// Values differ from set to set, so swapped sets are noticed.
TEST_F(FrameLayoutTest, GaugeSetsAreThreeMemoryImagesOneAfterTheOther) {
    for (int t = 0; t < 3; ++t) {
        actions.live().gauges[static_cast<std::size_t>(t)].value.at(5, 7) = 1.5f + static_cast<float>(t);
        actions.live().gauges[static_cast<std::size_t>(t)].peak.at(5, 7) = 9.5f + static_cast<float>(t);
        actions.live().gauges[static_cast<std::size_t>(t)].peakTimeAt(5, 7) = 45000.5 + t;
    }
    const auto f = build(kMsgGaugeSets);
    const std::size_t index = GaugeValues::index(5, 7);
    for (std::size_t t = 0; t < 3; ++t) {
        const std::size_t base = 8 + 1280 * t;
        EXPECT_EQ(f32At(f, base + 4 * index), 1.5f + static_cast<float>(t));
        EXPECT_EQ(f32At(f, base + 320 + 4 * index), 9.5f + static_cast<float>(t));
        EXPECT_EQ(f64At(f, base + 640 + 8 * index), 45000.5 + static_cast<double>(t));
    }
}

// Arrays are mostly checked at index 1, which also shows that elements follow each other without a
// gap: Speed[1] is at 20, four bytes after the place where TimeStamp ends.
TEST_F(FrameLayoutTest, HistoryIndexFieldsSitAtTheirOffsets) {
    const HistoryIndex& h = st.CurrentIndex;
    const auto f = build(kMsgHistoryIndex);
    EXPECT_EQ(f64At(f, 8), h.TimeStamp);
    EXPECT_EQ(f32At(f, 20), h.Speed[1]);
    EXPECT_EQ(textAt(f, 28, 20), "SN-1001             ");
    EXPECT_EQ(f32At(f, 48), h.SpeedMin[0]);
    EXPECT_EQ(f32At(f, 84), h.SpeedMax[1]);
    EXPECT_EQ(i16At(f, 114), h.OneXLine[1]);
    EXPECT_EQ(i16At(f, 122), h.VersionMajor);
    EXPECT_EQ(i16At(f, 124), h.VersionMinor);
    EXPECT_EQ(i32At(f, 128), h.ConfigSlot);
    EXPECT_EQ(i32At(f, 132), h.TimePosition);
    EXPECT_EQ(i32At(f, 136), h.TimeBytes);
    EXPECT_EQ(i32At(f, 140), h.BlockNumber);
    EXPECT_EQ(i16At(f, 144), h.Milliseconds);
}

TEST_F(FrameLayoutTest, TimeSegmentTakesItsSamplesFromTheDisplayWaveform) {
    LiveResults& live = actions.live();
    // Each sample holds its own index, so a value read from the frame tells which place it came
    // from. The indexes stay far below the limit up to which float holds whole numbers exactly.
    for (std::size_t i = 0; i < live.DisplayTimeBlock.size(); ++i)
        live.DisplayTimeBlock[i] = static_cast<float>(i);
    const auto f = build(kMsgTimeSegment, 3, 2);
    EXPECT_EQ(i16At(f, 8), 3);
    EXPECT_EQ(i16At(f, 10), 2);
    // (3 - 1) * 2048 samples for the channels before and (2 - 1) * 512 for the segment before,
    // which gives 4608.
    const std::size_t first = 2 * 2048 + 512; // channel 3, sample 513
    EXPECT_EQ(f32At(f, 12), static_cast<float>(first));
    EXPECT_EQ(f32At(f, 12 + 4 * 511), static_cast<float>(first + 511));
    // The record has room for 513 floats but a segment fills 512, so the last one stays zero.
    EXPECT_EQ(f32At(f, 12 + 4 * 512), 0.0f) << "value 512";
    // Segment 5 of channel 8 would begin at 7 * 2048 + 4 * 512 = 16384, one past the last sample
    // of the whole buffer. It is built with zeros instead of being refused or read from beyond the
    // end.
    const auto beyond = build(kMsgTimeSegment, 8, 5); // samples 2049.. of a 2048 block
    EXPECT_EQ(f32At(beyond, 12), 0.0f);
}

// Flags travel as 16-bit values, -1 for on and 0 for off. The three switches turned on here read
// -1, and the one left alone reads 0.
TEST_F(FrameLayoutTest, SwitchClientRequestDioAndExportPathRecords) {
    st.gAcqOn = true;
    st.gRelaysOn = true;
    actions.continuousOn = true;
    auto f = build(kMsgSwitchStatus);
    EXPECT_EQ(i16At(f, 8), -1);
    EXPECT_EQ(i16At(f, 10), 0);
    EXPECT_EQ(i16At(f, 12), -1);
    EXPECT_EQ(i16At(f, 14), -1);
    for (std::size_t i = 16; i < 36; ++i)
        EXPECT_EQ(f[i], 0);

    st.connectedNodeDelay = 7;
    st.wantedChannels[3] = true;
    // Longer than the 16 bytes of its field, so the frame carries "a-rather-long-co", followed by
    // a 0 at 44.
    st.localComputerName = "a-rather-long-computer-name";
    f = build(kMsgClientRequest);
    EXPECT_EQ(i32At(f, 8), 7);
    EXPECT_EQ(i16At(f, 12), 0);
    // Channel c has its flag at 12 + 2 * (c - 1), so channel 3 is at 16.
    EXPECT_EQ(i16At(f, 16), -1) << "channel 3";
    EXPECT_EQ(textAt(f, 28, 16), "a-rather-long-co");
    EXPECT_EQ(f[44], 0);

    const DioConfig& d = st.limits.dio;
    f = build(kMsgDioConfig);
    EXPECT_EQ(i16At(f, 8), d.VersionStamp);
    EXPECT_EQ(i16At(f, 10), d.ComPort);
    EXPECT_EQ(i16At(f, 12), -1);
    EXPECT_EQ(i16At(f, 22), -1) << "NormallyClosed 2";
    EXPECT_EQ(f32At(f, 32), 2.5f);
    EXPECT_EQ(textAt(f, 44, 8), "12341234");
    EXPECT_EQ(textAt(f, 68, 8), "4 4 4 4 ");
    EXPECT_EQ(i16At(f, 78), 1);
    EXPECT_EQ(i16At(f, 90), 5);
    EXPECT_EQ(i16At(f, 92), 1);

    st.backupRequestPath = "C:\\backups\\Pump7";
    f = build(kMsgExportPath);
    EXPECT_EQ(textAt(f, 8, 16), "C:\\backups\\Pump7");
    // The path field is 255 bytes, 16 for this path and 239 spaces, and ends with the 0 at 263.
    EXPECT_EQ(textAt(f, 24, 239), std::string(239, ' '));
    EXPECT_EQ(f[263], 0);
}

// Control bytes go first and trailing spaces after them, so a 0 between two trailing spaces does
// not protect the one before it; leading spaces stay. 0xE9 must survive, which a comparison on
// signed char would get wrong because the value is negative there. The expected text is split
// after "\xE9" because the escape would otherwise take in the A as another hex digit.
TEST(ReceivedText, DropsBytesBelow32AndTrailingSpaces) {
    const struct {
        std::vector<uint8_t> bytes;
        std::string text;
    } cases[] = {
        {{'P', 'u', 'm', 'p', ' ', ' ', 0}, "Pump"},
        {{'a', 9, 'b', 13, 10, 'c', ' '}, "abc"},
        {{' ', 'x', ' ', 0, ' '}, " x"},
        {{0xE9, 'A', 31, 32},
         "\xE9"
         "A"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameReader::receivedText(c.bytes), c.text);
}

} // namespace
} // namespace varnek
