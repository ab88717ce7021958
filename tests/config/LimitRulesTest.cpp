/*
 * Covers the limit editor from single cells up to whole channels, together with the alarm-log size
 * entry. A typed limit is first held against bounds taken from the channel configuration, band by
 * band, and then stored under the current channel, band and tach at the level its column stands
 * for. The order of the four levels in a row is judged separately, so a row may be out of order
 * while it is being typed. The editor works on its own copy of the limits and keeps its selection
 * between calls, so the select calls must come before the commit, paste or zero calls they steer.
 */
#include "config/LimitRules.h"

#include "config/ChannelRules.h"
#include "config/LimitEditorState.h"
#include "model/ConfigDerivation.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

// One letter per channel: the first character sets channel 1, the eighth channel 8. The string
// must hold kChannels characters, since the loop reads that many without checking its length.
ChannelConfig channelsOf(const std::string& types) {
    ChannelConfig chan = templateConfigSet().chan;
    for (int c = 1; c <= kChannels; ++c)
        setChannelTypeDefaults(chan, c, types[static_cast<std::size_t>(c - 1)]);
    return chan;
}

// ---------------------------------------------------------------------------------------------------
// Cell bounds

struct LimitCase {
    int band;
    const char* text;
    bool accepted;
    // Compared only for refused entries, so accepted rows leave it empty.
    const char* message;
};

class LimitCellBounds : public ::testing::TestWithParam<LimitCase> {};

TEST_P(LimitCellBounds, ByBand) {
    const LimitCase& t = GetParam();
    // Channel 1 gets three clearly different spans, so a wrong choice of bounds shows: band 2 runs
    // to plus and minus the full-scale volts (20), band 4 from 0 to 360, and the other bands tried
    // here use the channel's range of -0.5 to 5.
    ChannelConfig chan = channelsOf("XAAAAAAK");
    chan.FullScaleVolts[1] = 20.0;
    chan.RangeMin[1] = -0.5;
    chan.RangeMax[1] = 5.0;
    const auto r = checkLimitEntry(t.text, limitBounds(chan, 1, t.band));
    EXPECT_EQ(r.accepted(), t.accepted);
    if (!t.accepted) {
        EXPECT_EQ(r.message(), t.message);
    }
}

// Both ends of a span are valid entries, for instance -20 and 20 in band 2, while the message
// writes the span with plain < signs. An empty entry gets the same message as a number out of
// range.
INSTANTIATE_TEST_SUITE_P(
    Bands, LimitCellBounds,
    ::testing::Values(LimitCase{2, "-20", true, ""}, LimitCase{2, "20", true, ""},
                      LimitCase{2, "-20.1", false, "Invalid Value Entered.\r\n-20 < Value < 20"},
                      LimitCase{2, "20.1", false, "Invalid Value Entered.\r\n-20 < Value < 20"},
                      LimitCase{4, "0", true, ""}, LimitCase{4, "360", true, ""},
                      LimitCase{4, "360.5", false, "Invalid Value Entered.\r\n0 < Value < 360"},
                      LimitCase{4, "-1", false, "Invalid Value Entered.\r\n0 < Value < 360"},
                      LimitCase{1, "-0.5", true, ""}, LimitCase{1, "5", true, ""},
                      LimitCase{1, "-0.6", false, "Invalid Value Entered.\r\n-.5 < Value < 5"},
                      LimitCase{1, "5.01", false, "Invalid Value Entered.\r\n-.5 < Value < 5"},
                      LimitCase{10, "5.01", false, "Invalid Value Entered.\r\n-.5 < Value < 5"},
                      LimitCase{3, "", false, "Invalid Value Entered.\r\n-.5 < Value < 5"}));

TEST(LimitCellBounds, ComparedAsSingles) {
    // 0.7 as a Single lies below 0.7 as a Double; the entry is a Single too, so the range end fits.
    ChannelConfig chan = channelsOf("AAAAAAAK");
    chan.RangeMax[1] = 0.7;
    EXPECT_EQ(checkLimitEntry("0.7", limitBounds(chan, 1, 1)).value(), 0.7f);
}

TEST(LimitColumns, LevelsRunFromLoLoToHiHi) {
    // For columns 2 to 5 the column and the level add up to 6, so LO-LO in column 2 is level 4 and
    // HI-HI in column 5 is level 1. Column 1 holds no limit and gives level 0.
    EXPECT_EQ(limitLevelOfColumn(2), 4);
    EXPECT_EQ(limitLevelOfColumn(3), 3);
    EXPECT_EQ(limitLevelOfColumn(4), 2);
    EXPECT_EQ(limitLevelOfColumn(5), 1);
    EXPECT_EQ(limitLevelOfColumn(1), 0);
    EXPECT_EQ(limitColumnOfLevel(1), 5);
    EXPECT_EQ(limitColumnOfLevel(4), 2);
}

// ---------------------------------------------------------------------------------------------------
// Alarm-log size

TEST(AlarmLogSize, TenToTwoThousand) {
    const std::string invalid = "Invalid Value Entered.\r\n10 < No. Alarm Records < 2000";
    struct Case {
        const char* text;
        bool accepted;
        int value;
    };
    // 9.5 is accepted as 10 because the entry is rounded to a whole number before the range is
    // checked; the raw 9.5 would fall below the lower end.
    const Case cases[] = {{"10", true, 10},   {"2000", true, 2000}, {"9", false, 0},
                          {"2001", false, 0}, {"9.5", true, 10},    {"none", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The current count of 5 is below each number in the table, so no entry counts as a
        // reduction and the warning must stay away.
        const AlarmLogEntry e = enterAlarmLogRecords(c.text, 5);
        EXPECT_EQ(e.warning, std::nullopt);
        ASSERT_EQ(e.records.accepted(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(e.records.value(), c.value);
        else
            EXPECT_EQ(e.records.message(), invalid);
    }
}

TEST(AlarmLogSize, ReductionWarnsBeforeTheRangeCheck) {
    const std::string warning = "            WARNING!!!            \r\n"
                                "Reducing the number of records stored \r\n"
                                "may corrupt previously recorded data. \r\n"
                                "You may want to export your current   \r\n"
                                "Varnek Project before changing this value.";
    LimitEditorState editor(LimitsRecord{}, templateConfigSet().acq, channelsOf("AAAAAAAK"));
    ASSERT_EQ(editor.config().AlarmLogRecords, 100);

    // 5 is both a reduction from 100 and below the minimum, so one call returns the warning and
    // the refusal together. The stored count stays at 100, which is why the 50 entered next is
    // again a reduction.
    const AlarmLogEntry five = editor.enterAlarmLogRecords("5");
    EXPECT_EQ(five.warning, warning);
    EXPECT_EQ(five.records.message(), "Invalid Value Entered.\r\n10 < No. Alarm Records < 2000");
    EXPECT_EQ(editor.config().AlarmLogRecords, 100);

    const AlarmLogEntry fifty = editor.enterAlarmLogRecords("50");
    EXPECT_EQ(fifty.warning, warning);
    EXPECT_EQ(editor.config().AlarmLogRecords, 50);

    // Compared with the 50 just stored, not with the 100 the editor opened with, so this is an
    // increase and brings no warning.
    EXPECT_EQ(editor.enterAlarmLogRecords("500").warning, std::nullopt);
    EXPECT_EQ(editor.config().AlarmLogRecords, 500);
}

// ---------------------------------------------------------------------------------------------------
// Limit editor

TEST(LimitEditor, OpensOnTheFirstUsedChannel) {
    // Channels 1 and 2 are of type U and are passed over, which makes channel 3 the first choice.
    const LimitEditorState editor(LimitsRecord{}, AcqConfig{}, channelsOf("UUAAAAAK"));
    EXPECT_EQ(editor.currentChannel(), 3);
    EXPECT_EQ(editor.currentTach(), 1);
    EXPECT_EQ(editor.currentBand(), 1);
    EXPECT_FALSE(editor.canPaste());
}

TEST(LimitEditor, AllChannelsUnusedLeavesNoChannel) {
    LimitEditorState editor(LimitsRecord{}, AcqConfig{}, channelsOf("UUUUUUUU"));
    EXPECT_EQ(editor.currentChannel(), 0);
    // Channel 0 stands for no selection. Copying must then leave nothing to paste, or a later
    // paste would take limits from a channel that does not exist.
    editor.copyChannel();
    EXPECT_FALSE(editor.canPaste());
}

TEST(LimitEditor, CommitStoresUnderChannelBandLevelAndTach) {
    const ChannelConfig chan = channelsOf("AAAAAAAK");
    LimitEditorState editor(LimitsRecord{}, AcqConfig{}, chan);
    // These three selections decide where commitCell stores; the call itself names only the
    // column. The table is addressed by channel, band, level and tach, so HI-HI lands at (2, 5, 1,
    // 3).
    editor.selectChannel(2);
    editor.selectTach(3);
    editor.selectBand(5);
    ASSERT_TRUE(editor.commitCell(5, "1.5", chan).accepted()); // HI-HI
    ASSERT_TRUE(editor.commitCell(2, "0.1", chan).accepted()); // LO-LO
    EXPECT_EQ(editor.limits().table.limit(2, 5, 1, 3), 1.5f);
    EXPECT_EQ(editor.limits().table.limit(2, 5, 4, 3), 0.1f);
    EXPECT_EQ(editor.limit(5, 1), 1.5f);

    const auto rejected = editor.commitCell(4, "2.5", chan); // range 0..2
    EXPECT_EQ(rejected.message(), "Invalid Value Entered.\r\n0 < Value < 2");
    // Column 4 is level 2, and the refused 2.5 has left it at its initial 0.
    EXPECT_EQ(editor.limits().table.limit(2, 5, 2, 3), 0.0f);
    // Column 1 has no level, so this is an error of the caller and throws, whereas a bad number
    // typed by the user comes back as a refusal.
    EXPECT_THROW(editor.commitCell(1, "1", chan), std::invalid_argument);
}

TEST(LimitEditor, TheOrderOfARowIsJudgedWhenTheRowIsDoneNamingTheCell) {
    const ChannelConfig chan = channelsOf("AAAAAAAK");
    LimitEditorState editor(LimitsRecord{}, AcqConfig{}, chan);
    editor.selectChannel(1);
    editor.selectBand(3);
    // Turns the optional fault into text, empty when the row is in order, so each step below can
    // be checked with one comparison. It refers to the editor itself and therefore judges the row
    // as it stands at the moment of the call.
    const auto fault = [&editor] {
        const auto f = editor.currentRowFault();
        return f ? f->message : std::string();
    };
    // Typed left to right: LO-LO 0.1, LO 0.2, HI 0.15: out of order until HI is typed again.
    EXPECT_TRUE(editor.commitCell(2, "0.1", chan).accepted());
    EXPECT_TRUE(editor.commitCell(3, "0.2", chan).accepted());
    EXPECT_TRUE(editor.commitCell(4, "0.15", chan).accepted());
    EXPECT_EQ(fault(), "Invalid Value Entered.\r\nChannel 1, band 3: HI 0.15 is below LO 0.2.");
    EXPECT_TRUE(editor.commitCell(4, "0.25", chan).accepted());
    EXPECT_TRUE(editor.commitCell(5, "0.3", chan).accepted());
    EXPECT_EQ(fault(), "");
    // HI raised above HI-HI, then HI-HI raised: one edit of the row, never refused half way.
    EXPECT_TRUE(editor.commitCell(4, "0.35", chan).accepted());
    EXPECT_EQ(fault(), "Invalid Value Entered.\r\nChannel 1, band 3: HI-HI 0.3 is below HI 0.35.");
    EXPECT_TRUE(editor.commitCell(5, "0.4", chan).accepted());
    EXPECT_EQ(fault(), "");
    EXPECT_EQ(editor.limit(3, Hi), 0.35f);
    EXPECT_TRUE(editor.commitCell(2, "0.21", chan).accepted());
    EXPECT_EQ(fault(), "Invalid Value Entered.\r\nChannel 1, band 3: LO 0.2 is below LO-LO 0.21.");

    // Save finds the row from anywhere; Zero Row ends the edit of the row.
    editor.selectChannel(2);
    // The selection is now channel 2, tach 2, yet the fault must name channel 1, band 3, tach 1:
    // it reports the place of the edited row, not the current selection.
    editor.selectTach(2);
    ASSERT_TRUE(editor.firstRowFault().has_value());
    EXPECT_EQ(editor.firstRowFault()->channel, 1);
    EXPECT_EQ(editor.firstRowFault()->band, 3);
    EXPECT_EQ(editor.firstRowFault()->tach, 1);
    // zeroRow works on the current selection, so the channel and tach have to be set back first.
    // Band 3 is still selected from the start of the test.
    editor.selectChannel(1);
    editor.selectTach(1);
    editor.zeroRow();
    EXPECT_FALSE(editor.firstRowFault().has_value());
}

TEST(LimitEditor, ARowStoredOutOfOrderIsJudgedOnlyOnceEdited) {
    LimitsRecord live;
    live.table.limit(1, 1, LoLo, 1) = 1.5f;
    live.table.limit(1, 1, Lo, 1) = 1.0f;
    const ChannelConfig chan = channelsOf("AAAAAAAK");
    LimitEditorState editor(live, AcqConfig{}, chan);
    EXPECT_FALSE(editor.firstRowFault().has_value()) << "not edited here";
    // Changing HI-HI is enough to have the whole row judged, including LO-LO 1.5 above LO 1.0,
    // which were stored that way before the editor opened.
    EXPECT_TRUE(editor.commitCell(5, "1.8", chan).accepted());
    EXPECT_TRUE(editor.currentRowFault().has_value());
    // The row now reads 0.5, 1.0, 0, 1.8 and counts as in order although HI is 0: a limit of zero
    // is left out of the comparison.
    EXPECT_TRUE(editor.commitCell(2, "0.5", chan).accepted());
    EXPECT_EQ(editor.limit(1, LoLo), 0.5f);
    EXPECT_FALSE(editor.currentRowFault().has_value());
}

TEST(LimitEditor, ARowShowsItsLimitsWithTheSameDecimals) {
    LimitsRecord live;
    live.table.limit(1, 2, LoLo, 1) = 0.5f;
    live.table.limit(1, 2, Lo, 1) = 0.75f;
    live.table.limit(1, 2, Hi, 1) = 1.25f;
    live.table.limit(1, 2, HiHi, 1) = 12.5f;
    const LimitEditorState editor(live, AcqConfig{}, channelsOf("AAAAAAAK"));
    // 0.5 and 12.5 would need one decimal only, but 0.75 and 1.25 need two, so all four texts show
    // two. A row of zeros shows four.
    EXPECT_EQ(editor.rowTexts(2), (std::array<std::string, 4>{"0.50", "0.75", "1.25", "12.50"}));
    EXPECT_EQ(editor.rowTexts(1), (std::array<std::string, 4>{"0.0000", "0.0000", "0.0000", "0.0000"}));
}

TEST(LimitEditor, BoundsFollowTheLiveChannelsAtCommitTime) {
    ChannelConfig chan = channelsOf("AAAAAAAK");
    LimitEditorState editor(LimitsRecord{}, AcqConfig{}, chan);
    // 8 lies outside the initial range of 0 to 2. The same entry passes once RangeMax is 10,
    // because commitCell takes its bounds from the channels handed to it and not from those given
    // to the constructor.
    EXPECT_FALSE(editor.commitCell(5, "8", chan).accepted());
    chan.RangeMax[1] = 10.0; // a configuration saved while the editor is open
    EXPECT_TRUE(editor.commitCell(5, "8", chan).accepted());
}

TEST(LimitEditor, PasteCopiesTheLimitsOfTheTachCurrentAtPaste) {
    // Tach 1 holds 1.0 throughout channel 3, while tach 2 holds a different value in each cell,
    // such as 51 for band 5, level 1. A paste from the wrong tach, band or level therefore cannot
    // go unnoticed.
    LimitsRecord live;
    for (int b = 1; b <= 10; ++b)
        for (int level = 1; level <= 4; ++level) {
            live.table.limit(3, b, level, 1) = 1.0f;
            live.table.limit(3, b, level, 2) = static_cast<float>(b * 10 + level);
        }
    live.table.bandName(3, 5, 2) = "from three";
    live.table.bandName(5, 5, 2) = "five's own";
    live.table.limit(5, 5, 1, 1) = 7.0f;
    LimitEditorState editor(live, AcqConfig{}, channelsOf("AAAAAAAK"));

    editor.selectChannel(3);
    // Copied while tach 1 is current and pasted while tach 2 is: the copy settles the source
    // channel, the selection at paste settles the tach on both sides.
    editor.copyChannel();
    ASSERT_TRUE(editor.canPaste());
    editor.selectTach(2);
    editor.selectChannel(5);
    editor.pasteChannel();

    for (int b = 1; b <= 10; ++b)
        for (int level = 1; level <= 4; ++level)
            EXPECT_EQ(editor.limits().table.limit(5, b, level, 2), static_cast<float>(b * 10 + level));
    EXPECT_EQ(editor.limits().table.limit(5, 5, 1, 1), 7.0f);         // tach 1 untouched
    EXPECT_EQ(editor.limits().table.bandName(5, 5, 2), "five's own"); // names are not copied
    EXPECT_EQ(live.table.limit(5, 5, 1, 2), 0.0f);                    // the live record waits for Save
}

TEST(LimitEditor, ZeroAllAndZeroRow) {
    LimitsRecord live;
    // Filling the whole table with 1.0 makes any cell zeroed outside the selection visible.
    for (int t = 1; t <= 3; ++t)
        for (int b = 1; b <= 10; ++b)
            for (int level = 1; level <= 4; ++level)
                for (int c = 1; c <= 8; ++c)
                    live.table.limit(c, b, level, t) = 1.0f;
    LimitEditorState editor(live, AcqConfig{}, channelsOf("AAAAAAAK"));
    editor.selectChannel(2);
    editor.selectTach(2);
    editor.selectBand(7);
    editor.zeroRow();
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(editor.limits().table.limit(2, 7, level, 2), 0.0f);
        EXPECT_EQ(editor.limits().table.limit(2, 6, level, 2), 1.0f);
    }
    // Despite its name it clears one channel at one tach: all ten bands of channel 2, tach 2
    // become 0, while tach 1 of that channel and the same tach of channel 3 keep their values.
    editor.zeroAll();
    for (int b = 1; b <= 10; ++b)
        for (int level = 1; level <= 4; ++level) {
            EXPECT_EQ(editor.limits().table.limit(2, b, level, 2), 0.0f);
            EXPECT_EQ(editor.limits().table.limit(2, b, level, 1), 1.0f);
            EXPECT_EQ(editor.limits().table.limit(3, b, level, 2), 1.0f);
        }
}

TEST(LimitEditor, Caption) {
    EXPECT_EQ(limitGridCaption(3, "Pump DE"), "Limits Defined for Channel 3,  Pump DE");
}

} // namespace
} // namespace varnek
