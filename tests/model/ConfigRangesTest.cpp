/*
 * Each test starts from settings that the checks accept, damages one value or a small group, and
 * compares the field named by the returned RangeCheck with the expected text. A RangeCheck that
 * tests false means the settings are acceptable; one that tests true carries the field and a
 * readable message. Whole configuration sets, limit tables and relay settings each go through
 * their own check function. The expected texts are compared exactly, so rewording a field name in
 * a check means changing the tables here as well.
 */
#include "model/ConfigRanges.h"

#include "model/ConfigDerivation.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace varnek {
namespace {

// NaN compares false with every number, so a check written only as "below the minimum or above the
// maximum" would let it pass. The NaN cases below fail if a check loses its handling of that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the table: change edits a fresh set and field is the exact name the check must
// report. The what text only labels a failure.
struct SetCase {
    const char* what;
    std::function<void(ConfigSet&)> change;
    const char* field; // empty: the set stays acceptable
};

// The table test below relies on this: if the template were refused by itself, the acceptable
// cases would fail too and a damaged case could name the wrong field.
TEST(ConfigRanges, TemplateSetIsAcceptable) {
    EXPECT_FALSE(checkConfigSetRanges(templateConfigSet()));
}

TEST(ConfigRanges, EveryImpossibleValueIsNamed) {
    // Many rows come in pairs that show where a rule stops. For example, analysis frequencies 10
    // and 20000 pass while 0.001 and 1e20 are refused, and a zero time change is refused until its
    // units are changed as well.
    const SetCase cases[] = {
        {"analysis frequency 1e300", [](ConfigSet& s) { s.acq.AnalysisFreq = 1e300; }, "AnalysisFreq"},
        {"analysis frequency 1e20", [](ConfigSet& s) { s.acq.AnalysisFreq = 1e20; }, "AnalysisFreq"},
        {"analysis frequency 0.001", [](ConfigSet& s) { s.acq.AnalysisFreq = 0.001; }, "AnalysisFreq"},
        {"analysis frequency NaN", [](ConfigSet& s) { s.acq.AnalysisFreq = kNaN; }, "AnalysisFreq"},
        {"analysis frequency 10", [](ConfigSet& s) { s.acq.AnalysisFreq = 10; }, ""},
        {"analysis frequency 20000", [](ConfigSet& s) { s.acq.AnalysisFreq = 20000; }, ""},
        {"averages 32767", [](ConfigSet& s) { s.acq.Averages = 32767; }, "Averages"},
        {"averages 0", [](ConfigSet& s) { s.acq.Averages = 0; }, "Averages"},
        {"averages 50", [](ConfigSet& s) { s.acq.Averages = 50; }, ""},
        {"block size 3000", [](ConfigSet& s) { s.acq.BlockSize = 3000; }, "BlockSize"},
        {"alarm log 5", [](ConfigSet& s) { s.acq.AlarmLogRecords = 5; }, "AlarmLogRecords"},
        {"alarm log 100000", [](ConfigSet& s) { s.acq.AlarmLogRecords = 100000; }, "AlarmLogRecords"},
        {"older alarm log as long as the history",
         [](ConfigSet& s) {
             // Both counts are set to the same 30518, so the row does not depend on the template's
             // history length and shows that an alarm log exactly as long as the history passes.
             s.acq.FifoRecords = 30518;
             s.acq.AlarmLogRecords = 30518;
         },
         ""},
        {"history of 0 records", [](ConfigSet& s) { s.acq.FifoRecords = 0; }, "FifoRecords"},
        {"partial copy of 5 records", [](ConfigSet& s) { s.acq.FifoRecords = 5; }, ""},
        {"time change 0 s", [](ConfigSet& s) { s.acq.DeltaTime = 0; }, "DeltaTime"},
        {"time change 0 with the trigger off",
         [](ConfigSet& s) {
             // The row above refuses this same zero with the template's units. With units 4 it
             // must pass, so the check has to read DeltaTimeUnits before it judges DeltaTime.
             s.acq.DeltaTime = 0;
             s.acq.DeltaTimeUnits = 4;
         },
         ""},
        {"speed change -1 rpm", [](ConfigSet& s) { s.acq.DeltaSpeed = -1; }, "DeltaSpeed"},
        {"speed change 0 with the trigger off",
         [](ConfigSet& s) {
             // The units value that lets a zero through is 3 for speed but 4 for time, so the two
             // checks cannot share one constant.
             s.acq.DeltaSpeed = 0;
             s.acq.DeltaSpeedUnits = 3;
         },
         ""},
        {"RPM range applies 7", [](ConfigSet& s) { s.acq.RpmRangeApplies = 7; }, "RpmRangeApplies"},
        {"continuous storage 3601 s", [](ConfigSet& s) { s.acq.ContStoreSeconds = 3601; },
         "ContStoreSeconds"},
        {"cutoff above any analysis frequency", [](ConfigSet& s) { s.acq.LowCutSingle = 20001; },
         "LowCutSingle"},
        {"negative speed range", [](ConfigSet& s) { s.acq.SpeedRangeLow = -1; }, "SpeedRangeLow"},
        {"sensitivity NaN", [](ConfigSet& s) { s.chan.EuPerVolt[3] = kNaN; }, "EuPerVolt of channel 3"},
        {"sensitivity 0", [](ConfigSet& s) { s.chan.EuPerVolt[3] = 0; }, "EuPerVolt of channel 3"},
        {"channel type Q", [](ConfigSet& s) { s.chan.ChannelType[2] = "Q"; }, "ChannelType of channel 2"},
        {"channel type lower case", [](ConfigSet& s) { s.chan.ChannelType[2] = "a"; }, ""},
        {"max below min", [](ConfigSet& s) { s.chan.RangeMax[2] = -1; }, "RangeMax of channel 2"},
        {"max equal to min", [](ConfigSet& s) { s.chan.RangeMax[2] = 0; }, "RangeMax of channel 2"},
        {"min NaN", [](ConfigSet& s) { s.chan.RangeMin[2] = kNaN; }, "RangeMin of channel 2"},
        {"angle 361", [](ConfigSet& s) { s.chan.Angle[4] = 361; }, "Angle of channel 4"},
        {"phase reference -1", [](ConfigSet& s) { s.chan.PhaseRef1x[4] = -1; }, "PhaseRef1x of channel 4"},
        {"full scale 0", [](ConfigSet& s) { s.chan.FullScaleVolts[1] = 0; }, "FullScaleVolts of channel 1"},
        {"half a pulse per revolution", [](ConfigSet& s) { s.chan.PulsesPerRev[8] = 0.5f; },
         "PulsesPerRev of channel 8"},
        {"tach pulses 0, counted as one", [](ConfigSet& s) { s.chan.PulsesPerRev[8] = 0; }, ""},
        {"probe pair 9", [](ConfigSet& s) { s.chan.ProbePair[1] = 9; }, "ProbePair of channel 1"},
        {"integration 3", [](ConfigSet& s) { s.chan.Integration[1] = 3; }, "Integration of channel 1"},
        {"overall change 0 % while on", [](ConfigSet& s) { s.chan.OverallChangePct[5] = 0; },
         "OverallChangePct of channel 5"},
        {"overall change 0 % while off",
         [](ConfigSet& s) {
             // A zero percentage counts as an error only while the channel's OverallChangeOn flag
             // is set. The row before leaves the flag as the template has it and is refused.
             s.chan.OverallChangePct[5] = 0;
             s.chan.OverallChangeOn[5] = false;
         },
         ""},
        {"older flags stored as -1",
         [](ConfigSet& s) {
             // The flags must not be limited to 0 and 1: a set holding -1 in either of these
             // fields still has to be accepted.
             s.chan.TrigDirection[8] = -1;
             s.chan.RotationDir[8] = -1;
         },
         ""},
        {"gap voltage outside a full scale lowered later", [](ConfigSet& s) { s.chan.FullScaleVolts[1] = 5; },
         ""},
        {"four tachs",
         [](ConfigSet& s) {
             // No single channel is at fault here, so the expected field is plain "ChannelType"
             // without a channel number. The pulses are set to 1 to keep the refusal about the
             // number of K channels and not about a pulse value.
             for (int c = 1; c <= 4; ++c) {
                 s.chan.ChannelType[c] = "K";
                 s.chan.PulsesPerRev[c] = 1;
             }
         },
         "ChannelType"},
    };
    for (const auto& c : cases) {
        // A new copy for each row keeps one row's damage from reaching the next.
        ConfigSet set = templateConfigSet();
        // Set before the row's own change, this gives the row that lowers the full scale of
        // channel 1 to 5 a gap voltage of -9 lying outside it, which must still pass. In the other
        // rows it is harmless background.
        set.chan.GapRefVolts[1] = -9;
        c.change(set);
        const RangeCheck bad = checkConfigSetRanges(set);
        if (std::string(c.field).empty()) {
            // The streamed text is evaluated only when the expectation fails, so bad->message is
            // read only when there is a result to read.
            EXPECT_FALSE(bad) << c.what << ": " << bad->message;
            continue;
        }
        // ASSERT leaves the test at once, which protects the reads of bad-> below. It also means
        // that the rows after a wrongly accepted one are not run.
        ASSERT_TRUE(bad) << c.what;
        EXPECT_EQ(bad->field, c.field) << c.what;
        // Messages have two forms: most may begin with the field name, but one about a channel may
        // begin with "channel ", as in "channel 2: Max -1 is not above Min 0" for the field
        // "RangeMax of channel 2".
        EXPECT_TRUE(bad->message.starts_with(bad->field) || bad->message.starts_with("channel "))
            << c.what << ": " << bad->message;
    }
}

// Pins the whole message, including both numbers printed without decimals. Min 0 comes from the
// template, which is also why the table above expects a Max of 0 to be refused: Max must be
// strictly greater.
TEST(ConfigRanges, MaxNotAboveMinNamesTheChannel) {
    ConfigSet set = templateConfigSet();
    set.chan.RangeMax[2] = -1;
    EXPECT_EQ(checkChannelConfigRanges(set.chan)->message, "channel 2: Max -1 is not above Min 0");
}

TEST(ConfigRanges, LimitTableValues) {
    // LimitTable::cell turns channel, band and tach into one array index, and the expected text
    // repeats those three numbers. A check that recovers them from the index wrongly would
    // therefore name the wrong cell.
    const std::pair<const char*, std::function<void(LimitTable&)>> cases[] = {
        {"BandMeasure of channel 1, band 5, tach 1",
         [](LimitTable& t) { t.BandMeasure[LimitTable::cell(1, 5, 1)] = 99; }},
        {"BandUnits of channel 2, band 6, tach 3",
         [](LimitTable& t) { t.BandUnits[LimitTable::cell(2, 6, 3)] = 2; }},
        {"BandLow of channel 1, band 7, tach 1",
         [](LimitTable& t) {
             t.BandLow[LimitTable::cell(1, 7, 1)] = std::numeric_limits<float>::quiet_NaN();
         }},
        {"BandHigh of channel 1, band 7, tach 1",
         [](LimitTable& t) { t.BandHigh[LimitTable::cell(1, 7, 1)] = -3; }},
        {"HI limit of channel 4, band 1, tach 2",
         [](LimitTable& t) { t.limit(4, 1, Hi, 2) = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& [field, damage] : cases) {
        LimitTable table;
        // The untouched table must pass first, so that the refusal after damage() can only come
        // from the one changed cell.
        EXPECT_FALSE(checkLimitTableRanges(table));
        damage(table);
        const RangeCheck bad = checkLimitTableRanges(table);
        ASSERT_TRUE(bad) << field;
        EXPECT_EQ(bad->field, field);
    }
}

// The levels are compared upwards and the first one below an earlier set level is named. A level
// of 0 counts as not set and is skipped: in 0.3, 0, 0.2, 0 the HI level 0.2 is measured against
// LO-LO 0.3, so HI is named and not LO. Equal neighbours such as 1 and 1 pass, and negative levels
// count as set.
TEST(ConfigRanges, SetLimitLevelsMustRiseFromLoLoToHiHi) {
    struct OrderCase {
        float loLo, lo, hi, hiHi;
        const char* field; // empty: in order
    };
    const OrderCase cases[] = {
        {0.1f, 0.2f, 0.15f, 0.12f, "HI limit of channel 3, band 2, tach 1"},
        {0.3f, 0.2f, 0.0f, 0.0f, "LO limit of channel 3, band 2, tach 1"},
        {0.0f, 0.0f, 0.5f, 0.4f, "HI-HI limit of channel 3, band 2, tach 1"},
        {0.3f, 0.0f, 0.2f, 0.0f, "HI limit of channel 3, band 2, tach 1"},
        {0.1f, 0.2f, 0.3f, 0.4f, ""},
        {0.0f, 0.2f, 0.0f, 0.4f, ""},
        {-2.0f, -1.0f, 1.0f, 1.0f, ""},
        {0.0f, 0.0f, 0.0f, 0.0f, ""},
    };
    for (const auto& c : cases) {
        LimitTable t;
        t.limit(3, 2, LoLo, 1) = c.loLo;
        t.limit(3, 2, Lo, 1) = c.lo;
        t.limit(3, 2, Hi, 1) = c.hi;
        t.limit(3, 2, HiHi, 1) = c.hiHi;
        // Looks at the four levels of one channel, band and tach only.
        const RangeCheck bad = checkLimitOrder(t, 3, 2, 1);
        if (std::string(c.field).empty()) {
            EXPECT_FALSE(bad) << bad->message;
        } else {
            ASSERT_TRUE(bad) << c.field;
            EXPECT_EQ(bad->field, c.field);
        }
    }
}

TEST(ConfigRanges, RelaySettings) {
    EXPECT_FALSE(checkDioConfigRanges(DioConfig{}));
    DioConfig model;
    model.RelayModel = 99;
    EXPECT_EQ(checkDioConfigRanges(model)->field, "RelayModel");
    DioConfig pulse;
    // Relay arrays count from 0 but the text counts from 1, so index 2 is reported as channel 3.
    // The channel arrays of a ConfigSet differ: there index 3 is channel 3.
    pulse.PulseSeconds[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(checkDioConfigRanges(pulse)->field, "PulseSeconds of relay channel 3");
    DioConfig action;
    action.InputAction[0] = 6;
    EXPECT_EQ(checkDioConfigRanges(action)->field, "InputAction of relay channel 1");
}

TEST(ConfigRanges, RelaySettingsFromAPeerAreThoseTheDialogCanMake) {
    DioConfig dialog;
    dialog.ComPort = 4;
    // Takes in the edges: 3600 seconds and 0 both pass, while 3600.5 is refused below.
    dialog.PulseSeconds = {0.1f, 1.0f, 3600.0f, 0.0f};
    EXPECT_FALSE(checkDioDialogRanges(dialog));
    const struct {
        int16_t port;
        float pulse;
        const char* field;
    } cases[] = {{-7, 1.0f, "ComPort"},
                 {0, 1.0f, "ComPort"},
                 {5, 1.0f, "ComPort"},
                 {1, 3600.5f, "PulseSeconds of relay channel 3"}};
    for (const auto& c : cases) {
        DioConfig d = dialog;
        d.ComPort = c.port;
        d.PulseSeconds[2] = c.pulse;
        ASSERT_TRUE(checkDioDialogRanges(d)) << c.port;
        EXPECT_EQ(checkDioDialogRanges(d)->field, c.field);
        EXPECT_NE(checkDioDialogRanges(d)->message.find(c.field), std::string::npos);
    }
    // The same kind of port that the dialog check refuses must pass the check for stored settings,
    // so the two functions cannot be merged into one.
    DioConfig stored = dialog;
    stored.ComPort = 7; // a port the station settings may name: a file keeps it
    EXPECT_FALSE(checkDioConfigRanges(stored));
}

} // namespace
} // namespace varnek
