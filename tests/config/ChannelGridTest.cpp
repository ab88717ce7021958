/*
 * Exercises the editable channel table: cell texts, typed entries, type changes with automatic
 * probe pairing, copy and paste of rows, and filling a column up or down. Each test starts from
 * the same fixture grid, changes it through the grid's own methods and reads the outcome back from
 * the channel settings behind it. Operator mistakes come back as a result with a message and leave
 * the settings as they were, which several tests prove by comparing with a copy taken beforehand.
 */
#include "config/ChannelGrid.h"

#include "config/ChannelRules.h"
#include "model/ConfigDerivation.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varnek {
namespace {

// A small grid: probes X/Y on rows 1 and 2 (paired), accelerometers on 3..6, a static row 7, a tach on
// row 8. Row 3 carries values in every column so copies can be told from defaults.
class ChannelGridTest : public ::testing::Test {
protected:
    ChannelGridTest() : grid(fixture()) {}

    // Static, because the constructor calls it to initialise a member and some tests call it again
    // for a grid of their own.
    static ChannelConfig fixture() {
        ChannelConfig chan = templateConfigSet().chan;
        const std::string types = "XYAAAASK";
        // Types come first: setting a type resets name, units, range and most other fields, so the
        // values for row 3 below would be lost if this loop ran after them.
        for (int c = 1; c <= kChannels; ++c)
            setChannelTypeDefaults(chan, c, types[static_cast<std::size_t>(c - 1)]);
        setProbePair(chan, 1, 2);
        chan.ChannelName[3] = "Pump DE";
        chan.Units[3] = "m/s^2";
        chan.RangeMin[3] = -1.0;
        chan.RangeMax[3] = 8.0;
        chan.EuPerVolt[3] = 3.0;
        chan.FullScaleVolts[3] = 10.0;
        chan.Integration[3] = 1;
        chan.IntegrationChain[3] = 2;
        chan.Angle[3] = 90.0;
        chan.GapRefVolts[3] = -2.0;
        chan.AmpRef1x[3] = 0.5;
        chan.PhaseRef1x[3] = 180.0;
        chan.RotationDir[3] = 1;
        chan.PulsesPerRev[3] = 2.0f;
        chan.TrigDirection[3] = 1;
        chan.TrigVolts[3] = 2.5;
        chan.OffsetEU[3] = 0.25f;
        chan.BearingClearance[3] = 9.0;
        chan.OverallChangePct[3] = 20.0f;
        chan.OverallChangeOn[3] = false;
        return chan;
    }

    // Gives the grid's current settings. Tests that compare before and after must store a
    // ChannelConfig by value first, since a reference would follow the edits.
    const ChannelConfig& ch() const { return grid.channels(); }

    ChannelGrid grid;
};

TEST_F(ChannelGridTest, CellTexts) {
    EXPECT_EQ(grid.cellText(3, ChannelColumn::Number), "3");
    EXPECT_EQ(grid.cellText(1, ChannelColumn::Type), "X Disp");
    EXPECT_EQ(grid.cellText(8, ChannelColumn::Type), "Tach");
    EXPECT_EQ(grid.cellText(3, ChannelColumn::Fsv), "10.0");
    EXPECT_EQ(grid.cellText(3, ChannelColumn::MvPerEu), "333.3"); // 1000 / 3 EU per volt
    EXPECT_EQ(grid.cellText(3, ChannelColumn::Integration), "Single");
    EXPECT_EQ(grid.cellText(3, ChannelColumn::IntegrationUnits), "g's->mmps->micr");
    EXPECT_EQ(grid.cellText(3, ChannelColumn::Rotation), "CW");
    EXPECT_EQ(grid.cellText(3, ChannelColumn::TrigDir), "POS");
    EXPECT_EQ(grid.cellText(1, ChannelColumn::PairedTo), "2");
    EXPECT_EQ(grid.cellText(3, ChannelColumn::Angle), "90.00");
}

TEST_F(ChannelGridTest, EnteredSensitivityIsStoredAsEuPerVolt) {
    // The column is typed in mV/EU but stored inverted: 1000 / 250 = 4 EU per volt.
    ASSERT_TRUE(grid.setCell(4, ChannelColumn::MvPerEu, "250").accepted());
    EXPECT_DOUBLE_EQ(ch().EuPerVolt[4], 4.0);
}

TEST_F(ChannelGridTest, RejectedEntryKeepsTheStoredValue) {
    const auto r = grid.setCell(3, ChannelColumn::GapVolt, "-10.5"); // FSV of row 3 is 10
    EXPECT_EQ(r.message(), "Invalid Value Entred.\r\n-FSV < Gap Volt Ref <  +FSV");
    EXPECT_EQ(ch().GapRefVolts[3], -2.0);
}

TEST_F(ChannelGridTest, TypeChangeAppliesDefaultsAndRespectsTheTachLimit) {
    // The cell takes the label shown in the list and stores its letter. A real change of type also
    // replaces the name, the units and the other defaults of the row.
    ASSERT_TRUE(grid.setCell(4, ChannelColumn::Type, "Velocity").accepted());
    EXPECT_EQ(ch().ChannelType[4], "V");
    EXPECT_EQ(ch().ChannelName[4], "Velocity 4");
    EXPECT_EQ(ch().Units[4], "ips");

    // Re-choosing the same type is no change: the name typed stays.
    ASSERT_TRUE(grid.setCell(4, ChannelColumn::Name, "Fan NDE").accepted());
    ASSERT_TRUE(grid.setCell(4, ChannelColumn::Type, "Velocity").accepted());
    EXPECT_EQ(ch().ChannelName[4], "Fan NDE");

    // With the tach already on row 8, rows 5 and 6 bring the count to three, so row 7 must be
    // refused. The second entry shows that the bare letter works as well as the label.
    ASSERT_TRUE(grid.setCell(5, ChannelColumn::Type, "Tach").accepted());
    ASSERT_TRUE(grid.setCell(6, ChannelColumn::Type, "K").accepted());
    const auto fourth = grid.setCell(7, ChannelColumn::Type, "Tach");
    EXPECT_EQ(fourth.message(), "You can only have a maximum of three tachs!");
    EXPECT_EQ(ch().ChannelType[7], "S");
    // A type that is not on the list throws instead of returning a message, since it is a caller's
    // mistake and not an operator's.
    EXPECT_THROW(grid.setCell(7, ChannelColumn::Type, "Laser"), std::invalid_argument);
}

TEST_F(ChannelGridTest, PairedToAndBrgClearThroughTheGrid) {
    ASSERT_TRUE(grid.setCell(4, ChannelColumn::PairedTo, "5").accepted());
    EXPECT_EQ(ch().ProbePair[5], 4);
    // Row 5 was paired by the entry on row 4, so the clearance typed on row 5 must also arrive on
    // row 4.
    ASSERT_TRUE(grid.setCell(5, ChannelColumn::BrgClear, "6").accepted());
    EXPECT_EQ(ch().BearingClearance[4], 6.0);
    // The pair with row 5 made above must survive the rejected entry.
    EXPECT_EQ(grid.setCell(4, ChannelColumn::PairedTo, "9").message(),
              "Invalid Value Entered.\r\n1 < Channel Pair < 8");
    EXPECT_EQ(ch().ProbePair[4], 5);
}

TEST_F(ChannelGridTest, ProbesPairThemselvesWhenTheirPartnerIsPlain) {
    struct Step {
        int row;
        const char* type;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // Nine elements with index 0 unused, so that the index equals the row number.
        std::array<int16_t, 9> pairs; // rows 1..8
    };
    // A type change pairs a probe when there is one unpaired probe of the opposite letter. With X
    // on rows 4 and 5, a Y on row 6 finds two and stays alone. When row 1 becomes an
    // accelerometer, the Y on row 2 is freed, and the later X on row 5 takes it. Leaving a pair
    // clears both of its rows.
    const std::vector<Case> cases{
        {"X then Y pairs them", {{4, "X Disp"}, {5, "Y Disp"}}, {0, 2, 1, 0, 5, 4, 0, 0, 0}},
        {"Y then X pairs them", {{6, "Y Disp"}, {3, "X Disp"}}, {0, 2, 1, 6, 0, 0, 3, 0, 0}},
        {"an X alone stays unpaired", {{4, "X Disp"}}, {0, 2, 1, 0, 0, 0, 0, 0, 0}},
        {"two unpaired X: the operator chooses",
         {{4, "X Disp"}, {5, "X Disp"}, {6, "Y Disp"}},
         {0, 2, 1, 0, 0, 0, 0, 0, 0}},
        {"a probe that is no longer one leaves its pair", {{2, "Accel"}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"X turned Y leaves an X-less pair and finds none", {{1, "Y Disp"}}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a freed Y pairs with a new X", {{1, "Accel"}, {5, "X Disp"}}, {0, 0, 5, 0, 0, 2, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // A fresh grid for each case, because pairs left by one case would change which partners
        // the next one finds.
        ChannelGrid g(fixture());
        for (const Step& s : c.steps)
            ASSERT_TRUE(g.setCell(s.row, ChannelColumn::Type, s.type).accepted()) << c.what;
        for (int r = 1; r <= kChannels; ++r)
            EXPECT_EQ(g.channels().ProbePair[r], c.pairs[static_cast<std::size_t>(r)])
                << c.what << ", row " << r;
    }

    // Filling and pasting a type pair the same way.
    ChannelGrid g(fixture());
    ASSERT_TRUE(g.setCell(4, ChannelColumn::Type, "X Disp").accepted());
    // Pasting the Y type on row 5 must look for a partner just as a typed entry does, and finds
    // the unpaired X on row 4. The source's own pair with row 1 is not carried over.
    g.copyRow(2); // the Y probe
    ASSERT_TRUE(g.pasteRow(5).accepted());
    EXPECT_EQ(g.channels().ProbePair[4], 5);
    EXPECT_EQ(g.channels().ProbePair[5], 4);
    EXPECT_EQ(g.channels().ProbePair[1], 2) << "the first pair stays";
}

TEST_F(ChannelGridTest, PasteCopiesTheChannelSettingsOnly) {
    grid.copyRow(3);
    ASSERT_TRUE(grid.canPaste());
    // Holds row 5 as it was, against which the fields that are not pasted are compared.
    const ChannelConfig before = ch();
    ASSERT_TRUE(grid.pasteRow(5).accepted());

    EXPECT_EQ(ch().ChannelType[5], "A");
    // The name is taken as it stands, not rebuilt from the type and row number as a type change
    // would do.
    EXPECT_EQ(ch().ChannelName[5], "Pump DE");
    EXPECT_EQ(ch().Units[5], "m/s^2");
    EXPECT_EQ(ch().RangeMin[5], -1.0);
    EXPECT_EQ(ch().RangeMax[5], 8.0);
    EXPECT_EQ(ch().EuPerVolt[5], 3.0);
    EXPECT_EQ(ch().FullScaleVolts[5], 10.0);
    EXPECT_EQ(ch().Integration[5], 1);
    EXPECT_EQ(ch().IntegrationChain[5], 2);
    EXPECT_EQ(ch().Angle[5], 90.0);
    EXPECT_EQ(ch().GapRefVolts[5], -2.0);
    EXPECT_EQ(ch().AmpRef1x[5], 0.5);
    EXPECT_EQ(ch().PhaseRef1x[5], 180.0);
    EXPECT_EQ(ch().RotationDir[5], 1);
    EXPECT_EQ(ch().PulsesPerRev[5], 2.0f);
    EXPECT_EQ(ch().TrigDirection[5], 1);
    EXPECT_EQ(ch().TrigVolts[5], 2.5);
    // Not copied: offset, pairing, clearance, the overall-change trigger.
    EXPECT_EQ(ch().OffsetEU[5], before.OffsetEU[5]);
    EXPECT_EQ(ch().ProbePair[5], before.ProbePair[5]);
    EXPECT_EQ(ch().BearingClearance[5], before.BearingClearance[5]);
    EXPECT_EQ(ch().OverallChangePct[5], before.OverallChangePct[5]);
    EXPECT_EQ(ch().OverallChangeOn[5], before.OverallChangeOn[5]);
    // Other rows untouched.
    for (int c : {1, 2, 3, 4, 6, 7, 8})
        EXPECT_EQ(ch().ChannelName[c], before.ChannelName[c]) << c;
}

TEST_F(ChannelGridTest, PasteReadsTheRememberedRowAtPasteTime) {
    grid.copyRow(3);
    // Copying remembers which row was chosen, not its contents, so a rename made after the copy is
    // what gets pasted.
    ASSERT_TRUE(grid.setCell(3, ChannelColumn::Name, "Pump NDE").accepted());
    ASSERT_TRUE(grid.pasteRow(6).accepted());
    EXPECT_EQ(ch().ChannelName[6], "Pump NDE");
}

TEST_F(ChannelGridTest, NothingToPasteBeforeACopy) {
    EXPECT_FALSE(grid.canPaste());
    const ChannelConfig before = ch();
    // Without a remembered row the paste counts as accepted but changes nothing, so callers see no
    // error message.
    EXPECT_TRUE(grid.pasteRow(4).accepted());
    EXPECT_EQ(ch(), before);
}

TEST_F(ChannelGridTest, PastingATachMayNotMakeAFourth) {
    ASSERT_TRUE(grid.setCell(5, ChannelColumn::Type, "Tach").accepted());
    ASSERT_TRUE(grid.setCell(6, ChannelColumn::Type, "Tach").accepted());
    // Tachs are now on rows 5, 6 and 8. Pasting one on row 4 would make four and must leave the
    // whole row alone, not just its type.
    grid.copyRow(8);
    const ChannelConfig before = ch();
    EXPECT_EQ(grid.pasteRow(4).message(), "You can only have a maximum of three tachs!");
    EXPECT_EQ(ch(), before);
    EXPECT_TRUE(grid.pasteRow(5).accepted()); // onto a tach: still three
}

TEST_F(ChannelGridTest, FillDownAndUpCopyTheCellOnly) {
    // Filling down writes rows 4 to 8 and filling up from row 3 writes rows 2 and 1. Rows on the
    // other side of the source keep their values, here the 45 and 315 degrees of the two probes.
    ASSERT_TRUE(grid.fillDown(3, ChannelColumn::Angle).accepted());
    for (int c = 4; c <= kChannels; ++c)
        EXPECT_EQ(ch().Angle[c], 90.0) << c;
    EXPECT_EQ(ch().Angle[1], 45.0);
    EXPECT_EQ(ch().Angle[2], 315.0);

    ASSERT_TRUE(grid.fillUp(3, ChannelColumn::Units).accepted());
    EXPECT_EQ(ch().Units[1], "m/s^2");
    EXPECT_EQ(ch().Units[2], "m/s^2");
    EXPECT_EQ(ch().Units[4], "g's");

    // The stored number is copied. Going through the displayed 333.3 would give 1000 / 333.3,
    // about 3.0003.
    ASSERT_TRUE(grid.fillDown(3, ChannelColumn::MvPerEu).accepted());
    EXPECT_EQ(ch().EuPerVolt[8], 3.0); // exact, not through mV/EU and back
}

TEST_F(ChannelGridTest, FillIsRefusedWholeWhenOneRowRejectsTheValue) {
    // Gap Volt -2 is within every row's FSV, but row 6 gets FSV 1.
    ASSERT_TRUE(grid.setCell(6, ChannelColumn::Fsv, "1.00").accepted());
    const ChannelConfig before = ch();
    // Rows 4 and 5 would accept -2 V but row 6 allows just -1 to +1. The grid must still equal the
    // earlier copy, so the rows ahead of the failing one may not be left changed.
    const auto r = grid.fillDown(3, ChannelColumn::GapVolt);
    EXPECT_EQ(r.message(), "Invalid Value Entred.\r\n-FSV < Gap Volt Ref <  +FSV");
    EXPECT_EQ(ch(), before);
}

TEST_F(ChannelGridTest, FillingTheTypeAppliesDefaultsAndTheTachLimit) {
    // Rows 1 and 2 are set up as if the type had been chosen on each, so they get default names
    // with their own row number and not the source's "Pump DE".
    ASSERT_TRUE(grid.fillUp(3, ChannelColumn::Type).accepted());
    EXPECT_EQ(ch().ChannelType[1], "A");
    EXPECT_EQ(ch().ChannelName[1], "Acceleration 1");
    EXPECT_EQ(ch().ChannelName[3], "Pump DE"); // the source row keeps its own values

    const ChannelConfig before = ch();
    // Filling up from the tach row would turn rows 1 to 7 into tachs, so nothing at all is
    // written.
    EXPECT_EQ(grid.fillUp(8, ChannelColumn::Type).message(), "You can only have a maximum of three tachs!");
    EXPECT_EQ(ch(), before);
}

TEST_F(ChannelGridTest, PairedToIsNotFilledAndBrgClearReachesPartners) {
    const ChannelConfig before = ch();
    // Accepted without effect: a partner number belongs to one row, and copying it down would
    // point several rows at channel 2.
    ASSERT_TRUE(grid.fillDown(1, ChannelColumn::PairedTo).accepted());
    EXPECT_EQ(ch().ProbePair, before.ProbePair);

    ASSERT_TRUE(grid.fillUp(3, ChannelColumn::BrgClear).accepted());
    EXPECT_EQ(ch().BearingClearance[1], 9.0);
    EXPECT_EQ(ch().BearingClearance[2], 9.0);
}

TEST_F(ChannelGridTest, OverallChangeTakesAnyNumberAndKeepsItThroughTypeChanges) {
    EXPECT_EQ(grid.overallChangeText(3), "20.00");
    ASSERT_TRUE(grid.setOverallChangePct(3, "-7.5").accepted());
    EXPECT_FLOAT_EQ(ch().OverallChangePct[3], -7.5f);
    // Text that is no number is refused and the -7.5 entered before stays.
    EXPECT_EQ(grid.setOverallChangePct(3, "ten").message(), "The value is not a number.");
    EXPECT_FLOAT_EQ(ch().OverallChangePct[3], -7.5f);
    // The fixture has the trigger off, so switching it on first shows that the type change keeps
    // the operator's choice and not a fixed value.
    grid.setOverallChangeOn(3, true);
    ASSERT_TRUE(grid.setCell(3, ChannelColumn::Type, "Velocity").accepted());
    EXPECT_FLOAT_EQ(ch().OverallChangePct[3], -7.5f);
    EXPECT_TRUE(ch().OverallChangeOn[3]);
}

TEST_F(ChannelGridTest, SetDefaultsUsesTheRowsOwnType) {
    // Unlike choosing the same type again, which changes nothing, this resets the row: full scale
    // goes from 10 back to 20 and the name is rebuilt. The clearance of 9 is not part of the
    // defaults and stays.
    grid.setRowDefaults(3);
    EXPECT_EQ(ch().ChannelName[3], "Acceleration 3");
    EXPECT_EQ(ch().FullScaleVolts[3], 20.0);
    EXPECT_EQ(ch().BearingClearance[3], 9.0);
}

} // namespace
} // namespace varnek
