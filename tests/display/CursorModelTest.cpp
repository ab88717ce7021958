// The cursors of a plot window without its widgets: harmonic, side-band and spectral peak cursors on
// known spectra, the two locks, the keys, the peak table and the texts of the two read-out panels.

#include "display/CursorModel.h"

#include "display/CursorPanels.h"
#include "display/WindowCursors.h"
#include "model/DateTime.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Turns a line number into an index without a signed conversion at each use. A negative argument
// would become a huge index, so callers pass only zero or above.
constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

/// A spectrum of `lines` lines spaced `deltaF` apart for each trace; trace t's line i is t + i / 1000.
PlotData spectrum(int lines, double deltaF, int traces = 1, const char* unit = "Hz") {
    PlotData plot;
    plot.kind = PlotKind::Spectrum;
    plot.xUnitWord = unit;
    for (int i = 0; i < lines; ++i)
        plot.x.push_back(i * deltaF);
    for (int t = 0; t < traces; ++t) {
        PlotTrace trace;
        trace.channel = t + 1;
        trace.name = "Channel " + std::to_string(t + 1);
        trace.units = "mils";
        for (int i = 0; i < lines; ++i)
            trace.y.push_back(t + i / 1000.0);
        plot.traces.push_back(std::move(trace));
    }
    return plot;
}

/// A plot of `kind` with one trace per value array on x = 0, 1, 2 ...: the spectrum, time and
/// waterfall kinds in x and traces, the others as one curve per trace.
PlotData plotOf(PlotKind kind, const std::vector<std::vector<double>>& values, int currentPoint = -1) {
    PlotData plot;
    plot.kind = kind;
    // True for the orbit, strip chart, Bode and polar kinds. For these the values go into one
    // curve per trace and the trace itself keeps an empty y, so a cursor that looked at the traces
    // instead of the curves would find no points.
    const bool curves = kind != PlotKind::Spectrum && kind != PlotKind::Time && kind != PlotKind::Waterfall;
    plot.curves.currentPoint = currentPoint;
    for (std::size_t t = 0; t < values.size(); ++t) {
        PlotTrace trace;
        trace.channel = static_cast<int>(t) + 1;
        trace.name = "Channel " + std::to_string(t + 1);
        std::vector<double> x(values[t].size());
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<double>(i);
        if (curves) {
            PlotCurve curve;
            curve.trace = static_cast<int>(t);
            curve.bin = 2;
            curve.x = x;
            curve.y = values[t];
            plot.curves.curves.push_back(std::move(curve));
        } else {
            // The x array is written again for each trace and the last one stays, so the value
            // arrays passed for these kinds must have equal lengths.
            plot.x = x;
            trace.y = values[t];
        }
        plot.traces.push_back(std::move(trace));
    }
    return plot;
}

// Lists the point of cursors 1 to kCursorCount in order. A hidden cursor gives -1, which keeps it
// apart from a shown cursor parked on point 0, so one comparison checks both place and visibility.
std::vector<int> points(const CursorModel& m) {
    std::vector<int> p;
    for (int c = 1; c <= kCursorCount; ++c)
        p.push_back(m.cursor(c).shown ? m.cursor(c).point : -1);
    return p;
}

struct HarmonicCase {
    int main;
    std::vector<int> expected; // cursors 1..11
};

TEST(HarmonicCursors, SitOnMultiplesOfTheMainCursorAndParkOnZeroPastTheLastLine) {
    const PlotData plot = spectrum(800, 0.5);
    const CursorTraces traces = CursorTraces::of(plot, 0.5);
    const std::vector<HarmonicCase> cases{
        {300, {300, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // 2 x 400 is the line count itself: past the last line, parked like the others.
        {400, {400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {100, {100, 200, 300, 400, 500, 600, 700, 0, 0, 0, 0}},
        {72, {72, 144, 216, 288, 360, 432, 504, 576, 648, 720, 792}},
    };
    for (const HarmonicCase& c : cases) {
        CursorModel m;
        m.afterDraw(traces, CursorMode::Harmonic, true, true, {});
        m.move(1, plot.x[at(c.main)], traces, CursorMode::Harmonic, true);
        EXPECT_EQ(points(m), c.expected) << "main cursor on " << c.main;
    }
}

TEST(HarmonicCursors, NormalModeHidesTheExtraCursorsAndTwoTracesKeepThemHidden) {
    const PlotData one = spectrum(800, 0.5);
    CursorModel m;
    m.afterDraw(CursorTraces::of(one, 0.5), CursorMode::Harmonic, true, true, {});
    EXPECT_TRUE(m.cursor(11).shown);
    // Setting up again in normal mode must also hide cursors that an earlier mode had shown. The
    // same model is used throughout so that its old state could show through.
    m.setUp(CursorTraces::of(one, 0.5), CursorMode::Normal, {});
    EXPECT_TRUE(m.cursor(1).shown);
    EXPECT_FALSE(m.cursor(2).shown);

    const PlotData two = spectrum(800, 0.5, 2);
    m.afterDraw(CursorTraces::of(two, 0.5), CursorMode::Harmonic, true, true, {});
    // Harmonic mode is still asked for here, but with two traces the cursors are one per trace and
    // the other nine are hidden. Trace indexes count from 0 and cursors from 1, so cursor 2
    // belongs to trace 1.
    EXPECT_EQ(points(m), (std::vector<int>{0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1}))
        << "with two traces cursor 2 is the second trace's cursor";
    EXPECT_EQ(m.cursor(2).trace, 1);
}

struct SideBandDrag {
    int cursor;
    double offset; // from the main cursor, Hz
    double spacing;
};

// Cursors 2 to 6 are the lower bands 1 to 5 and cursors 7 to 11 the upper bands 1 to 5. The
// dragged distance, without its sign, is divided by the band's number: cursor 3 is the second
// lower band, so 4.0 Hz gives 2.0, and cursor 11 is the fifth upper band, so -7.5 Hz gives 1.5.
TEST(SideBandCursors, DraggingASideBandSetsTheSpacingNeverBelowOneDeltaF) {
    const PlotData plot = spectrum(800, 0.5);
    const CursorTraces traces = CursorTraces::of(plot, 0.5);
    const std::vector<SideBandDrag> cases{
        {9, 0.3, 0.5},   // 0.3 / 3 is raised to one deltaF
        {3, 4.0, 2.0},   // second lower band dragged above: the distance counts
        {11, -7.5, 1.5}, // fifth upper band dragged below
        {2, -1.0, 1.0},
    };
    for (const SideBandDrag& c : cases) {
        CursorModel m;
        m.afterDraw(traces, CursorMode::SideBand, true, true, {});
        EXPECT_DOUBLE_EQ(m.sideBandSpacing(), 2.0) << "four deltaF to start";
        // The main cursor goes to 50 Hz before the drag because the offsets are counted from it.
        // Even at the starting spacing of 2 Hz the fifth bands then lie at 40 and 60 Hz, well
        // inside the plot.
        m.move(1, 50.0, traces, CursorMode::SideBand, true);
        const CursorMove moved = m.move(c.cursor, 50.0 + c.offset, traces, CursorMode::SideBand, true);
        EXPECT_TRUE(moved.refreshList);
        EXPECT_DOUBLE_EQ(m.sideBandSpacing(), c.spacing) << "cursor " << c.cursor;
        EXPECT_DOUBLE_EQ(m.cursor(1).x, 50.0) << "a side band never drags the main cursor";
        for (int k = 1; k <= 5; ++k) {
            // The dragged cursor need not end where it was dropped: the five bands on both sides
            // are placed anew from the spacing. The tolerance is half a line of 0.5 Hz, which
            // accepts the right line and rejects its neighbour.
            EXPECT_NEAR(m.cursor(k + 1).x, 50.0 - k * c.spacing, 0.25) << k;
            EXPECT_NEAR(m.cursor(k + 6).x, 50.0 + k * c.spacing, 0.25) << k;
        }
    }
}

TEST(SideBandCursors, KeysWidenAndNarrowTheSpacingAndTheMainCursorTakesTheBandsAlong) {
    const PlotData plot = spectrum(800, 0.5);
    const CursorTraces traces = CursorTraces::of(plot, 0.5);
    CursorModel m;
    m.afterDraw(traces, CursorMode::SideBand, true, true, {});
    m.move(1, 100.0, traces, CursorMode::SideBand, true);
    EXPECT_DOUBLE_EQ(m.cursor(7).x, 102.0);
    // In side-band mode a key press changes the spacing by one line, here from 2.0 to 2.5 Hz. The
    // fifth upper band therefore moves by five lines, to 100 + 5 x 2.5 = 112.5 Hz.
    m.step(+1, traces, CursorMode::SideBand, true);
    EXPECT_DOUBLE_EQ(m.sideBandSpacing(), 2.5);
    EXPECT_DOUBLE_EQ(m.cursor(11).x, 112.5);
    EXPECT_DOUBLE_EQ(m.cursor(1).x, 100.0) << "the keys do not move the main cursor in this mode";
    // Four presses bring the spacing from 2.5 down to 0.5 Hz. The other six must change nothing,
    // or the spacing would reach zero and then turn negative.
    for (int i = 0; i < 10; ++i)
        m.step(-1, traces, CursorMode::SideBand, true);
    EXPECT_DOUBLE_EQ(m.sideBandSpacing(), 0.5) << "never below one deltaF";
    m.move(1, 20.0, traces, CursorMode::SideBand, true);
    EXPECT_DOUBLE_EQ(m.cursor(2).x, 19.5);
    EXPECT_DOUBLE_EQ(m.cursor(7).x, 20.5);

    // Switching to kCPM keeps the spacing in resolution steps.
    const PlotData kcpm = spectrum(800, 0.03, 1, "kCPM");
    // The spacing was one line of 0.5 Hz. That is 30 cycles per minute or 0.03 kCPM, so after the
    // change of unit it is again one line; keeping the bare number 0.5 would have made it more
    // than sixteen lines.
    m.afterDraw(CursorTraces::of(kcpm, 0.03), CursorMode::SideBand, true, true, {});
    EXPECT_DOUBLE_EQ(m.sideBandSpacing(), 0.03);
}

struct UnitDraw {
    const char* unit;
    double deltaF; // in that unit
    int main;      // the line cursor 1 is expected on
    int lines;     // the side-band spacing expected, in lines
};

TEST(SideBandCursors, AnotherXUnitKeepsTheCursorsOnTheirLinesAndTheSameUnitKeepsTheirX) {
    // 100 Hz is line 200 of 0.5 Hz; the spacing is widened to five lines (2.5 Hz).
    CursorModel m;
    {
        const PlotData hz = spectrum(800, 0.5);
        const CursorTraces traces = CursorTraces::of(hz, 0.5);
        m.afterDraw(traces, CursorMode::SideBand, true, true, {});
        m.move(1, 100.0, traces, CursorMode::SideBand, true);
        m.step(+1, traces, CursorMode::SideBand, true);
        ASSERT_DOUBLE_EQ(m.sideBandSpacing(), 2.5);
    }
    // Drawn one after the other: each unit change converts; in orders the speed halves the resolution,
    // and the cursor stays on its order (line 400) with the spacing in orders.
    const std::vector<UnitDraw> draws{
        {"kCPM", 0.03, 200, 5},  {"Order", 0.02, 200, 5}, {"Order", 0.01, 400, 10},
        {"kCPM", 0.03, 400, 10}, {"Hz", 0.5, 400, 10},    {"Hz", 0.5, 400, 10},
    };
    for (const UnitDraw& d : draws) {
        const PlotData plot = spectrum(800, d.deltaF, 1, d.unit);
        m.afterDraw(CursorTraces::of(plot, d.deltaF), CursorMode::SideBand, true, true, {});
        EXPECT_EQ(m.cursor(1).point, d.main) << d.unit << " " << d.deltaF;
        EXPECT_NEAR(m.sideBandSpacing(), d.lines * d.deltaF, 1e-9) << d.unit << " " << d.deltaF;
        EXPECT_EQ(m.cursor(2).point, d.main - d.lines) << d.unit;
        // Cursor 11 is the fifth upper band, so it lies five spacings above the main cursor: 200 +
        // 25 = 225 in the first row and 400 + 50 = 450 in the last.
        EXPECT_EQ(m.cursor(11).point, d.main + 5 * d.lines) << d.unit;
    }

    // Without the lock each trace cursor keeps its own line.
    CursorModel free;
    const PlotData hz = spectrum(800, 0.5, 2);
    const CursorTraces hzTraces = CursorTraces::of(hz, 0.5);
    free.afterDraw(hzTraces, CursorMode::Normal, false, false, {});
    // Without the lock the two cursors sit on different lines, 30 / 0.5 = 60 and 60 / 0.5 = 120.
    // The change to kCPM has to convert each by itself, and cursor 2 then reads 120 x 0.03 = 3.6.
    free.move(1, 30.0, hzTraces, CursorMode::Normal, false);
    free.move(2, 60.0, hzTraces, CursorMode::Normal, false);
    const PlotData kcpm = spectrum(800, 0.03, 2, "kCPM");
    free.afterDraw(CursorTraces::of(kcpm, 0.03), CursorMode::Normal, false, false, {});
    EXPECT_EQ(points(free), (std::vector<int>{60, 120, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_NEAR(free.cursor(2).x, 3.6, 1e-9);
}

// Each trace has its peak of 50 on a line of its own, far above the 2.099 that the ramps reach at
// most. A cursor that searched the wrong trace would therefore stop on the wrong line.
TEST(TraceCursors, TheCursorLockMovesAllTracesAndThePeakLockFindsEachLargestValue) {
    PlotData plot = spectrum(100, 1.0, 3);
    plot.traces[0].y[10] = 50.0;
    plot.traces[1].y[20] = 50.0;
    plot.traces[2].y[30] = 50.0;
    const CursorTraces traces = CursorTraces::of(plot, 1.0);

    CursorModel locked;
    locked.afterDraw(traces, CursorMode::Normal, true, true, {});
    locked.move(2, 42.2, traces, CursorMode::Normal, true);
    EXPECT_EQ(points(locked), (std::vector<int>{42, 42, 42, -1, -1, -1, -1, -1, -1, -1, -1}));
    // Both locks are on here, and the cursors still stay on 42 instead of going to the peaks at
    // 10, 20 and 30. The peak lock moves them only when the cursor lock is off.
    locked.afterDraw(traces, CursorMode::Normal, true, true, {});
    EXPECT_EQ(locked.cursor(3).point, 42) << "a redraw puts the cursors back";

    CursorModel free;
    free.afterDraw(traces, CursorMode::Normal, false, false, {});
    free.move(2, 42.0, traces, CursorMode::Normal, false);
    EXPECT_EQ(points(free), (std::vector<int>{0, 42, 0, -1, -1, -1, -1, -1, -1, -1, -1}));
    // The value comes from the cursor's own trace: 1 + 42 / 1000. Reading the first trace by
    // mistake would give 0.042.
    EXPECT_DOUBLE_EQ(free.cursor(2).y, 1.042);

    free.afterDraw(traces, CursorMode::Normal, false, true, {});
    EXPECT_EQ(points(free), (std::vector<int>{10, 20, 30, -1, -1, -1, -1, -1, -1, -1, -1}));

    // The keys move the cursor moved last.
    free.step(+1, traces, CursorMode::Normal, false);
    free.step(+1, traces, CursorMode::Normal, false);
    EXPECT_EQ(free.active(), 2);
    EXPECT_EQ(points(free), (std::vector<int>{10, 22, 30, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST(TraceCursors, KeysMoveTheActiveCursorAndStopAtTheEnds) {
    const PlotData plot = spectrum(10, 1.0, 2);
    const CursorTraces traces = CursorTraces::of(plot, 1.0);
    CursorModel m;
    m.afterDraw(traces, CursorMode::Normal, false, false, {});
    m.move(2, 8.0, traces, CursorMode::Normal, false);
    for (int i = 0; i < 3; ++i)
        m.step(+1, traces, CursorMode::Normal, false);
    EXPECT_EQ(m.cursor(2).point, 9);
    EXPECT_EQ(m.cursor(1).point, 0);
    m.step(-1, traces, CursorMode::Normal, false);
    EXPECT_EQ(m.cursor(2).point, 8);
}

struct KindCase {
    PlotKind kind;
    bool expected; // peak lock: each cursor on its largest value; moved flag: set by cursor 1
};

TEST(TraceCursors, ThePeakLockActsOnSpectrumAndTimePlotsOnly) {
    // Trace 1 is largest at point 2, trace 2 at point 3; the cursors were left on point 1.
    const std::vector<std::vector<double>> values{{0.1, 0.2, 5.0, 0.3, 0.1}, {0.1, 0.2, 0.3, 7.0, 0.1}};
    const std::vector<KindCase> cases{
        {PlotKind::Spectrum, true},    {PlotKind::Time, true},  {PlotKind::Waterfall, false},
        {PlotKind::StripChart, false}, {PlotKind::Bode, false}, {PlotKind::Polar, false},
    }; // the orbit has one cursor only (below)
    for (const KindCase& c : cases) {
        const PlotData plot = plotOf(c.kind, values);
        const CursorTraces traces = CursorTraces::of(plot, plotResolution(plot));
        CursorModel m;
        m.afterDraw(traces, CursorMode::Normal, false, false, {});
        // Both cursors are put on point 1, which holds the largest value of neither trace. Staying
        // there or jumping to points 2 and 3 are then clearly different results.
        m.move(1, 1.0, traces, CursorMode::Normal, false);
        m.move(2, 1.0, traces, CursorMode::Normal, false);
        m.afterDraw(traces, CursorMode::Normal, false, true, {});
        const std::vector<int> expected = c.expected ? std::vector<int>{2, 3} : std::vector<int>{1, 1};
        EXPECT_EQ((std::vector<int>{m.cursor(1).point, m.cursor(2).point}), expected)
            << "kind " << static_cast<int>(c.kind);
    }
}

// The waveforms swing between 5 and -5 while the orbit stays within 1, so a value read from the
// wrong data shows at once. The traces are still needed, since the read-out takes its names and
// units from them.
TEST(TraceCursors, TheOrbitHasOneCursorOnItsOwnPointsNotOnTheProbeOrTachWaveforms) {
    // The orbit's X, Y and tach waveforms over time, and the orbit drawn from X and Y.
    PlotData plot;
    plot.kind = PlotKind::Orbit;
    plot.x = {0.0, 0.001, 0.002, 0.003};
    for (const char* name : {"Shaft X", "Shaft Y", "Tach"}) {
        PlotTrace t;
        t.name = name;
        t.units = std::string(name) == "Tach" ? "Volts" : "mils";
        t.y = {5.0, -5.0, 5.0, -5.0};
        plot.traces.push_back(t);
    }
    PlotCurve orbit;
    orbit.x = {1.0, 0.0, -1.0, 0.0};
    orbit.y = {0.0, 1.0, 0.0, -1.0};
    plot.curves.curves.push_back(orbit);
    const CursorTraces traces = CursorTraces::of(plot, 0.0);
    ASSERT_EQ(traces.y.size(), 1u) << "one cursor, on the orbit";
    CursorModel m;
    m.afterDraw(traces, CursorMode::Normal, true, true, {});
    // The cursor is placed by point index because x does not identify a point on an orbit: points
    // 1 and 3 both have x = 0, with y = 1 and y = -1.
    m.placeMain(1, traces);
    EXPECT_DOUBLE_EQ(m.cursor(1).x, 0.0);
    EXPECT_DOUBLE_EQ(m.cursor(1).y, 1.0) << "on the orbit's point, not the waveform's 5 mils";
    EXPECT_FALSE(m.cursor(2).shown);
    EXPECT_FALSE(m.cursor(3).shown) << "no cursor on the tach";
    const PlotWindow window(1, 0.0);
    const ShownRecord shown;
    const TrendStore store;
    // The single line joins the names of the first two traces and gives x and y of the orbit point
    // with one unit. The empty record and trend store add nothing to it.
    EXPECT_EQ(cursorValueLines(plot, m, window, shown, {store, 0, 0.0}),
              std::vector<std::string>{"Shaft X / Shaft Y  0.0000,  1.000 mils"});
}

TEST(TrendCursor, OnlyMovingCursorOneOnATrendPlotCountsAsTheUsersMove) {
    const std::vector<std::vector<double>> values{{1.0, 2.0, 3.0, 4.0}};
    const std::vector<KindCase> cases{
        {PlotKind::Spectrum, false}, {PlotKind::Time, false},      {PlotKind::Waterfall, false},
        {PlotKind::Orbit, false},    {PlotKind::StripChart, true}, {PlotKind::Bode, true},
        {PlotKind::Polar, true},
    };
    for (const KindCase& c : cases) {
        const PlotData plot = plotOf(c.kind, values);
        const PlotWindow window(1, 0.0);
        WindowCursors cursors;
        cursors.afterDraw(plot, window);
        cursors.step(+1, plot, window);
        const CursorMove moved = cursors.move(1, 2.0, plot, window);
        EXPECT_EQ(cursors.model().cursorMoved(), c.expected) << "kind " << static_cast<int>(c.kind);
        EXPECT_EQ(moved.selectRecord, c.expected) << "kind " << static_cast<int>(c.kind);
        // Exactly one of the two requests may be set. A move on a trend selects another record,
        // while on the other kinds only the values shown for the cursor are refreshed.
        EXPECT_NE(moved.refreshValues, c.expected) << "kind " << static_cast<int>(c.kind);
    }
}

// Follows one set of cursors through a change of kind, because a move made on the spectrum must
// not count as a move on the strip chart. The trend has six points in each draw; only the current
// point passed to plotOf changes.
TEST(TrendCursor, ALiveStripChartFollowsTheNewestPointUntilItsCursorIsMovedThere) {
    PlotWindow window(1, 0.0);
    WindowCursors cursors;
    // Cursor 1 moved on a spectrum first: the strip chart drawn next still follows the live trend.
    const PlotData spectrum = plotOf(PlotKind::Spectrum, {{1.0, 2.0, 3.0, 4.0, 5.0}});
    cursors.afterDraw(spectrum, window);
    cursors.move(1, 2.0, spectrum, window);
    window.chooseKind(PlotKind::StripChart);
    const std::vector<double> trend{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    const std::vector<std::pair<int, int>> live{{3, 3}, {4, 4}, {5, 5}}; // newest point, cursor 1
    for (const auto& [newest, expected] : live) {
        // The last argument tells whether the trend is a stored one. It is false while the trend
        // is live, where a cursor the user has not moved goes along with the current point.
        cursors.afterDraw(plotOf(PlotKind::StripChart, {trend}, newest), window, false);
        EXPECT_EQ(cursors.model().cursor(1).point, expected) << "newest " << newest;
    }
    // Moved on the strip chart itself: it stays on its point while the trend goes on.
    const PlotData strip = plotOf(PlotKind::StripChart, {trend}, 5);
    EXPECT_TRUE(cursors.move(1, 1.0, strip, window).selectRecord);
    // The current point is 5, but the cursor keeps the point 1 it was moved to. The stored draw
    // below overrides that same move and takes the cursor to the current point 4.
    cursors.afterDraw(plotOf(PlotKind::StripChart, {trend}, 5), window, false);
    EXPECT_EQ(cursors.model().cursor(1).point, 1);
    // A stored trend always shows the current point.
    cursors.afterDraw(plotOf(PlotKind::StripChart, {trend}, 4), window, true);
    EXPECT_EQ(cursors.model().cursor(1).point, 4);
}

/// Lines with peaks of the given amplitudes at the given lines, 0.1 elsewhere.
std::vector<double> peaksAt(int lines, const std::vector<std::pair<int, double>>& peaks) {
    // The even background of 0.1 makes no peaks of its own, as a peak must be strictly higher than
    // its neighbours. The lines given must lie within the array, since the index is not checked.
    std::vector<double> y(at(lines), 0.1);
    for (const auto& [line, amplitude] : peaks)
        y[at(line)] = amplitude;
    return y;
}

TEST(PeakTable, TenLargestPeaksByFrequencyAndEmptyEntriesAtZero) {
    std::vector<double> x(200);
    for (int i = 0; i < 200; ++i)
        x[at(i)] = i * 0.5;
    PeakTable table;

    // Twelve peaks: the two smallest drop out, the rest are listed by frequency.
    std::vector<std::pair<int, double>> twelve;
    // Since 7 and 12 have no common factor, the amplitudes are 1 to 12, each used once and in
    // mixed order: k = 1 gives 8 and k = 7 gives 1 + 49 % 12 = 2. Choosing by amplitude and
    // listing by frequency therefore give different orders.
    for (int k = 0; k < 12; ++k)
        twelve.push_back({10 + k * 10, 1.0 + ((k * 7) % 12)});
    table.fill(x, peaksAt(200, twelve));
    std::vector<int> lines;
    for (const SpectralPeak& p : table.entries())
        lines.push_back(p.line);
    // Amplitudes 1, 8, 3, 10, 5, 12, 7, 2, 9, 4, 11, 6: the 1 at line 10 and the 2 at line 80 drop.
    EXPECT_EQ(lines, (std::vector<int>{20, 30, 40, 50, 60, 70, 90, 100, 110, 120}));
    EXPECT_DOUBLE_EQ(table.entries()[0].frequency, 10.0);

    // Three peaks: seven empty entries at frequency 0 lead the list.
    table.fill(x, peaksAt(200, {{150, 2.0}, {40, 3.0}, {90, 1.0}}));
    // The same table is filled a second time, so this also checks that none of the ten entries
    // from the first fill is left. The peaks are passed as 150, 40, 90 and must come out as 40,
    // 90, 150.
    for (int e = 0; e < 7; ++e)
        EXPECT_EQ(table.entries()[at(e)], SpectralPeak{}) << e;
    EXPECT_EQ(table.entries()[7].line, 40);
    EXPECT_EQ(table.entries()[8].line, 90);
    EXPECT_EQ(table.entries()[9].line, 150);
}

TEST(PeakTable, APeakStandsAboveTwoNeighboursOnEachSide) {
    std::vector<double> x(12);
    for (int i = 0; i < 12; ++i)
        x[at(i)] = i;
    PeakTable table;
    //                     0    1    2    3    4    5    6    7    8    9    10   11
    table.fill(x, std::vector<double>{9.0, 1.0, 2.0, 1.0, 3.0, 3.0, 1.0, 1.5, 4.0, 1.0, 2.0, 9.0});
    std::vector<int> found;
    // Unused entries are part of the ten and have no amplitude, so they are left out before the
    // lines are compared.
    for (const SpectralPeak& p : table.entries())
        if (p.amplitude > 0.0)
            found.push_back(p.line);
    // Line 2 is below line 4; 4 and 5 are equal (no one is strictly above); the ends have no two
    // neighbours; 8 stands above 6, 7, 9 and 10.
    EXPECT_EQ(found, (std::vector<int>{8}));
}

TEST(PeakTable, EqualFrequenciesAreAllKept) {
    // In orders with the tach stopped every line sits at 0: no entry may be lost in the ordering.
    const std::vector<double> x(50, 0.0);
    PeakTable table;
    table.fill(x, peaksAt(50, {{10, 3.0}, {20, 5.0}, {30, 4.0}}));
    EXPECT_EQ(table.entries()[0].line, 20);
    EXPECT_EQ(table.entries()[1].line, 30);
    EXPECT_EQ(table.entries()[2].line, 10);
    EXPECT_EQ(table.entries()[3], SpectralPeak{});
}

TEST(PeakCursors, SitOnThePeaksAndOnZeroForEmptyEntries) {
    PlotData plot = spectrum(100, 0.5);
    plot.traces[0].y = peaksAt(100, {{40, 3.0}, {60, 2.0}});
    const CursorTraces traces = CursorTraces::of(plot, 0.5);
    PeakTable peaks;
    peaks.fill(plot.x, plot.traces[0].y);
    CursorModel m;
    m.afterDraw(traces, CursorMode::SpectralPeak, true, true, peaks);
    // The table has ten entries for cursors 2 to 11, and cursor 1 is the main cursor, still on 0.
    // Two peaks leave eight empty entries, which put cursors 2 to 9 on 0, so the peaks fall to
    // cursors 10 and 11.
    EXPECT_EQ(points(m), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 60}));
    EXPECT_DOUBLE_EQ(m.cursor(10).x, 20.0);
}

TEST(ListPanel, SideBandRowsRunFromTheFarthestUpperBandAndDeltaYHandlesAZeroMainValue) {
    // Read from the top, the side-band rows go down in frequency: the upper bands from the fifth
    // to the first, the main cursor, then the lower bands from the first to the fifth.
    EXPECT_EQ(listedCursors(CursorMode::SideBand), (std::vector<int>{11, 10, 9, 8, 7, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(listedCursors(CursorMode::Harmonic).front(), 1);
    EXPECT_EQ(listedCursors(CursorMode::SpectralPeak).back(), 11);
    EXPECT_DOUBLE_EQ(deltaYPercent(3.0, 2.0), 50.0);
    EXPECT_DOUBLE_EQ(deltaYPercent(1.0, 2.0), -50.0);
    // The usual result is (y - main) / main x 100. With a main value of 0 the division is left out
    // and only the factor 100 stays, so 0.25 gives 25.
    EXPECT_DOUBLE_EQ(deltaYPercent(0.25, 0.0), 25.0) << "the plain difference when Y(1) is 0";

    PlotData plot = spectrum(400, 0.5);
    plot.traces[0].y[100] = 2.0;
    plot.traces[0].y[104] = 3.0;
    const CursorTraces traces = CursorTraces::of(plot, 0.5);
    CursorModel m;
    m.afterDraw(traces, CursorMode::SideBand, true, true, {});
    m.move(1, 50.0, traces, CursorMode::SideBand, true);
    const ListPanel panel = listPanel(plot, CursorMode::SideBand, m, {}, {});
    EXPECT_EQ(panel.title, "Side Band Cursors");
    EXPECT_EQ(panel.headings, (std::vector<std::string>{"Frequency", "Amplitude", "Delta X", "Delta Y%"}));
    ASSERT_EQ(panel.rows.size(), 11u);
    EXPECT_EQ(panel.rows[0], (std::vector<std::string>{"60.00", "0.1200", "10.00", "-94.00"}));
    EXPECT_EQ(panel.rows[4], (std::vector<std::string>{"52.00", "3.000", "2.000", "50.00"}));
    EXPECT_EQ(panel.rows[5], (std::vector<std::string>{"50.00", "2.000", "0.0000", "0.0000"}));
    EXPECT_EQ(panel.rows[10][0], "40.00");
    const std::vector<std::string> lines = listPanelLines(panel);
    EXPECT_EQ(lines[0], "Side Band Cursors");
    EXPECT_EQ(lines[1], "Frequency     Amplitude     Delta X       Delta Y%");
    EXPECT_EQ(lines[7], "50.00         2.000         0.0000        0.0000");

    // The title follows the mode passed in, even though the cursors were set up for side bands.
    EXPECT_EQ(listPanel(plot, CursorMode::Harmonic, m, {}, {}).title, "Harmonic Cursors");
    EXPECT_EQ(listPanel(plot, CursorMode::SpectralPeak, m, {}, {}).title, "Spectral Peak Cursors");
}

TEST(ListPanel, GaugeValuesOtherwiseWithBandNamesAndShortChannelNames) {
    PlotData plot = spectrum(100, 0.5, 2);
    plot.traces[0].name = "Outboard Bearing X";
    GaugeValues gauges;
    gauges.at(1, 1) = 1.5f;
    gauges.at(2, 10) = 250.0f;
    BinNames names;
    // Gauge numbers and their names count from 1, so entry 0 of the names stays unused.
    for (int b = 1; b <= kBins; ++b)
        names[at(b)] = "Band " + std::to_string(b);
    CursorModel m;
    const ListPanel panel = listPanel(plot, CursorMode::Harmonic, m, gauges, names);
    EXPECT_EQ(panel.title, "Gauge Values") << "two traces list the gauges";
    // Channel names are cut to eight characters, which leaves the space at the end of "Channel ".
    // The first heading is empty because that column holds the band names.
    EXPECT_EQ(panel.headings, (std::vector<std::string>{"", "Outboard", "Channel "}));
    ASSERT_EQ(panel.rows.size(), 10u);
    EXPECT_EQ(panel.rows[0], (std::vector<std::string>{"Band 1", "1.500", "0.0000"}));
    EXPECT_EQ(panel.rows[9], (std::vector<std::string>{"Band 10", "0.0000", "250.0"}));
}

TEST(ListPanel, GaugeValuesOfBearingChannelsAreFollowedByTheirSeverity) {
    const PlotData plot = spectrum(100, 0.5, 2); // channels 1 and 2
    CursorModel m;
    // Only channel 2 is judged; a reading of a channel not shown adds nothing.
    ChannelSeverity two;
    two.channel = 2;
    two.velocityMmPerS = 2.5;
    two.zone = SeverityZone::B;
    // The second value, 3.75, gets no row of its own. The third fits the first two, as a crest
    // factor is peak over RMS: 3.75 / 1.25 = 3.0.
    two.indicators = {1.25, 3.75, 3.0, 4.5};
    ChannelSeverity five = two;
    five.channel = 5;
    const ListPanel panel = listPanel(plot, CursorMode::Normal, m, {}, {}, {two, five});
    ASSERT_EQ(panel.rows.size(), 15u);
    // The first ten rows are the gauges, as without severity. Each row after them has a label and
    // one cell per trace shown, and the cell of channel 1 stays empty because only channel 2 has a
    // result.
    const std::vector<std::vector<std::string>> severity(panel.rows.begin() + 10, panel.rows.end());
    EXPECT_EQ(severity, (std::vector<std::vector<std::string>>{{"Zone", "", "B"},
                                                               {"Velocity RMS", "", "2.500 mm/s"},
                                                               {"True RMS", "", "1.250"},
                                                               {"Crest Factor", "", "3.000"},
                                                               {"Kurtosis", "", "4.500"}}));
    EXPECT_EQ(listPanel(plot, CursorMode::Normal, m, {}, {}, {five}).rows.size(), 10u)
        << "no severity rows while no listed trace is judged";
}

TEST(CursorValuePanel, WholeNameInAtLeastTwelveCharactersThenXYAndUnits) {
    PlotData plot = spectrum(100, 0.5, 3);
    plot.traces[1].units = "Volts";
    plot.traces[2].name = "Acceleration Inboard";
    plot.traces[2].units = "g";
    const CursorTraces traces = CursorTraces::of(plot, 0.5);
    CursorModel m;
    m.afterDraw(traces, CursorMode::Normal, true, true, {});
    m.move(1, 12.5, traces, CursorMode::Normal, true);
    const PlotWindow window(1, 0.0);
    const ShownRecord shown;
    const TrendStore store;
    const std::vector<std::string> lines = cursorValueLines(plot, m, window, shown, {store, 0, 0.0});
    EXPECT_EQ(lines, (std::vector<std::string>{"Channel 1     12.50,  0.0250 mils",
                                               "Channel 2     12.50,  1.025 Volts",
                                               "Acceleration Inboard  12.50,  2.025 g"}));
}

struct RingCase {
    PlotKind kind;
    int place; // cursor 1's point index on the drawn trend
    const char* line;
};

TEST(CursorValuePanel, ATrendCursorReadsItsPointThroughTheRingOfAWrappedLiveTrend) {
    // Six points written into a ring of four: points 3, 4, 1, 2 hold the blocks written 3, 4, 5, 6.
    // Block k has the 1x amplitude k, phase 10 k and the time 15-Dec 10:00:0k.
    TrendStore store;
    store.sizeForLive(4);
    for (int k = 1; k <= 6; ++k) {
        TrendPoint p;
        p.stamp = toDateTime({2021, 12, 15, 10, 0, k});
        p.msec = static_cast<int16_t>(k); // a block of its own
        p.speed = static_cast<float>(100 * k);
        p.gauges.at(1, 3) = static_cast<float>(k);
        p.gauges.at(1, 4) = static_cast<float>(10 * k);
        store.appendLive(p);
    }
    ASSERT_TRUE(store.wrapped());
    const std::vector<RingCase> cases{
        {PlotKind::Bode, 0, "Channel 1     3.000 mils,  30.0 Deg.,  300.0 RPM"},
        {PlotKind::Bode, 2, "Channel 1     5.000 mils,  50.0 Deg.,  500.0 RPM"},
        {PlotKind::Polar, 1, "Channel 1     4.000 mils,  40.0 Deg.,  400.0 RPM"},
        {PlotKind::Polar, 3, "Channel 1     6.000 mils,  60.0 Deg.,  600.0 RPM"},
        {PlotKind::StripChart, 0, "Channel 1     15-Dec 10:00:03,  0.5000 Vdc"},
        {PlotKind::StripChart, 3, "Channel 1     15-Dec 10:00:06,  0.8000 Vdc"},
    };
    const ShownRecord shown;
    const PlotWindow window(1, 0.0);
    for (const RingCase& c : cases) {
        // The drawn values 0.5 to 0.8 differ from the stored amplitudes 3 to 6. The Bode and polar
        // lines must therefore come from the store, while the strip chart takes its value from the
        // curve and only the time from the store. It also prints Vdc although the trace says mils.
        PlotData plot = plotOf(c.kind, {{0.5, 0.6, 0.7, 0.8}});
        plot.traces[0].units = "mils";
        const CursorTraces traces = CursorTraces::of(plot, 0.0);
        CursorModel m;
        m.afterDraw(traces, CursorMode::Normal, true, true, {});
        // Place 0 is the oldest point drawn, which is point 3 of the ring with block 3. Taking the
        // place directly as a point would read point 1 and show block 5 instead.
        m.placeMain(c.place, traces);
        EXPECT_EQ(cursorValueLines(plot, m, window, shown, {store, 2, 0.0}), std::vector<std::string>{c.line})
            << "kind " << static_cast<int>(c.kind) << " place " << c.place;
    }
}

TEST(TrendCursor, TheRecordOfAPlaceIsFoundThroughTheRingOfAWrappedLiveTrend) {
    TrendStore store;
    store.sizeForLive(4);
    for (int k = 1; k <= 6; ++k) {
        TrendPoint p;
        // The milliseconds serve as the block's number, so a look-up can be checked against the
        // order of writing: place 0 must give block 3 and place 3 block 6.
        p.msec = static_cast<int16_t>(k);
        store.appendLive(p);
    }
    ASSERT_TRUE(store.wrapped());
    const std::vector<int32_t> order = store.order();
    // Six points in a ring of four: points 3 and 4 hold the oldest, then 1 and 2.
    EXPECT_EQ(TrendView::pointAt(order, 0), 3);
    EXPECT_EQ(store.point(TrendView::pointAt(order, 0)).msec, 3);
    EXPECT_EQ(store.point(TrendView::pointAt(order, 3)).msec, 6);
    // Points count from 1, so 0 can mean that there is none. Place 4 is one past the last of the
    // four drawn and -1 is before the first.
    EXPECT_EQ(TrendView::pointAt(order, 4), 0) << "a place not drawn";
    EXPECT_EQ(TrendView::pointAt(order, -1), 0);
}

TEST(TrendCursor, MovingCursorOneAsksForTheRecordAndOtherCursorsRefreshTheValues) {
    PlotData plot;
    plot.kind = PlotKind::Bode;
    plot.traces.push_back({});
    PlotCurve curve;
    curve.x = {100.0, 200.0, 300.0};
    curve.y = {1.0, 2.0, 3.0};
    plot.curves.curves.push_back(curve);
    const CursorTraces traces = CursorTraces::of(plot, 0.0);
    CursorModel m;
    m.afterDraw(traces, CursorMode::Harmonic, true, true, {});
    EXPECT_FALSE(m.cursor(2).shown) << "no modes off the frequency plots";
    // Placing the cursor from the program is not a move by the user, so the flag stays clear. It
    // also leaves the cursor on point 2, so that the move to point 1 below is a real change.
    m.placeMain(2, traces);
    EXPECT_FALSE(m.cursorMoved());
    // The nearest point to 190 is 200, only 10 away against 90 for the point at 100, so the cursor
    // lands on index 1.
    const CursorMove moved = m.move(1, 190.0, traces, CursorMode::Normal, true, true);
    EXPECT_TRUE(moved.selectRecord);
    EXPECT_FALSE(moved.refreshValues);
    EXPECT_EQ(m.cursor(1).point, 1);
    EXPECT_TRUE(m.cursorMoved());
}

struct PickCase {
    std::vector<CursorDistance> drawn; // pixels from the press to each drawn cursor
    int expected;
};

// The reach of 6 pixels is inclusive: 6.0 still picks the cursor, 6.5 does not. Among equal
// distances the lowest number wins whatever the order in the list, and 0 means that no cursor was
// hit, which is free for this because cursors count from 1.
TEST(CursorPick, APressTakesTheNearestCursorAndOfCursorsTogetherTheLowestNumber) {
    const std::vector<PickCase> cases{
        // A new harmonic window: the main cursor and all harmonics on point 0.
        {{{1, 0.0}, {2, 0.0}, {3, 0.0}, {11, 0.0}}, 1},
        {{{1, 4.0}, {6, 1.0}, {7, 1.0}, {11, 1.0}}, 6},
        {{{11, 2.0}, {4, 2.0}, {9, 2.0}}, 4}, // in any order
        {{{1, 5.0}, {2, 2.5}}, 2},
        {{{1, 6.0}}, 1}, // the reach counts
        {{{1, 6.5}, {2, 9.0}}, 0},
        {{}, 0},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(pickCursor(c.drawn, 6.0), c.expected) << c.drawn.size() << " drawn";
}

} // namespace
} // namespace varnek
