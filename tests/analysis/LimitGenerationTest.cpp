// Limits and overall-change triggers generated from statistics, the multiplier rules of the options
// dialog, and storing the result as a new configuration set.

#include "analysis/LimitGeneration.h"

#include "AnalysisTestProject.h"
#include "analysis/LimitChangeSummary.h"
#include "analysis/LimitGenerationChoices.h"
#include "model/ConfigDerivation.h"
#include "storage/ConfigSlots.h"
#include "storage/LimitsFile.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

/// Channel 1: range 0..1 (full scale 10 V); channel 2: range 0..2; channel 3 unused.
Station limitStation() {
    // The configuration arrays count channels from 1, so element 0 is left alone. The minimum of
    // each range keeps its default.
    Station st;
    ChannelConfig& ch = st.gConfig.chan;
    for (int c = 1; c <= kChannels; ++c)
        ch.ChannelType[c] = c <= 2 ? "A" : "U";
    ch.RangeMax[1] = 1.0;
    ch.RangeMax[2] = 2.0;
    ch.FullScaleVolts[1] = ch.FullScaleVolts[2] = 10.0;
    st.gRefTach = 1;
    // With these multipliers the alert limits lie at the average plus and minus 2 deviations and
    // the danger limits at 4, which the expected numbers below are worked out from.
    st.gWarningSigmas = 2;
    st.gDangerSigmas = 4;
    // All bins are ticked so a case can use any of them; tests about ticking narrow this down
    // themselves.
    st.gLimitBinSelected.fill(true);
    return st;
}

// The statistics are stored by bin first and channel second, the reverse of the argument order.
// Swapping the indices would still compile and quietly fill another bin.
void setStats(BinStatistics& s, int channel, int bin, float average, float deviation) {
    s.StatAvg[static_cast<std::size_t>(bin)][static_cast<std::size_t>(channel)] = average;
    s.StatDev[static_cast<std::size_t>(bin)][static_cast<std::size_t>(channel)] = deviation;
}

// The order must match the Limits lists in the tests: danger high, alert high, alert low, danger
// low.
std::array<float, 4> limitsOf(const LimitTable& t, int channel, int bin, int tach = 1) {
    return {t.limit(channel, bin, HiHi, tach), t.limit(channel, bin, Hi, tach),
            t.limit(channel, bin, Lo, tach), t.limit(channel, bin, LoLo, tach)};
}

using Limits = std::array<float, 4>; // HI-HI, HI, LO, LO-LO

TEST(GenerateLimits, LimitsByTheRulesOfEachBin) {
    struct Case {
        const char* what;
        int channel, bin;
        float average, deviation;
        Limits expected;
    };
    // For phase, 2 % means 7.2 of 360 degrees. Deviation 1 gives an alert band of 4 degrees and no
    // limits; deviation 2 gives 8 degrees, and 1 - 4 = -3 wraps to 357. For the gap, -9 - 2 = -11
    // lies beyond the 10 V full scale and is dropped, while -10 is still allowed.
    const std::vector<Case> cases{
        {"inside the range", 2, 1, 1.0f, 0.1f, {1.4f, 1.2f, 0.8f, 0.6f}},
        {"danger above the range is dropped", 2, 3, 1.7f, 0.1f, {0.0f, 1.9f, 1.5f, 1.3f}},
        {"danger below the range is dropped", 2, 5, 0.3f, 0.1f, {0.7f, 0.5f, 0.1f, 0.0f}},
        {"phase wraps past 360", 1, 4, 350.0f, 10.0f, {30.0f, 10.0f, 330.0f, 310.0f}},
        {"phase wraps below 0", 1, 4, 5.0f, 10.0f, {45.0f, 25.0f, 345.0f, 325.0f}},
        {"phase swing above 180", 2, 4, 350.0f, 50.0f, {}},
        {"narrow phase band across 0 is within 2 %", 1, 4, 0.5f, 1.0f, {}},
        {"phase band across 0 just wider than 2 %", 1, 4, 1.0f, 2.0f, {9.0f, 5.0f, 357.0f, 353.0f}},
        {"alert band within 2 % of the range", 1, 1, 0.5f, 0.004f, {}},
        {"alert band just wider than 2 %", 1, 1, 0.5f, 0.01f, {0.54f, 0.52f, 0.48f, 0.46f}},
        {"no deviation", 1, 3, 0.5f, 0.0f, {}},
        {"DC gap uses the full scale", 1, 2, -9.0f, 0.5f, {-7.0f, -8.0f, -10.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        Station st = limitStation();
        // A fresh object for each case; the single bin set below is the one whose limits are
        // compared.
        BinStatistics stats;
        setStats(stats, c.channel, c.bin, c.average, c.deviation);
        const GeneratedLimits g = GenerateLimits(st, stats, 1.0f);
        const Limits got = limitsOf(g.limits, c.channel, c.bin);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], c.expected[i]) << c.what << ", level " << i + 1;
    }
}

// Reference tach 2 is used so that a mix-up with tach 1, the default of limitsOf, would show. The
// starting values 9, 7 and 6 differ, so each check tells which rule applied.
TEST(GenerateLimits, OnlyTheReferenceTachsTickedBinsChangeAndUnusedChannelsAreCleared) {
    Station st = limitStation();
    st.gRefTach = 2;
    st.gLimitBinSelected.fill(false);
    st.gLimitBinSelected[1] = true;
    for (int level = 1; level <= kLevels; ++level) {
        st.limits.table.limit(2, 3, level, 2) = 9.0f; // bin not ticked: typed by hand, kept
        st.limits.table.limit(3, 1, level, 2) = 9.0f; // unused channel: cleared
        st.limits.table.limit(2, 1, level, 1) = 7.0f; // another tach: kept
        st.limits.table.limit(1, 1, level, 2) = 6.0f; // ticked, no deviation: cleared
    }
    BinStatistics stats;
    // Channel 1 is left without statistics on purpose, to reach the case of a ticked bin with no
    // deviation. The deviation 0.125 is exact in binary, so 1 + 4 * 0.125 = 1.5 can be compared
    // with EXPECT_EQ.
    for (int c = 2; c <= 3; ++c)
        for (int b = 1; b <= kBins; ++b)
            setStats(stats, c, b, 1.0f, 0.125f);
    const GeneratedLimits g = GenerateLimits(st, stats, 1.0f);
    EXPECT_EQ(limitsOf(g.limits, 2, 1, 2), (Limits{1.5f, 1.25f, 0.75f, 0.5f}));
    EXPECT_EQ(limitsOf(g.limits, 2, 3, 2), (Limits{9.0f, 9.0f, 9.0f, 9.0f}));
    EXPECT_EQ(limitsOf(g.limits, 3, 1, 2), Limits{});
    EXPECT_EQ(limitsOf(g.limits, 2, 1, 1), (Limits{7.0f, 7.0f, 7.0f, 7.0f}));
    EXPECT_EQ(limitsOf(g.limits, 1, 1, 2), Limits{});
    EXPECT_EQ(st.limits.table.limit(1, 1, 1, 2), 6.0f) << "the station's limits are untouched";
    // Channel 3 has its limits cleared but gets no entry, because the list reports on used
    // channels. The entries run in channel order.
    ASSERT_EQ(g.ticked.size(), 2u) << "the ticked bin of each used channel";
    EXPECT_EQ(g.ticked[0].channel, 1);
    EXPECT_EQ(g.ticked[0].outcome, BinOutcome::NoDeviation);
    EXPECT_EQ(g.ticked[1].channel, 2);
    EXPECT_EQ(g.ticked[1].outcome, BinOutcome::NewLimits);
}

// Three ticked bins on two used channels make six results: channel 2 gets limits for all three,
// channel 1 for none, each for a different reason. The trigger count is separate, so channel 1 can
// have a new trigger without new limits.
TEST(GenerateLimits, TheQuestionSaysWhatWillChange) {
    Station st = limitStation();
    // Padded as names are stored; the message must show it without the trailing blanks.
    st.gConfig.chan.ChannelName[1] = "Motor DE    ";
    st.gBinName[1] = "Overall";
    st.gBinName[3] = "1x Amp";
    st.gBinName[4] = "1x Phase";
    st.gLimitBinSelected.fill(false);
    st.gLimitBinSelected[1] = st.gLimitBinSelected[3] = st.gLimitBinSelected[4] = true;
    st.gComputeOverallTrigger = true;
    BinStatistics stats;
    setStats(stats, 1, 1, 0.5f, 0.004f);  // alert band within 2 %
    setStats(stats, 1, 4, 350.0f, 50.0f); // phase swing above 180
    setStats(stats, 2, 1, 1.0f, 0.1f);
    setStats(stats, 2, 3, 1.0f, 0.1f);
    setStats(stats, 2, 4, 90.0f, 5.0f); // channel 1 bin 3 has no deviation
    const GeneratedLimits g = GenerateLimits(st, stats, 1.0f);
    EXPECT_EQ(saveNewLimitsQuestion(st, g),
              "New limits for 3 bins of tach 1; bins not ticked keep their limits.\r\n"
              "No limits for 3 ticked bins:\r\n"
              "Channel 1 (Motor DE), Overall: the alert band is within 2 % of the value range\r\n"
              "Channel 1 (Motor DE), 1x Amp: its values did not vary over the range\r\n"
              "Channel 1 (Motor DE), 1x Phase: the danger swing is wider than 180 degrees\r\n"
              "New overall-change triggers for 2 channels.\r\n\r\n"
              "Save New Limits?");

    // Many bins without limits are counted beyond the first few.
    st.gLimitBinSelected.fill(true);
    st.gComputeOverallTrigger = false;
    // Empty statistics leave no deviation in any bin: 2 used channels with 10 bins give 20 ticked
    // bins, of which the message lists 10 and counts the other 10.
    const std::string many = saveNewLimitsQuestion(st, GenerateLimits(st, BinStatistics{}, 1.0f));
    EXPECT_TRUE(many.starts_with("New limits for 0 bins of tach 1")) << many;
    EXPECT_NE(many.find("No limits for 20 ticked bins:"), std::string::npos) << many;
    EXPECT_NE(many.find("\r\nand 10 more\r\n\r\nSave New Limits?"), std::string::npos) << many;
}

// The last argument of GenerateLimits scales the trigger and is independent of the alert and
// danger multipliers. The starting value 3 is none of the computed results, so it marks a trigger
// that was left alone.
TEST(GenerateLimits, OverallChangeTriggersFromTheOverallDeviation) {
    Station st = limitStation();
    st.gConfig.chan.OverallChangePct[1] = 3.0f;
    st.gConfig.chan.OverallChangePct[2] = 3.0f;
    st.gConfig.chan.OverallChangePct[3] = 3.0f;
    BinStatistics stats;
    setStats(stats, 1, 1, 0.5f, 0.0004f); // 2 x 0.0004 <= 0.5 % of 1: the trigger becomes 10 %
    setStats(stats, 2, 1, 1.0f, 0.1f);    // span 2: 0.1 / 2 x 100 x sigmas
    setStats(stats, 3, 1, 1.0f, 0.1f);    // unused channel: untouched

    st.gComputeOverallTrigger = false;
    // With the option off the returned channels still carry the old trigger, so storing the result
    // changes no trigger by accident.
    EXPECT_EQ(GenerateLimits(st, stats, 2.0f).channels.OverallChangePct[2], 3.0f);

    st.gComputeOverallTrigger = true;
    // Both channels arrive at 10 by different routes: channel 1 through the replacement for a tiny
    // deviation, channel 2 through 0.1 / 2 * 100 * 2.
    const GeneratedLimits g = GenerateLimits(st, stats, 2.0f);
    EXPECT_FLOAT_EQ(g.channels.OverallChangePct[1], 10.0f);
    EXPECT_FLOAT_EQ(g.channels.OverallChangePct[2], 10.0f);
    // A multiplier of 1.5 gives 0.1 / 2 * 100 * 1.5 = 7.5, which proves that channel 2's value is
    // computed and not the fixed 10 %.
    EXPECT_FLOAT_EQ(GenerateLimits(st, stats, 1.5f).channels.OverallChangePct[2], 7.5f);
    EXPECT_EQ(g.channels.OverallChangePct[3], 3.0f);
}

// Warning stays at least 1 and danger above warning. A conflict is first settled by lowering the
// warning to danger - 1; if the warning would fall below 1, the pair becomes 1 and 2.
TEST(LimitGenerationChoices, MultiplierRules) {
    struct Case {
        const char* edit;
        int warning, danger; // before
        int value;
        int newWarning, newDanger;
        bool message;
    };
    const std::vector<Case> cases{
        {"danger", 2, 4, 1, 1, 2, true}, // danger 1 with warning 2: danger 2, warning 1
        {"danger", 2, 4, 2, 1, 2, true}, // equal to warning
        {"danger", 2, 4, 6, 2, 6, false},
        {"danger", 1, 4, 0, 1, 2, true},   // 0 becomes 1, not above warning 1
        {"warning", 2, 4, 4, 3, 4, true},  // warning reaches danger: danger - 1
        {"warning", 2, 4, 0, 1, 4, false}, // below 1 becomes 1
        {"warning", 2, 4, 3, 3, 4, false},
    };
    for (const auto& c : cases) {
        Station st;
        st.gWarningSigmas = static_cast<int16_t>(c.warning);
        st.gDangerSigmas = static_cast<int16_t>(c.danger);
        test::RecordingMessages messages;
        // Built after the station's multipliers are set. The edits are written straight to the
        // station, which is where the results are checked.
        LimitGenerationChoices choices(st);
        if (std::string(c.edit) == "danger")
            choices.setDanger(c.value, messages);
        else
            choices.setWarning(c.value, messages);
        const std::string where = std::string(c.edit) + " " + std::to_string(c.value);
        EXPECT_EQ(st.gWarningSigmas, c.newWarning) << where;
        EXPECT_EQ(st.gDangerSigmas, c.newDanger) << where;
        // Raising a warning of 0 to 1 is silent, as the pair stays in order. The message is for a
        // value that broke the order between the two.
        EXPECT_EQ(messages.entries.size(), c.message ? 1u : 0u) << where;
        if (c.message) {
            EXPECT_EQ(messages.texts()[0], "Danger Level Must be Greater than Warning level");
        }
    }
}

// Follows the dialog from opening to OK: captions, the initial tick on bin 1, the trigger box, and
// then what accept() leaves in the station.
TEST(LimitGenerationChoices, OpeningTriggerBoxAndOk) {
    Station st;
    st.gBinName = gaugeBinNames(1, 2000.0);
    st.gRefTach = 2;
    st.limits.table.bandName(1, 5, 2) = "Vane Pass";
    LimitGenerationChoices choices(st);
    EXPECT_EQ(choices.binCaption(1), "1. Overall");
    EXPECT_EQ(choices.binCaption(4), "4. 1x Phase");
    EXPECT_EQ(choices.binCaption(10), "10. 6th Order") << "the bin's name, as the bands show it";
    // All channels become used ones with the same band name under tach 2, the reference tach, so
    // the caption can take that name in place of the bin's own.
    for (int c = 1; c <= kChannels; ++c) {
        st.gConfig.chan.ChannelType[static_cast<std::size_t>(c)] = "A";
        st.limits.table.bandName(c, 5, 2) = "Vane Pass";
    }
    EXPECT_EQ(choices.binCaption(5), "5. Vane Pass") << "every channel's band 5 under the reference tach";
    for (int b = 1; b <= kBins; ++b)
        EXPECT_EQ(choices.binChecked(b), b == 1) << b;
    EXPECT_EQ(choices.triggerText(), "1.0");
    // The box stays disabled until the computation is switched on, although it already shows its
    // starting value.
    EXPECT_FALSE(choices.triggerBoxEnabled());
    choices.setComputeTrigger(true);
    EXPECT_TRUE(choices.triggerBoxEnabled());
    // The returned text is what the box should show after it is left: at most two decimals, at
    // least one, so "2.345" becomes "2.35" and "3" becomes "3.0".
    EXPECT_EQ(choices.triggerLeft("2.345"), "2.35");
    EXPECT_EQ(choices.triggerLeft("many"), "2.35") << "not a number: the value stays";
    EXPECT_EQ(choices.triggerLeft("3"), "3.0");
    choices.setBinChecked(4, true);
    // Returns the number typed last. The ticks are checked in the station after this call: bin 1
    // from the start, bin 4 added here, and bin 2 as one that must stay off.
    EXPECT_FLOAT_EQ(choices.accept(), 3.0f);
    EXPECT_TRUE(st.gLimitBinSelected[1] && st.gLimitBinSelected[4] && !st.gLimitBinSelected[2]);
    EXPECT_TRUE(st.gComputeOverallTrigger);
}

// Limits are checked in the file on disk as well as the channels in memory, so a result that
// reached just one of the two places fails.
TEST(StoreGeneratedLimits, YesStoresANewConfigurationSetWithTheLimitsNoChangesNothing) {
    test::TempDir dir;
    test::AnalysisProject p(dir);
    Station& st = p.st;
    // Holds copies of the station's channels and limits, so the edits below cannot reach the
    // station except through storing.
    GeneratedLimits g{st.gConfig.chan, st.limits.table};
    g.channels.OverallChangePct[1] = 12.5f;
    g.limits.limit(1, 1, Hi, 1) = 1.25f;
    // Taken before either answer: no must leave this slot current, and yes must move on to the
    // next one.
    const int32_t slot = st.header.CurrentConfig;

    p.messages.answer = false;
    EXPECT_FALSE(storeGeneratedLimits(*p.project, g, p.messages));
    EXPECT_EQ(p.messages.texts().back(), "Save New Limits?");
    EXPECT_EQ(st.header.CurrentConfig, slot);
    EXPECT_NE(st.gConfig.chan.OverallChangePct[1], 12.5f);
    EXPECT_EQ(readLimits(p.file(4)).limits.table.limit(1, 1, Hi, 1), 0.0f);

    p.messages.answer = true;
    EXPECT_TRUE(storeGeneratedLimits(*p.project, g, p.messages));
    EXPECT_EQ(st.header.CurrentConfig, slot + 1);
    EXPECT_EQ(st.gConfig.chan.OverallChangePct[1], 12.5f);
    // Read back from disk, because the station in memory would show the new trigger even if the
    // slot had not been written.
    EXPECT_EQ(readConfigSlot(p.base, slot + 1).chan.OverallChangePct[1], 12.5f);
    EXPECT_EQ(readConfigSlot(p.base, slot).chan.OverallChangePct[1], 5.0f)
        << "earlier records keep their set";
    EXPECT_EQ(readLimits(p.file(4)).limits.table.limit(1, 1, Hi, 1), 1.25f);
}

} // namespace
} // namespace varnek
