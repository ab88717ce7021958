/*
 * Checks the values worked out from a station's configuration: template settings, channel defaults
 * by type, probe pairs, the tach list, bin names, trigger thresholds, default bands and integrated
 * units. A typical test takes templateConfigSet(), changes a few fields, runs one derivation and
 * compares what it wrote. The derivations do not follow a change by themselves, so pairProbes,
 * InitTachs or DeriveTriggers must be called again after the types change. Channels, bins and
 * tachs count from 1, which leaves index 0 of the tables unused.
 */
#include "model/ConfigDerivation.h"

#include "model/Version.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varnek {
namespace {

// Sets the channel types 1..8 from a string of type letters, with the template defaults of each type.
void setTypes(ConfigSet& set, const std::string& types) {
    // The letter for channel 1 is at index 0, so the string needs a letter for each of the eight
    // channels.
    for (int c = 1; c <= kChannels; ++c)
        applyChannelTypeDefaults(set.chan, c, types[static_cast<std::size_t>(c - 1)]);
}

// ---------------------------------------------------------------------------------------------------
// Template configuration

TEST(TemplateConfigSet, AcquisitionSettings) {
    // The float settings are whole numbers, which a float holds exactly, so plain equality is
    // enough here.
    const AcqConfig a = templateConfigSet().acq;
    EXPECT_EQ(a.Averages, 1);
    EXPECT_EQ(a.BlockSize, 2048);
    EXPECT_EQ(a.AnalysisFreq, 2000.0);
    EXPECT_EQ(a.FftWindow, 1);
    EXPECT_EQ(a.DeltaSpeed, 100.0f);
    EXPECT_EQ(a.DeltaTime, 600.0f);
    EXPECT_EQ(a.FifoRecords, 100);
    EXPECT_EQ(a.ProbePairCount, 0);
    // The version is compared with the program's constants, so raising it does not break the test.
    EXPECT_EQ(a.VersionMajor, kVersionMajor);
    EXPECT_EQ(a.VersionMinorRev, kVersionMinorRev);
    EXPECT_EQ(a.DeltaTimeUnits, 0);
    EXPECT_EQ(a.DeltaSpeedUnits, 0);
    EXPECT_EQ(a.SizeMarker, 100);
    EXPECT_EQ(a.ConfigSlots, 100);
    EXPECT_EQ(a.AlarmLogRecords, 100);
    EXPECT_EQ(a.LegacyPreAlarm, 0);
    EXPECT_EQ(a.LegacyPostAlarm, 0);
    EXPECT_EQ(a.LowCutSingle, 5.0f);
    EXPECT_EQ(a.LowCutDouble, 15.0f);
    EXPECT_EQ(a.LowCutNone, 3.0f);
    EXPECT_EQ(a.SpeedRangeLow, 0.0f);
    EXPECT_EQ(a.SpeedRangeHigh, 5000.0f);
    EXPECT_EQ(a.RpmRangeApplies, 0);
    EXPECT_EQ(a.ContStoreSeconds, 10);
    EXPECT_EQ(a.LegacyMachineName, (std::array<uint8_t, 20>{}));
}

TEST(TemplateConfigSet, SevenAccelerometersAndATach) {
    const ChannelConfig ch = templateConfigSet().chan;
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(ch.ChannelType[c], "A");
        EXPECT_EQ(ch.ChannelName[c], "Acceleration " + std::to_string(c));
        EXPECT_EQ(ch.Units[c], "g's");
        EXPECT_EQ(ch.EuPerVolt[c], 10.0);
        EXPECT_EQ(ch.RangeMax[c], 2.0);
        EXPECT_EQ(ch.PulsesPerRev[c], 0.0f);
    }
    // Channel 8 is the only tach of the template, hence one pulse per revolution here and 0 on the
    // accelerometers. InitTachs finds it as tach 1.
    EXPECT_EQ(ch.ChannelType[8], "K");
    EXPECT_EQ(ch.ChannelName[8], "Tach Ref 8");
    EXPECT_EQ(ch.Units[8], "RPM");
    EXPECT_EQ(ch.EuPerVolt[8], 1.0);
    EXPECT_EQ(ch.RangeMax[8], 5000.0);
    EXPECT_EQ(ch.PulsesPerRev[8], 1.0f);
}

TEST(TemplateConfigSet, EveryChannelCarriesTheCommonDefaults) {
    const ChannelConfig ch = templateConfigSet().chan;
    // The loop includes the tach on channel 8: these values do not depend on the channel's type.
    for (int c = 1; c <= kChannels; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(ch.OffsetEU[c], 0.0f);
        EXPECT_EQ(ch.RangeMin[c], 0.0);
        EXPECT_EQ(ch.FullScaleVolts[c], 20.0);
        EXPECT_EQ(ch.TrigDirection[c], 0);
        EXPECT_EQ(ch.TrigVolts[c], -1.0);
        EXPECT_EQ(ch.ProbePair[c], 0);
        EXPECT_EQ(ch.RotationDir[c], 0);
        EXPECT_EQ(ch.Integration[c], 0);
        EXPECT_EQ(ch.IntegrationChain[c], 0);
        EXPECT_EQ(ch.OverallChangePct[c], 5.0f);
        EXPECT_TRUE(ch.OverallChangeOn[c]);
    }
}

TEST(TemplateConfigSet, ChannelZeroStaysEmpty) {
    // Row 0 exists only so that channel numbers can index the arrays directly. Even the defaults
    // shared by the other rows, such as 20 V full scale, must not be written there.
    const ChannelConfig ch = templateConfigSet().chan;
    EXPECT_EQ(ch.ChannelType[0], "");
    EXPECT_EQ(ch.ChannelName[0], "");
    EXPECT_EQ(ch.Units[0], "");
    EXPECT_EQ(ch.EuPerVolt[0], 0.0);
    EXPECT_EQ(ch.FullScaleVolts[0], 0.0);
    EXPECT_EQ(ch.TrigVolts[0], 0.0);
    EXPECT_FALSE(ch.OverallChangeOn[0]);
}

// Holds what differs from type to type; the values that all types share are written as constants
// in the test.
struct TypeDefaults {
    char type;
    const char* units;
    double euPerVolt;
    double rangeMax;
    double angle;
    double gapRefVolts;
    double bearingClearance;
    float pulsesPerRev;
};

class ChannelTypeDefaults : public ::testing::TestWithParam<TypeDefaults> {};

TEST_P(ChannelTypeDefaults, SetUnitsSensitivityAndRange) {
    const TypeDefaults& d = GetParam();
    ChannelConfig ch = templateConfigSet().chan;
    // Start from a changed row so that every default must actually be written.
    ch.OffsetEU[5] = 3.0f;
    ch.RangeMin[5] = -7.0;
    ch.Integration[5] = 2;
    ch.ProbePair[5] = 6;
    applyChannelTypeDefaults(ch, 5, d.type);

    EXPECT_EQ(ch.ChannelType[5], std::string(1, d.type));
    EXPECT_EQ(ch.Units[5], d.units);
    EXPECT_EQ(ch.EuPerVolt[5], d.euPerVolt);
    EXPECT_EQ(ch.RangeMax[5], d.rangeMax);
    EXPECT_EQ(ch.Angle[5], d.angle);
    EXPECT_EQ(ch.GapRefVolts[5], d.gapRefVolts);
    EXPECT_EQ(ch.BearingClearance[5], d.bearingClearance);
    EXPECT_EQ(ch.PulsesPerRev[5], d.pulsesPerRev);
    // The four fields changed above must be back at zero: giving a channel a type also drops its
    // earlier offset, range minimum, integration and probe pairing.
    EXPECT_EQ(ch.OffsetEU[5], 0.0f);
    EXPECT_EQ(ch.RangeMin[5], 0.0);
    EXPECT_EQ(ch.Integration[5], 0);
    EXPECT_EQ(ch.ProbePair[5], 0);
    EXPECT_EQ(ch.FullScaleVolts[5], 20.0);
    EXPECT_EQ(ch.TrigVolts[5], -1.0);
}

// X and Y probes sit at 45 and 315 degrees, a right angle apart, while Z has angle 0. The type
// letter serves as the name of each case, so a letter may appear only once.
INSTANTIATE_TEST_SUITE_P(PerType, ChannelTypeDefaults,
                         ::testing::Values(TypeDefaults{'A', "g's", 10.0, 2.0, 0.0, 0.0, 0.0, 0.0f},
                                           TypeDefaults{'V', "IPS", 10.0, 10.0, 0.0, 0.0, 0.0, 0.0f},
                                           TypeDefaults{'K', "RPM", 1.0, 5000.0, 0.0, 0.0, 0.0, 1.0f},
                                           TypeDefaults{'S', "deg F", 100.0, 400.0, 0.0, 0.0, 0.0, 0.0f},
                                           TypeDefaults{'M', "dB", 40.0, 100.0, 0.0, 0.0, 0.0, 0.0f},
                                           TypeDefaults{'X', "mils", 5.0, 5.0, 45.0, -9.0, 5.0, 0.0f},
                                           TypeDefaults{'Y', "mils", 5.0, 5.0, 315.0, -9.0, 5.0, 0.0f},
                                           TypeDefaults{'Z', "mils", 5.0, 5.0, 0.0, -9.0, 5.0, 0.0f}),
                         [](const auto& info) { return std::string(1, info.param.type); });

// Index 0 exists in the arrays, so the function has to refuse channel 0 by a check of its own.
TEST(ChannelTypeDefaults, RejectsChannelsOutsideOneToEight) {
    ChannelConfig ch;
    EXPECT_THROW(applyChannelTypeDefaults(ch, 0, 'A'), std::out_of_range);
    EXPECT_THROW(applyChannelTypeDefaults(ch, 9, 'A'), std::out_of_range);
}

TEST(PairProbes, PairsTheKthXWithTheKthYBothWays) {
    ConfigSet set = templateConfigSet();
    setTypes(set, "XYXAYYKZ");
    pairProbes(set);
    // The X channels are 1 and 3, the Y channels 2, 5 and 6. That pairs 1 with 2 and 3 with 5; the
    // third Y has no partner and stays 0, as do the types A, K and Z.
    const std::vector<int16_t> expected = {0, 2, 1, 5, 0, 3, 0, 0, 0};
    for (int c = 0; c <= kChannels; ++c)
        EXPECT_EQ(set.chan.ProbePair[c], expected[static_cast<std::size_t>(c)]) << "channel " << c;
    EXPECT_EQ(set.acq.ProbePairCount, 3); // larger of two X and three Y channels
}

TEST(PairProbes, ClearsAPairingLeftFromEarlierTypes) {
    ConfigSet set = templateConfigSet();
    setTypes(set, "XYAAAAAK");
    pairProbes(set);
    ASSERT_EQ(set.chan.ProbePair[1], 2);
    // The type is set directly because applyChannelTypeDefaults would clear the pairing itself,
    // and the test is about pairProbes doing it. Channel 1 loses its partner, yet the count stays
    // 1 as one X channel remains.
    set.chan.ChannelType[2] = "A";
    pairProbes(set);
    EXPECT_EQ(set.chan.ProbePair[1], 0);
    EXPECT_EQ(set.chan.ProbePair[2], 0);
    EXPECT_EQ(set.acq.ProbePairCount, 1);
}

// ---------------------------------------------------------------------------------------------------
// Tach list and gauge bin names

class DerivationTest : public ::testing::Test {
protected:
    void SetUp() override { st.gConfig = templateConfigSet(); }
    Station st;
};

TEST_F(DerivationTest, NoTachGivesHzBinNamesFromTheAnalysisFrequency) {
    setTypes(st.gConfig, "AAAAAAAA");
    st.gTachCount = 2; // left from an earlier configuration
    st.gTachChannel = {0, 3, 4, 0};
    InitTachs(st);
    EXPECT_EQ(st.gTachCount, 0);
    EXPECT_EQ(st.gTachChannel, (std::array<int16_t, 4>{}));
    // The first four names are fixed and the other six split 2000 Hz evenly: each band is 333.3 Hz
    // wide, so the second ends at 666.7 and shows 667.
    const std::array<std::string, 11> expected = {"",
                                                  "Overall",
                                                  "DC Gap V",
                                                  "1x Amplitude",
                                                  "1x Phase",
                                                  "0 - 333 Hz",
                                                  "333 - 667 Hz",
                                                  "667 - 1000 Hz",
                                                  "1000 - 1333 Hz",
                                                  "1333 - 1667 Hz",
                                                  "1667 - 2000 Hz"};
    EXPECT_EQ(st.gBinName, expected);
}

// Tachs are on channels 2, 4, 6 and 7. The list has room for three, so channel 7 is left out.
TEST_F(DerivationTest, AtMostThreeTachsInChannelOrder) {
    setTypes(st.gConfig, "AKAKVKKA");
    InitTachs(st);
    EXPECT_EQ(st.gTachCount, 3);
    EXPECT_EQ(st.gTachChannel, (std::array<int16_t, 4>{0, 2, 4, 6}));
    // With a tach the bands are named by orders. The list goes from 1/2 to the 2nd order because
    // bins 3 and 4 already show the 1x amplitude and phase.
    EXPECT_EQ(st.gBinName[5], "1/2 Order");
    EXPECT_EQ(st.gBinName[6], "2nd Order");
    EXPECT_EQ(st.gBinName[7], "3rd Order");
    EXPECT_EQ(st.gBinName[10], "6th Order");
}

TEST_F(DerivationTest, TachTypeLetterIsCaseInsensitive) {
    st.gConfig.chan.ChannelType[8] = "k";
    InitTachs(st);
    EXPECT_EQ(st.gTachCount, 1);
    EXPECT_EQ(st.gTachChannel[1], 8);
}

// InitTachs corrects the configuration itself, which ch refers to. Channel 3 is an accelerometer
// and is corrected too, so this is not limited to tach channels; zero stays zero.
TEST_F(DerivationTest, NegativeTriggerAndRotationDirectionsBecomeOne) {
    ChannelConfig& ch = st.gConfig.chan;
    ch.TrigDirection[8] = -1;
    ch.RotationDir[8] = -1;
    ch.TrigDirection[3] = -5;
    ch.RotationDir[2] = 0;
    InitTachs(st);
    EXPECT_EQ(ch.TrigDirection[8], 1);
    EXPECT_EQ(ch.RotationDir[8], 1);
    EXPECT_EQ(ch.TrigDirection[3], 1);
    EXPECT_EQ(ch.RotationDir[2], 0);
}

TEST(GaugeBinNames, NumbersAreRoundedToWholeHertz) {
    // The edges are rounded one by one: 1.667 gives 2, 3.333 gives 3, 6.667 gives 7 and 8.333
    // gives 8. Adjoining bands therefore show the same number at their common edge, though the
    // widths shown vary.
    const auto names = gaugeBinNames(0, 10.0); // bands 1.667 Hz wide
    EXPECT_EQ(names[5], "0 - 2 Hz");
    EXPECT_EQ(names[6], "2 - 3 Hz");
    EXPECT_EQ(names[9], "7 - 8 Hz");
    EXPECT_EQ(names[10], "8 - 10 Hz");
    EXPECT_EQ(gaugeBinNames(0, 20000.0)[10], "16667 - 20000 Hz");
}

TEST(ShownBandName, OwnNameElseTheBinsName) {
    Station st;
    // Channels 1 to 3 are in use and 4 to 8 are of type U, unused, which matters for the names
    // shared by all channels further down.
    setTypes(st.gConfig, "AAKUUUUU");
    st.gBinName = gaugeBinNames(1, 2000.0);
    // Trailing spaces are dropped when the name is shown, and a name made of spaces counts as
    // none, so channel 2 falls back to "2nd Order".
    st.limits.table.bandName(1, 5, 1) = "Vane Pass  ";
    st.limits.table.bandName(2, 6, 1) = "   ";
    struct Case {
        int channel, bin, tach;
        const char* shown;
    };
    // A name belongs to one tach: the one set for tach 1 does not show for tach 2. Channel 0, bin
    // 11 and tach 4 are out of range and give an empty text instead of an error.
    for (const Case& c : std::vector<Case>{{1, 5, 1, "Vane Pass"},
                                           {2, 5, 1, "1/2 Order"},
                                           {2, 6, 1, "2nd Order"},
                                           {1, 1, 1, "Overall"},
                                           {1, 5, 2, "1/2 Order"},
                                           {0, 5, 1, ""},
                                           {1, 11, 1, ""},
                                           {1, 5, 4, ""}}) {
        EXPECT_EQ(shownBandName(st, c.channel, c.bin, c.tach), c.shown)
            << c.channel << "," << c.bin << "," << c.tach;
    }
    EXPECT_EQ(st.limits.table.bandName(1, 5, 1), "Vane Pass  ") << "the stored text stays as it is";

    // Without a channel: the name every used channel shares, else the bin's name.
    EXPECT_EQ(shownBinName(st, 6, 1), "2nd Order");
    EXPECT_EQ(shownBinName(st, 5, 1), "1/2 Order") << "channel 1 and 2 disagree";
    // Channel 1 still holds the name with trailing spaces, so the comparison is made on the
    // trimmed names.
    st.limits.table.bandName(2, 5, 1) = "Vane Pass";
    st.limits.table.bandName(3, 5, 1) = "Vane Pass";
    EXPECT_EQ(shownBinName(st, 5, 1), "Vane Pass") << "unused channels do not count";
    EXPECT_EQ(shownBinName(st, 5, 2), "1/2 Order");
}

// ---------------------------------------------------------------------------------------------------
// Storage-trigger thresholds

struct TimeCase {
    int16_t units;
    float seconds;
};
class DeltaTimeUnits : public ::testing::TestWithParam<TimeCase> {};

TEST_P(DeltaTimeUnits, ConvertToSeconds) {
    Station st;
    st.gConfig = templateConfigSet();
    st.gConfig.acq.DeltaTime = 2.5f;
    st.gConfig.acq.DeltaTimeUnits = GetParam().units;
    DeriveTriggers(st);
    EXPECT_FLOAT_EQ(st.gDeltaTimeSecs, GetParam().seconds);
}

// 2.5 minutes are 150 s, 2.5 hours 9000 s and 2.5 days 216000 s. Unit 4 is none of these and
// leaves the number as seconds.
INSTANTIATE_TEST_SUITE_P(SecMinHrDayNone, DeltaTimeUnits,
                         ::testing::Values(TimeCase{0, 2.5f}, TimeCase{1, 150.0f}, TimeCase{2, 9000.0f},
                                           TimeCase{3, 216000.0f}, TimeCase{4, 2.5f}));

struct SpeedCase {
    int16_t units;
    float rpm;
};
class DeltaSpeedUnits : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(DeltaSpeedUnits, ConvertToRpm) {
    Station st;
    st.gConfig = templateConfigSet();
    st.gConfig.acq.DeltaSpeed = 1.5f;
    st.gConfig.acq.DeltaSpeedUnits = GetParam().units;
    DeriveTriggers(st);
    EXPECT_FLOAT_EQ(st.gDeltaSpeedRpm, GetParam().rpm);
}

// 1.5 Hz is 90 rpm and 1.5 thousand rpm is 1500. Unit 3 leaves the number as rpm.
INSTANTIATE_TEST_SUITE_P(RpmHzKcpmNone, DeltaSpeedUnits,
                         ::testing::Values(SpeedCase{0, 1.5f}, SpeedCase{1, 90.0f}, SpeedCase{2, 1500.0f},
                                           SpeedCase{3, 1.5f}));

TEST_F(DerivationTest, FirstVibrationChannelSkipsStaticUnusedAndTach) {
    // S, K and U on channels 1 to 3 are passed over, so channel 4 is the first that counts.
    setTypes(st.gConfig, "SKUMAAAA");
    DeriveTriggers(st);
    EXPECT_EQ(st.gFirstVibChannel, 4);

    // Only static, tach and unused channels are left, and 0 means that there is no vibration
    // channel.
    setTypes(st.gConfig, "SKUSUKSU");
    st.gConfig.chan.ChannelType[6] = ""; // an empty type counts as unused
    DeriveTriggers(st);
    EXPECT_EQ(st.gFirstVibChannel, 0);
}

// The numbers fit a span in minutes and a sample rate of 2.56 times the analysis frequency: 2 x 60
// x 5120 / 2048 = 300. The result is rounded to the nearest block, so a short span can give 0. A
// block size of 0 must give 0 and not reach the division.
TEST(TrendBlocks, BlocksInTheTrendSpanRounded) {
    EXPECT_EQ(trendBlocks(2, 2000.0, 2048), 300);
    EXPECT_EQ(trendBlocks(480, 20000.0, 512), 2880000);
    EXPECT_EQ(trendBlocks(3, 10.0, 8192), 1); // 0.5625
    EXPECT_EQ(trendBlocks(1, 10.0, 8192), 0); // 0.1875
    EXPECT_EQ(trendBlocks(2, 2000.0, 0), 0);  // damaged block size
}

// ---------------------------------------------------------------------------------------------------
// Default bands

class DefaultBands : public ::testing::Test {
protected:
    // Shortens the index into the flat band arrays; the order is channel, bin, tach.
    static std::size_t at(int c, int b, int t) { return LimitTable::cell(c, b, t); }
    LimitTable table;
};

TEST_F(DefaultBands, WithoutTachEveryCellGetsSixHzBands) {
    SetDefaultBands(table, 0, 2000.0);
    // ASSERT ends the test at the first wrong cell; otherwise one mistake could print a message
    // for each of the 240 cells.
    for (int t = 1; t <= 3; ++t)
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b) {
                ASSERT_TRUE(table.BandDefined[at(c, b, t)]) << c << "," << b << "," << t;
                ASSERT_EQ(table.BandUnits[at(c, b, t)], 1);
                ASSERT_EQ(table.BandMeasure[at(c, b, t)], 0);
            }
    // Bin b runs from (b - 5) to (b - 4) sixths of the analysis frequency: bin 7 covers 666.7 to
    // 1000 Hz. The last band must end exactly at 2000 Hz.
    EXPECT_FLOAT_EQ(table.BandLow[at(1, 5, 1)], 0.0f);
    EXPECT_FLOAT_EQ(table.BandHigh[at(1, 5, 1)], 2000.0f / 6);
    EXPECT_FLOAT_EQ(table.BandLow[at(8, 7, 3)], 2 * 2000.0f / 6);
    EXPECT_FLOAT_EQ(table.BandHigh[at(8, 7, 3)], 3 * 2000.0f / 6);
    EXPECT_FLOAT_EQ(table.BandLow[at(4, 10, 2)], 5 * 2000.0f / 6);
    EXPECT_FLOAT_EQ(table.BandHigh[at(4, 10, 2)], 2000.0f);
    EXPECT_EQ(table.BandHigh[at(1, 4, 1)], 0.0f); // bins 1..4 carry no edges
}

TEST_F(DefaultBands, WithTachsBandsAreOrders) {
    SetDefaultBands(table, 1, 2000.0);
    // The half order gets 0.1 to either side, and orders 2 to 6 get 0.2. Entry 0 belongs to bin 5,
    // hence the b - 5 below.
    const std::array<std::pair<float, float>, 6> orders = {std::pair{0.4f, 0.6f}, std::pair{1.8f, 2.2f},
                                                           std::pair{2.8f, 3.2f}, std::pair{3.8f, 4.2f},
                                                           std::pair{4.8f, 5.2f}, std::pair{5.8f, 6.2f}};
    for (int b = 5; b <= kBins; ++b) {
        SCOPED_TRACE("band " + std::to_string(b));
        // Tach 2 is read although the count is 1: the cell of a tach beyond the count is filled as
        // well.
        const std::size_t i = at(6, b, 2);
        EXPECT_FLOAT_EQ(table.BandLow[i], orders[static_cast<std::size_t>(b - 5)].first);
        EXPECT_FLOAT_EQ(table.BandHigh[i], orders[static_cast<std::size_t>(b - 5)].second);
        EXPECT_EQ(table.BandUnits[i], 0);
        EXPECT_TRUE(table.BandDefined[i]);
    }
}

// Each check sets another one of the three indices to 0.
TEST_F(DefaultBands, UnusedChannelBandAndTachZeroAreLeftAlone) {
    SetDefaultBands(table, 0, 2000.0);
    EXPECT_FALSE(table.BandDefined[at(0, 5, 1)]);
    EXPECT_FALSE(table.BandDefined[at(1, 0, 1)]);
    EXPECT_FALSE(table.BandDefined[at(1, 5, 0)]);
}

// A cell as it stands before the call, and whether its edges should outlast it.
struct BandCellCase {
    const char* name;
    int tachCount;
    bool defined;
    int16_t units;
    bool keepsEdges;
};

class DefinedBandCell : public ::testing::TestWithParam<BandCellCase> {};

TEST_P(DefinedBandCell, KeepsOrResetsItsEdges) {
    const BandCellCase& k = GetParam();
    LimitTable table;
    const std::size_t i = LimitTable::cell(3, 6, 1);
    table.BandDefined[i] = k.defined;
    table.BandUnits[i] = k.units;
    // The measure and the edges 11 and 22 differ from the defaults for this bin, so a kept cell
    // can be told from a reset one.
    table.BandMeasure[i] = 1;
    table.BandLow[i] = 11.0f;
    table.BandHigh[i] = 22.0f;
    // At 600 Hz each band is 100 Hz wide, so a reset bin 6 becomes 100 to 200 Hz, or 1.8 to 2.2
    // orders with a tach.
    SetDefaultBands(table, k.tachCount, 600.0);

    EXPECT_TRUE(table.BandDefined[i]);
    if (k.keepsEdges) {
        EXPECT_EQ(table.BandLow[i], 11.0f);
        EXPECT_EQ(table.BandHigh[i], 22.0f);
        EXPECT_EQ(table.BandUnits[i], k.units);
        EXPECT_EQ(table.BandMeasure[i], 1);
    } else {
        const bool orders = k.tachCount > 0;
        EXPECT_EQ(table.BandLow[i], orders ? 1.8f : 100.0f);
        EXPECT_EQ(table.BandHigh[i], orders ? 2.2f : 200.0f);
        EXPECT_EQ(table.BandUnits[i], orders ? 0 : 1);
        EXPECT_EQ(table.BandMeasure[i], 0);
    }
}

// A defined cell loses its edges in one case only: it is in orders and there is no tach to relate
// them to. A band in Hz is kept with or without a tach, and an undefined cell takes the defaults.
INSTANTIATE_TEST_SUITE_P(Cells, DefinedBandCell,
                         ::testing::Values(BandCellCase{"DefinedOrdersWithTach", 2, true, 0, true},
                                           BandCellCase{"DefinedHzWithTach", 2, true, 1, true},
                                           BandCellCase{"DefinedHzWithoutTach", 0, true, 1, true},
                                           BandCellCase{"DefinedOrdersWithoutTachResetToHz", 0, true, 0,
                                                        false},
                                           BandCellCase{"UndefinedWithTach", 1, false, 1, false},
                                           BandCellCase{"UndefinedWithoutTach", 0, false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------
// Integrated units

struct UnitsCase {
    const char* name;
    char type;
    // Number of integrations: 0 for none, 1 for single, 2 for double.
    int16_t integration;
    // Index into kUnitChain, which has the entries 0 to 4.
    int16_t chain;
    // Modes 0 to 2 name the integrated unit; 3 and 4 leave the channel's unit as it is.
    int mode;
    const char* units;
    const char* expected;
};

class IntegratedUnitsTable : public ::testing::TestWithParam<UnitsCase> {};

// The last argument supplies the unit only when the channel's own is empty, which is not so in any
// of these cases.
TEST_P(IntegratedUnitsTable, NamesTheUnitReached) {
    const UnitsCase& k = GetParam();
    ConfigSet set = templateConfigSet();
    set.chan.ChannelType[2] = std::string(1, k.type);
    set.chan.Units[2] = k.units;
    set.chan.Integration[2] = k.integration;
    set.chan.IntegrationChain[2] = k.chain;
    EXPECT_EQ(IntegratedUnits(set, 2, k.mode, templateConfigSet()), k.expected);
}

// Each integration moves one step along the chain, and the tildes count the steps:
// "g's->ips->mils" gives "ips~" after one and "mils ~~" after two. A velocity channel starts at
// the middle unit, so it reaches displacement in one step and stops there even when set to double.
// Probes and tachs are not integrated, and chain 9 does not exist, so these keep their units.
INSTANTIATE_TEST_SUITE_P(Chains, IntegratedUnitsTable,
                         ::testing::Values(UnitsCase{"AccelNone", 'A', 0, 0, 0, "g's", "g's"},
                                           UnitsCase{"AccelSingleChain0", 'A', 1, 0, 0, "g's", "ips~"},
                                           UnitsCase{"AccelDoubleChain0", 'A', 2, 0, 0, "g's", "mils ~~"},
                                           UnitsCase{"AccelDoubleChain1", 'A', 2, 1, 1, "g's", "in   ~~"},
                                           UnitsCase{"AccelSingleChain2", 'A', 1, 2, 0, "g's", "mmps~"},
                                           UnitsCase{"AccelDoubleChain2", 'A', 2, 2, 2, "g's", "micr~~"},
                                           UnitsCase{"AccelSingleChain4", 'A', 1, 4, 0, "mps^2", "mmps~"},
                                           UnitsCase{"AccelDoubleChain4", 'A', 2, 4, 0, "mps^2", "mm~~"},
                                           UnitsCase{"VelocitySingleChain0", 'V', 1, 0, 0, "IPS", "mils ~"},
                                           UnitsCase{"VelocitySingleChain3", 'V', 1, 3, 0, "mmps", "mm  ~"},
                                           UnitsCase{"VelocityDoubleShowsDisplacement", 'V', 2, 0, 0, "IPS",
                                                     "mils ~"},
                                           UnitsCase{"ProbeSingleKeepsUnits", 'X', 1, 0, 0, "mils", "mils"},
                                           UnitsCase{"TachKeepsUnits", 'K', 2, 0, 0, "RPM", "RPM"},
                                           UnitsCase{"PlotMode3KeepsUnits", 'A', 2, 0, 3, "g's", "g's"},
                                           UnitsCase{"PlotMode4KeepsUnits", 'A', 1, 2, 4, "m/s^2", "m/s^2"},
                                           UnitsCase{"DamagedChainKeepsUnits", 'A', 1, 9, 0, "g's", "g's"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fallback applies in mode 3 as well as in mode 0.
TEST(IntegratedUnits, EmptyUnitsFallBackToTheLiveConfiguration) {
    ConfigSet stored = templateConfigSet();
    ConfigSet live = templateConfigSet();
    stored.chan.Units[3] = "";
    live.chan.Units[3] = "m/s^2";
    EXPECT_EQ(IntegratedUnits(stored, 3, 0, live), "m/s^2");
    EXPECT_EQ(IntegratedUnits(stored, 3, 3, live), "m/s^2");
    // An integrated channel is named from its chain, whatever the fallback says.
    stored.chan.Integration[3] = 1;
    EXPECT_EQ(IntegratedUnits(stored, 3, 0, live), "ips~");
}

TEST(IntegratedUnits, RejectsChannelsOutsideOneToEight) {
    const ConfigSet set = templateConfigSet();
    EXPECT_THROW(IntegratedUnits(set, 0, 0, set), std::out_of_range);
    EXPECT_THROW(IntegratedUnits(set, 9, 0, set), std::out_of_range);
}

// The chains have one fixed width, so a shorter text is padded, as the trailing space of the first
// one shows. A new chain needs the same padding.
TEST(UnitChain, FiveChainsOfFifteenCharacters) {
    for (const auto& chain : kUnitChain)
        EXPECT_EQ(chain.size(), 15u) << chain;
    EXPECT_EQ(kUnitChain[0], "g's->ips->mils ");
    EXPECT_EQ(kUnitChain[4], "mps^2->mmps->mm");
}

} // namespace
} // namespace varnek
