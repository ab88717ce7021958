// The plot window's rules without its widgets: channel selection per kind, the trace and window limits,
// filter lists with a stopped tach, scale and cursor cycles, x labels and the key table.

#include "display/PlotWindow.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Drives `PlotWindow` and `PlotWindowTable` directly, with the channel and the speed in RPM passed
// in as plain numbers. A window starts from a channel and a speed; kind, traces, filters, scale
// and cursor are then changed through its methods and read back. The kind decides how many traces
// fit and which scale and zoom are in force, so the tests choose it first. The table only hands
// out window numbers and knows nothing of the windows' contents.
TEST(PlotWindow, NewWindowIsATimePlotOfTheCurrentChannelWithFiveRevsWhenTheTachTurns) {
    const PlotWindow turning(4, 1500.0);
    EXPECT_EQ(turning.kind(), PlotKind::Time);
    EXPECT_EQ(turning.traces(), std::vector<int>{4});
    EXPECT_EQ(turning.revolutionFilter(), 3);
    // The filter is an index into the list of block lengths, not a number of revolutions: index 3
    // is the "5 Revs" entry.
    EXPECT_EQ(revolutionsOfFilter(turning.revolutionFilter()), 5);
    EXPECT_TRUE(turning.cursorLock());
    EXPECT_TRUE(turning.peakLock());
    EXPECT_TRUE(turning.waterfallBands[1]);
    EXPECT_TRUE(turning.bodeBands[3] && turning.bodeBands[4]);
    EXPECT_EQ(PlotWindow(4, 0.2).revolutionFilter(), 0) << "0.2 RPM is not turning";
}

TEST(PlotWindow, ChannelButtonsReplaceInSingleTraceKindsAndAccumulateInSpectra) {
    PlotWindow w(1, 0.0);
    // The result is false for an accepted channel, and also for the ignored channels 9 and 0
    // further down, so it does not tell whether the trace was taken.
    EXPECT_FALSE(w.selectChannel(3, 1));
    EXPECT_EQ(w.traces(), std::vector<int>{3}) << "a time plot replaces its trace";

    w.chooseKind(PlotKind::Spectrum);
    for (int c : {5, 1})
        EXPECT_FALSE(w.selectChannel(c, 1));
    EXPECT_EQ(w.traces(), (std::vector<int>{1, 3, 5})) << "in channel order";

    // Deselecting every trace leaves the main window's current channel.
    for (int c : {1, 3, 5})
        w.selectChannel(c, 7);
    // Selecting a channel that is already shown removes it. The third removal would leave the plot
    // empty, so the second argument, 7, takes its place.
    EXPECT_EQ(w.traces(), std::vector<int>{7});

    // Choosing a single-trace kind keeps the first trace only.
    w.selectChannel(2, 7);
    // The spectrum holds 2 and 7 here. Traces are kept in channel order, so the one that survives
    // is the lowest channel, 2, and not 7, which was there earlier.
    w.chooseKind(PlotKind::Bode);
    EXPECT_EQ(w.traces(), std::vector<int>{2});
}

TEST(PlotWindow, AllEightChannelsFitAndChannelsOutsideAreIgnored) {
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::StripChart);
    for (int c = 2; c <= 8; ++c)
        EXPECT_FALSE(w.selectChannel(c, 1)) << c;
    EXPECT_EQ(w.traces().size(), 8u);
    EXPECT_FALSE(w.selectChannel(9, 1));
    EXPECT_FALSE(w.selectChannel(0, 1));
    EXPECT_EQ(w.traces().size(), 8u);
    // Channels 9 and -1 lie outside 1 to 8 and are dropped, and the repeated 2 is kept once.
    w.setChannels({9, 2, 2, 4, -1}, 1);
    EXPECT_EQ(w.traces(), (std::vector<int>{2, 4}));
    EXPECT_STREQ(PlotWindow::kTraceLimitMessage, "Maximum number of Traces per Plot is 8");
}

TEST(PlotWindow, AStoppedTachOffersOnlyTheWholeBlockAndNoFilter) {
    const FilterLists stopped = filterListsFor(0.0);
    EXPECT_EQ(stopped.revolutions, std::vector<std::string>{"Full Block"});
    EXPECT_EQ(stopped.bandPass, std::vector<std::string>{"No Filter"});
    const FilterLists turning = filterListsFor(900.0);
    EXPECT_EQ(turning.revolutions,
              (std::vector<std::string>{"Full Block", "1 Rev", "2 Revs", "5 Revs", "10 Revs"}));
    // Seven entries: "No Filter" at index 0, then the orders 1 to 6, so that the index equals the
    // order.
    ASSERT_EQ(turning.bandPass.size(), 7u);
    EXPECT_EQ(turning.bandPass[1], "1x Filter");
    EXPECT_EQ(turning.bandPass[6], "6x Filter");

    PlotWindow w(1, 900.0);
    EXPECT_TRUE(w.chooseBandPassFilter(2, 900.0));
    EXPECT_FALSE(w.chooseBandPassFilter(2, 0.0)) << "not offered while stopped";
    // The list of block lengths has five entries, 0 to 4, so index 5 is refused even while the
    // tach turns.
    EXPECT_FALSE(w.chooseRevolutionFilter(5, 900.0));
    // The window held the five-revolution block and the 2x filter. A stopped tach offers neither,
    // so both fall back to entry 0.
    w.speedChanged(0.0);
    EXPECT_EQ(w.revolutionFilter(), 0);
    EXPECT_EQ(w.bandPassFilter(), 0);
}

TEST(PlotWindow, ScaleAndCursorCyclesAndXLabels) {
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Spectrum);
    // The first step gives Auto because a kind starts in Instrument. Four steps go once round and
    // one further, which leaves Auto for the empty zoom below to preserve.
    std::vector<ScaleMode> seen;
    for (int i = 0; i < 4; ++i) {
        w.cycleScaleMode();
        seen.push_back(w.scaleMode());
    }
    EXPECT_EQ(seen, (std::vector<ScaleMode>{ScaleMode::Auto, ScaleMode::User, ScaleMode::Instrument,
                                            ScaleMode::Auto}));
    w.setUserRange({1.0, 1.0});
    EXPECT_EQ(w.scaleMode(), ScaleMode::Auto) << "an empty zoom is ignored";
    // A range with some width is stored and also switches the scale to User, without a call to
    // `cycleScaleMode`.
    w.setUserRange({0.5, 3.0});
    EXPECT_EQ(w.scaleMode(), ScaleMode::User);

    w.cycleCursorMode();
    EXPECT_EQ(w.cursorMode(), 1);
    w.selectChannel(2, 1);
    w.cycleCursorMode();
    EXPECT_EQ(w.cursorMode(), 1) << "two traces: the cursor mode stays";

    // The unit counts only for some kinds: a Bode plot shows RPM though Hz is set, and a time plot
    // shows seconds though Order is set, unless the revolution flag turns its axis into degrees.
    // An orbit has no label.
    struct Case {
        PlotKind kind;
        XUnit unit;
        bool rev;
        const char* label;
    };
    for (const Case& c :
         {Case{PlotKind::Spectrum, XUnit::Hz, false, "(Hz)"},
          Case{PlotKind::Spectrum, XUnit::KCpm, false, "(kCPM)"},
          Case{PlotKind::Waterfall, XUnit::Order, false, "(Order)"},
          Case{PlotKind::Bode, XUnit::Hz, false, "(RPM)"}, Case{PlotKind::Time, XUnit::Hz, true, "(Deg's)"},
          Case{PlotKind::Time, XUnit::Order, false, "(Sec's)"},
          Case{PlotKind::Orbit, XUnit::Hz, false, ""}}) {
        PlotWindow k(1, 0.0);
        k.chooseKind(c.kind);
        k.setXUnit(c.unit);
        EXPECT_EQ(k.xAxisLabel(c.rev), c.label);
    }
    EXPECT_STREQ(plotKindCaption(PlotKind::Waterfall), "WaterFall Display");
    EXPECT_STREQ(plotKindCaption(PlotKind::Time), "Time Display");
}

TEST(PlotWindow, EachKindKeepsItsOwnScaleAndXZoom) {
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Waterfall);
    w.setUserRange({0.0, 2.15});
    w.setXZoom({100.0, 200.0});
    // Changing the kind swaps in that kind's own scale and zoom. The time plot has none yet, so
    // its ranges are invalid until they are set below.
    w.chooseKind(PlotKind::Time);
    EXPECT_EQ(w.scaleMode(), ScaleMode::Instrument) << "the waterfall's user scale stays with it";
    EXPECT_FALSE(w.userRange().valid());
    EXPECT_FALSE(w.xZoom().valid());
    w.setUserRange({-3.0, 3.0});
    w.setXZoom({0.1, 0.2});
    w.setXZoom({0.5, 0.5}); // an empty band changes nothing
    w.chooseKind(PlotKind::Waterfall);
    EXPECT_EQ(w.scaleMode(), ScaleMode::User);
    EXPECT_DOUBLE_EQ(w.userRange().max, 2.15);
    EXPECT_DOUBLE_EQ(w.xZoom().min, 100.0);
    // The reset applies to the current kind only: the time plot still has its zoom up to 0.2
    // afterwards.
    w.resetXZoom();
    EXPECT_FALSE(w.xZoom().valid());
    w.chooseKind(PlotKind::Time);
    EXPECT_DOUBLE_EQ(w.userRange().min, -3.0);
    EXPECT_DOUBLE_EQ(w.xZoom().max, 0.2);
}

TEST(PlotWindow, KeysOfThePlotWindow) {
    // Case matters for the letter O: the capital steps back and the small one steps forward. A key
    // without a meaning gives `None`.
    struct Case {
        char key;
        KeyAction action;
    };
    for (const Case& c :
         {Case{'.', KeyAction::Right}, Case{'>', KeyAction::Right}, Case{'6', KeyAction::Right},
          Case{'\'', KeyAction::Right}, Case{',', KeyAction::Left}, Case{'<', KeyAction::Left},
          Case{'4', KeyAction::Left}, Case{'%', KeyAction::Left}, Case{'O', KeyAction::StepBack},
          Case{'o', KeyAction::StepForward}, Case{'p', KeyAction::Play}, Case{'R', KeyAction::Rewind},
          Case{'c', KeyAction::CursorValues}, Case{'L', KeyAction::GaugeList},
          Case{'x', KeyAction::Spreadsheet}, Case{'q', KeyAction::None}})
        EXPECT_EQ(keyAction(c.key), c.action) << c.key;
}

TEST(PlotWindowTable, EightWindowsAtMostAndClosedSlotsAreTakenAgain) {
    PlotWindowTable table;
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(table.open(PlotKind::Time), n);
    EXPECT_FALSE(table.open(PlotKind::Spectrum)) << PlotWindowTable::kWindowLimitMessage;
    table.close(3);
    table.close(6);
    EXPECT_EQ(table.openCount(), 6);
    // The lowest free number is taken first: with 3 and 6 closed, the next windows are 3 and then
    // 6, after which the table is full again.
    EXPECT_EQ(table.open(PlotKind::Spectrum), 3);
    EXPECT_EQ(table.open(PlotKind::Spectrum), 6);
    EXPECT_FALSE(table.open(PlotKind::Spectrum));
    // A reset frees all the numbers, so counting starts at 1 although eight windows were open.
    table.reset();
    EXPECT_EQ(table.open(PlotKind::Spectrum), 1);
    EXPECT_STREQ(PlotWindowTable::kWindowLimitMessage, "MAX Number of Plot Windows is 8");
}

} // namespace
} // namespace varnek
