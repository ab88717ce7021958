/*
 * Checks how typed text becomes a display preference: each box is parsed and held to its range,
 * and an accepted value goes into the preferences while a refused one leaves them untouched and
 * gives the box's message. The ranges are fixed except for the records kept around an alarm, which
 * are bounded by the FIFO record count passed in. Further tests pin where plot colours, angles and
 * the waterfall count lie in the PlotSettings words, and how a machine name is cut and shown.
 */
#include "config/DisplayPrefRules.h"

#include "config/DisplayPrefFields.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

// The value is compared only when the text is accepted; refused cases carry 0 as a filler.
struct BoxCase {
    DisplayPrefBox box;
    const char* text;
    bool accepted;
    int value;
};

// Gives the full message expected for a box, line breaks included. The ends named in it are
// themselves accepted: 2 and 480 pass for the trend time although the text writes them with a
// less-than sign. The default branch serves PostAlarmRecords.
std::string messageOf(DisplayPrefBox box) {
    switch (box) {
    case DisplayPrefBox::TrendMinutes:
        return "Invalid Realtime Trend Value.\r\n(2 < Value < 480)";
    case DisplayPrefBox::WaterfallRecords:
        return "Invalid Waterfall Buffer Value.\r\n(10 < Value < 200)";
    case DisplayPrefBox::Longitude:
        return "Invalid Longitude Angle Value.\r\n(0 < Value < 60)";
    case DisplayPrefBox::Latitude:
        return "Invalid Latitude Angle Value.\r\n(0 < Value < 75)";
    case DisplayPrefBox::PreAlarmRecords:
        return "Invalid Value Entered \r\n1 < Pre Alarm Event Records < 10% of FIFO File";
    default:
        return "Invalid Value Entered \r\n1 < Post Alarm Event Records < 10% of FIFO File";
    }
}

class DisplayPrefBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DisplayPrefBoxes, AcceptTheEndsAndRejectJustBeyond) {
    const BoxCase& t = GetParam();
    DisplayPrefs prefs;
    const DisplayPrefs before = prefs;
    // A FIFO of 100 records allows 1 to 10 alarm records; the other boxes do not depend on it.
    const EditResult r = enterDisplayPrefBox(prefs, t.box, t.text, 100);
    ASSERT_EQ(r.accepted(), t.accepted);
    if (!t.accepted) {
        EXPECT_EQ(r.message(), messageOf(t.box));
        // Comparing the whole record shows that a refused entry changes neither its own field nor
        // a neighbouring one.
        EXPECT_EQ(prefs, before);
        return;
    }
    // Reads the value back through the text shown in the box, so entering and showing are tested
    // against each other.
    EXPECT_EQ(displayPrefBoxText(prefs, t.box), std::to_string(t.value));
}

using B = DisplayPrefBox;
// Each box has both ends of its range and the whole number just beyond each. Two fractions show
// the rounding: 1.5 is accepted and becomes 2, the lowest trend time, while 480.5 is refused. A
// word in place of a number is refused like a value out of range.
INSTANTIATE_TEST_SUITE_P(
    EveryBox, DisplayPrefBoxes,
    ::testing::Values(
        BoxCase{B::TrendMinutes, "2", true, 2}, BoxCase{B::TrendMinutes, "480", true, 480},
        BoxCase{B::TrendMinutes, "1", false, 0}, BoxCase{B::TrendMinutes, "481", false, 0},
        BoxCase{B::TrendMinutes, "1.5", true, 2}, BoxCase{B::TrendMinutes, "480.5", false, 0},
        BoxCase{B::WaterfallRecords, "10", true, 10}, BoxCase{B::WaterfallRecords, "200", true, 200},
        BoxCase{B::WaterfallRecords, "9", false, 0}, BoxCase{B::WaterfallRecords, "201", false, 0},
        BoxCase{B::Longitude, "0", true, 0}, BoxCase{B::Longitude, "60", true, 60},
        BoxCase{B::Longitude, "-1", false, 0}, BoxCase{B::Longitude, "61", false, 0},
        BoxCase{B::Latitude, "0", true, 0}, BoxCase{B::Latitude, "75", true, 75},
        BoxCase{B::Latitude, "-1", false, 0}, BoxCase{B::Latitude, "76", false, 0},
        BoxCase{B::Latitude, "steep", false, 0},
        // FifoRecords 100: one to ten records around an alarm.
        BoxCase{B::PreAlarmRecords, "1", true, 1}, BoxCase{B::PreAlarmRecords, "10", true, 10},
        BoxCase{B::PreAlarmRecords, "0", false, 0}, BoxCase{B::PreAlarmRecords, "11", false, 0},
        BoxCase{B::PostAlarmRecords, "1", true, 1}, BoxCase{B::PostAlarmRecords, "10", true, 10},
        BoxCase{B::PostAlarmRecords, "0", false, 0}, BoxCase{B::PostAlarmRecords, "11", false, 0}));

// The box shows 1,000 with a comma, so the parser has to take the comma back. Otherwise leaving an
// untouched box would be refused.
TEST(DisplayPrefBoxes, AlarmRecordsShowAndAcceptThousandsSeparators) {
    DisplayPrefs prefs;
    prefs.PreAlarmRecords = 1000;
    const std::string shown = displayPrefBoxText(prefs, DisplayPrefBox::PreAlarmRecords);
    EXPECT_EQ(shown, "1,000");
    // Leaving the box unchanged keeps the value (FifoRecords 10000 allows up to 1000).
    ASSERT_TRUE(enterDisplayPrefBox(prefs, DisplayPrefBox::PreAlarmRecords, shown, 10000).accepted());
    EXPECT_EQ(prefs.PreAlarmRecords, 1000);
    // 10000 / 10 = 1000 is the most allowed, so 1,001 is one too many. This also shows that the
    // digits after the comma are counted.
    EXPECT_FALSE(enterDisplayPrefBox(prefs, DisplayPrefBox::PreAlarmRecords, "1,001", 10000).accepted());
}

// Uses the check alone, which needs no preferences and stores nothing.
TEST(DisplayPrefBoxes, AlarmRecordsLimitIsATenthOfTheFifo) {
    // 15 records: 1.5 allowed, so only 1.
    EXPECT_TRUE(checkDisplayPrefBox(DisplayPrefBox::PostAlarmRecords, "1", 15).accepted());
    EXPECT_FALSE(checkDisplayPrefBox(DisplayPrefBox::PostAlarmRecords, "2", 15).accepted());
    // Fewer than ten records leave no accepted count at all.
    EXPECT_FALSE(checkDisplayPrefBox(DisplayPrefBox::PostAlarmRecords, "1", 9).accepted());
}

TEST(DisplayPrefBoxes, AnglesAreStoredAsSinglesInThePlotSettings) {
    DisplayPrefs prefs;
    ASSERT_TRUE(enterDisplayPrefBox(prefs, DisplayPrefBox::Latitude, "30", 100).accepted());
    ASSERT_TRUE(enterDisplayPrefBox(prefs, DisplayPrefBox::Longitude, "20", 100).accepted());
    // Stored as a plain integer, unlike the two angles, although all three share the same array of
    // words.
    ASSERT_TRUE(enterDisplayPrefBox(prefs, DisplayPrefBox::WaterfallRecords, "150", 100).accepted());
    EXPECT_EQ(waterfallLatitude(prefs), 30.0f);
    EXPECT_EQ(waterfallLongitude(prefs), 20.0f);
    // The bits of a single: 30 = 1.875 x 2^4 gives 0x41F00000, and 20 = 1.25 x 2^4 gives
    // 0x41A00000. These positions and encodings are what the stored record holds, so changing them
    // would misread existing projects.
    EXPECT_EQ(prefs.PlotSettings[6], 0x41F00000u); // 30.0f, seventh word
    EXPECT_EQ(prefs.PlotSettings[7], 0x41A00000u); // 20.0f, eighth word
    EXPECT_EQ(prefs.PlotSettings[8], 150u);        // ninth word
}

// The words are unsigned while colours are passed as int32_t. The background has its high bit set
// and is therefore negative, which shows that the conversion keeps all 32 bits both ways.
TEST(DisplayPrefFields, PlotColoursAreTheFirstThreeWords) {
    DisplayPrefs prefs;
    setPlotColor(prefs, PlotColor::Border, 0x123456);
    setPlotColor(prefs, PlotColor::Background, static_cast<int32_t>(0x80000018u));
    setPlotColor(prefs, PlotColor::Grid, 0xFFFF00);
    EXPECT_EQ(prefs.PlotSettings[0], 0x123456u);
    EXPECT_EQ(prefs.PlotSettings[1], 0x80000018u);
    EXPECT_EQ(plotColor(prefs, PlotColor::Background), static_cast<int32_t>(0x80000018u));
    EXPECT_EQ(plotColor(prefs, PlotColor::Grid), 0xFFFF00);
}

TEST(MachineName, CutToTwentyCharacters) {
    // "Boiler Feed Pump No." is exactly 20 characters long, so the cut falls right after the full
    // stop.
    EXPECT_EQ(cutMachineName("Boiler Feed Pump No. 3 East"), "Boiler Feed Pump No.");
    EXPECT_EQ(cutMachineName("Fan 2"), "Fan 2");
    DisplayPrefs prefs;
    // A stored name may be padded with spaces; they are dropped when the name is shown.
    prefs.MachineName = "Fan 2               ";
    EXPECT_EQ(shownMachineName(prefs), "Fan 2");
}

} // namespace
} // namespace varnek
