// The waterfall without a screen: the ring of rows, the display-preference settings, rebuilding a stored
// selection only when marked, the live ring, the current spectrum, band points, the oblique offsets, the
// row outlines and the axis texts.

#include "acquisition/LineNumbers.h"
#include "acquisition/SyntheticBlock.h"
#include "display/WaterfallPlot.h"
#include "model/Format.h"
#include "model/SelectionState.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace varnek {
namespace {

// Sizes in these tests are counted in int, while containers want an unsigned size. The argument
// must not be negative, since -1 would wrap to a huge count.
constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Time stamps count in days, so a second is 1/86400 of one; 45000.5 is noon of day 45000.
constexpr double kSecond = 1.0 / 86400.0;

// Each row's time is set to its running number, so the time read back tells which row survived.
// With 75 rows added at depth 60, age 0 holds 75 and the oldest, age 59, holds 75 - 60 + 1 = 16.
TEST(WaterfallRing, KeepsTheLastDepthRowsNewestFirst) {
    struct Case {
        int depth;
        int added;
        int expectCount;
        int expectPosition;
    };
    // The ring position counts from 1 and runs up to the depth: 60 rows at depth 60 give 60, not
    // 0, and the 201st row at depth 200 gives 1.
    for (const Case& k : {Case{60, 75, 60, 15}, Case{60, 60, 60, 60}, Case{60, 25, 25, 25}, Case{1, 3, 1, 1},
                          Case{200, 201, 200, 1}}) {
        WaterfallRing ring;
        ring.reset(k.depth);
        for (int i = 1; i <= k.added; ++i)
            ring.next().time = i;
        SCOPED_TRACE(testing::Message() << "depth " << k.depth << ", added " << k.added);
        EXPECT_EQ(ring.count(), k.expectCount);
        EXPECT_EQ(ring.spectraAdded(), k.added);
        EXPECT_EQ(ring.ringPosition(), k.expectPosition);
        EXPECT_EQ(ring.byAge(0).time, k.added);
        EXPECT_EQ(ring.byAge(ring.count() - 1).time, k.added - k.expectCount + 1);
        EXPECT_EQ(ring.firstTime(), k.added - k.expectCount + 1);
        EXPECT_EQ(ring.lastTime(), k.added);
        // The limit is the number of rows held, not the depth: with 25 rows in a ring of 60, age
        // 25 already throws.
        EXPECT_THROW(ring.byAge(ring.count()), std::out_of_range);
    }
    // A depth of 0 is raised to 1, and a ring without rows reports 0.0 as its first time instead
    // of throwing.
    WaterfallRing empty;
    empty.reset(0);
    EXPECT_EQ(empty.depth(), 1);
    EXPECT_EQ(empty.firstTime(), 0.0);
}

TEST(WaterfallRows, RowTimeKeepsTheMilliseconds) {
    // This stamp lies on a whole second, so the 250 milliseconds are still to be added as a
    // quarter of a second.
    HistoryIndex index;
    index.TimeStamp = 45000.5;
    index.Milliseconds = 250;
    EXPECT_DOUBLE_EQ(rowTime(index), 45000.5 + 0.25 * kSecond);
}

// The clock's time stamp holds its milliseconds already: they must not count twice, or a record at
// .900 of one second would lie after the record at .000 of the next.
TEST(WaterfallRows, RowTimeCountsAStampsMillisecondsOnce) {
    // Counted twice, the 900 ms would put this record at 1.8 s, behind its successor at 1.0 s, and
    // the order of the rows would be wrong.
    HistoryIndex late;
    late.TimeStamp = 45000.5 + 0.9 * kSecond;
    late.Milliseconds = 900;
    HistoryIndex next;
    next.TimeStamp = 45000.5 + kSecond;
    next.Milliseconds = 0;
    // The tolerance is one millisecond, expressed in days.
    EXPECT_NEAR(rowTime(late), 45000.5 + 0.9 * kSecond, 1e-3 * kSecond);
    EXPECT_LT(rowTime(late), rowTime(next));
}

// A depth outside 1 to 200 falls back to 60, while angles are held at the nearest end of their
// range: 80 becomes 75 for X, 70 becomes 60 for Y, and -3 becomes 0. An angle that is not a number
// gives 45, as do settings that are zero throughout.
TEST(WaterfallRows, PreferencesGiveDepthAndAnglesWithinTheirRanges) {
    struct Case {
        int32_t depth;
        float xAngle;
        float yAngle;
        int expectDepth;
        double expectX;
        double expectY;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& k : {Case{0, 0.0f, 0.0f, 60, 45.0, 45.0}, Case{200, 30.0f, 10.0f, 200, 30.0, 10.0},
                          Case{201, 80.0f, 70.0f, 60, 75.0, 60.0}, Case{-5, -3.0f, nan, 60, 0.0, 45.0},
                          Case{1, 75.0f, 60.0f, 1, 75.0, 60.0}}) {
        DisplayPrefs prefs;
        // The settings are unsigned words, so a depth of -5 is stored as a very large number and
        // must still be recognised as out of range.
        prefs.PlotSettings[8] = static_cast<uint32_t>(k.depth);
        // The angles are stored as the bits of a float. A plain conversion would store the integer
        // 30 for 30.0f, which read back as float bits is almost zero.
        prefs.PlotSettings[6] = std::bit_cast<uint32_t>(k.xAngle);
        prefs.PlotSettings[7] = std::bit_cast<uint32_t>(k.yAngle);
        const WaterfallPrefs p = waterfallPrefs(prefs);
        EXPECT_EQ(p.depth, k.expectDepth) << k.depth;
        EXPECT_DOUBLE_EQ(p.xAngleDeg, k.expectX) << k.xAngle;
        EXPECT_DOUBLE_EQ(p.yAngleDeg, k.expectY) << k.yAngle;
    }
}

/// A 1024-sample block at 1000 Hz: 400 lines of 2.5 Hz. Records carry a live spectrum whose every line
/// holds the record's number, so rows can be told apart.
struct WaterfallFixture : ::testing::Test {
    test::SyntheticStation s{1024, 0, 1000.0};
    DisplayPrefs prefs;
    std::array<std::string, kBins + 1> names{};
    int lines = lineCountOf(1024);

    WaterfallFixture() {
        s.setChannel(1, "A", 1.0, 0.0, 10.0);
        names[3] = "1x";
    }

    // Record n lies n seconds after day 45000 and carries n both in its spectrum and in the gauge
    // of channel 1, band 3. A test can therefore tell from one line or one band point which record
    // a row came from.
    ShownRecord record(int n, double speed = 1200.0) {
        ShownRecord r;
        r.view.config = s.st.gConfig;
        r.view.index.TimeStamp = 45000.0 + n * kSecond;
        // The remainder keeps the field within 0 to 999, whatever the record number.
        r.view.index.Milliseconds = static_cast<int16_t>(n % 1000);
        r.view.index.Speed = {static_cast<float>(speed), 0.0f, 0.0f};
        r.view.gauges.value.at(1, 3) = static_cast<float>(n);
        // The spectra of the channels lie one after another in a single array, so it needs the
        // line count times the channel count.
        r.liveSpectrum.assign(at(kChannels * lines), static_cast<float>(n));
        return r;
    }

    /// A stored selection of `count` records; counts the slots read.
    WaterfallSource selection(int count, int shownSlot, int& reads, int failingSlot = 0) {
        // Slots count from 1, so the default failing slot 0 makes no read fail. The reader keeps a
        // pointer to the fixture and a reference to the counter, so both must outlive the returned
        // source.
        WaterfallSource src;
        src.source = kDataSourceHistory;
        src.slotCount = count;
        src.shownSlot = shownSlot;
        src.selectionFirst = 1.0;
        src.selectionLast = count;
        src.readSlot = [this, &reads, failingSlot](int32_t slot, int, ShownRecord& into) {
            // Counted before the possible throw, so a failed read shows up in the total as well.
            ++reads;
            if (slot == failingSlot)
                throw std::runtime_error("record damaged");
            into = record(slot);
        };
        return src;
    }
};

// The read counter is what proves the caching: it grows by the size of the selection on a rebuild
// and stands still otherwise, going 25, 25, 50, 80, 80 through this test.
TEST_F(WaterfallFixture, StoredSelectionHasOneRowPerSlotAndIsReadAgainOnlyWhenMarked) {
    PlotWindow w(1, 1200.0);
    w.chooseKind(PlotKind::Waterfall);
    WaterfallPlot plot;
    int reads = 0;
    const PlotData d = plot.refresh(w, record(10), selection(25, 10, reads), s.st.limits.table, prefs, names);
    const WaterfallScene& scene = plot.scene();
    EXPECT_EQ(scene.ring.count(), 25);
    EXPECT_EQ(reads, 25);
    // The refresh clears the mark itself; if it stayed set, the next refresh would read the whole
    // selection again.
    EXPECT_FALSE(w.waterfallReset);
    for (int age = 0; age < 25; ++age)
        EXPECT_EQ(scene.ring.byAge(age).slot, 25 - age);
    // The record shown is also the current spectrum, on its own row.
    EXPECT_EQ(scene.currentAge, 15);
    // Slot 10 of 25 has age 25 - 10 = 15, and its value 10 must appear alike in the trace, the
    // current spectrum and the ring's row.
    ASSERT_EQ(d.traces.size(), 1u);
    EXPECT_EQ(d.traces[0].y[100], 10.0);
    EXPECT_EQ(scene.current[100], 10.0f);
    EXPECT_EQ(scene.ring.byAge(15).lines[100], 10.0f);
    EXPECT_EQ(d.kind, PlotKind::Waterfall);
    // The plot data refers to the scene held by the plot, not to a copy of it.
    EXPECT_EQ(d.waterfall.get(), &scene);

    // Moving through the selection keeps the rows; only the current spectrum follows.
    plot.refresh(w, record(11), selection(25, 11, reads), s.st.limits.table, prefs, names);
    EXPECT_EQ(reads, 25);
    EXPECT_EQ(plot.scene().currentAge, 14);
    EXPECT_EQ(plot.scene().current[100], 11.0f);

    // Marked (a unit change) or another selection: read again.
    w.setXUnit(XUnit::KCpm);
    plot.refresh(w, record(11), selection(25, 11, reads), s.st.limits.table, prefs, names);
    EXPECT_EQ(reads, 50);
    plot.refresh(w, record(3), selection(30, 3, reads), s.st.limits.table, prefs, names);
    EXPECT_EQ(reads, 80);
    EXPECT_EQ(plot.scene().ring.count(), 30);
    // Band buttons and zooming redraw without reading.
    w.waterfallBands[3] = true;
    plot.zoomY(w, WaterfallPlot::kZoomIn);
    plot.refresh(w, record(3), selection(30, 3, reads), s.st.limits.table, prefs, names);
    EXPECT_EQ(reads, 80);
}

// Slot 3 of 5 is the row of age 2. It stays in the ring without lines, so the ages of the other
// rows still match their slots, and reading goes on with slot 4 after the failure.
TEST_F(WaterfallFixture, AnUnreadableSlotLeavesAnEmptyRowAndSaysWhy) {
    PlotWindow w(1, 1200.0);
    w.chooseKind(PlotKind::Waterfall);
    WaterfallPlot plot;
    int reads = 0;
    const PlotData d = plot.refresh(w, record(1), selection(5, 1, reads, 3), s.st.limits.table, prefs, names);
    EXPECT_EQ(plot.scene().ring.count(), 5);
    EXPECT_TRUE(plot.scene().ring.byAge(2).lines.empty());
    EXPECT_FALSE(plot.scene().ring.byAge(1).lines.empty());
    EXPECT_EQ(plot.problem(), "record damaged");
    EXPECT_EQ(d.note, "record damaged");
}

TEST_F(WaterfallFixture, LiveWaterfallKeepsTheLastDepthRefreshes) {
    prefs.PlotSettings[8] = 60;
    PlotWindow w(1, 1200.0);
    w.chooseKind(PlotKind::Waterfall);
    WaterfallPlot plot;
    // A source left at its defaults is the live one: it has no slots, and rows come from the
    // records passed to refresh.
    const WaterfallSource live;
    for (int n = 1; n <= 75; ++n) {
        plot.refresh(w, record(n), live, s.st.limits.table, prefs, names);
        // A refresh of the same record (a button, a redraw) adds no row.
        plot.refresh(w, record(n), live, s.st.limits.table, prefs, names);
    }
    const WaterfallScene& scene = plot.scene();
    EXPECT_EQ(scene.ring.depth(), 60);
    EXPECT_EQ(scene.ring.count(), 60);
    // Each record was refreshed twice, so 75 rather than 150 shows that the repeats added nothing.
    EXPECT_EQ(scene.ring.spectraAdded(), 75);
    EXPECT_EQ(scene.ring.byAge(0).lines[100], 75.0f);
    // The oldest of the 60 rows is record 75 - 60 + 1 = 16.
    EXPECT_EQ(scene.ring.byAge(59).lines[100], 16.0f);
    EXPECT_DOUBLE_EQ(scene.ring.firstTime(), rowTime(record(16).view.index));
    EXPECT_EQ(scene.currentAge, 0);
    // Another source starts again from an empty ring.
    plot.refresh(w, ShownRecord{}, live, s.st.limits.table, prefs, names);
    // The record passed has no spectrum, so no row is added after the change of source and no row
    // is current, which an age of -1 expresses.
    WaterfallSource remote;
    remote.source = kDataSourceRemoteRealTime;
    plot.refresh(w, ShownRecord{}, remote, s.st.limits.table, prefs, names);
    EXPECT_EQ(plot.scene().ring.count(), 0);
    EXPECT_EQ(plot.scene().currentAge, -1);
}

TEST_F(WaterfallFixture, AxesTextAndExtentsPerUnitAndScale) {
    // The highest speed of 3000 RPM is 50 Hz, so 1000 Hz span 20 orders. The record's own 1200
    // RPM, or 20 Hz, would give 50 and must not be used, or the axis would change with the speed.
    s.setTach(8, 2.5, 1, 1.0f, 0.0, 3000.0);
    PlotWindow w(1, 1200.0);
    w.chooseKind(PlotKind::Waterfall);
    WaterfallPlot plot;
    int reads = 0;
    struct Case {
        XUnit unit;
        double xExtent; // AnalysisFreq 1000 Hz; orders by the tach's highest speed 3000 RPM
        const char* word;
    };
    for (const Case& k : {Case{XUnit::Hz, 1000.0, "Hz"}, Case{XUnit::KCpm, 60.0, "kCPM"},
                          Case{XUnit::Order, 20.0, "Order"}}) {
        w.setXUnit(k.unit);
        const PlotData d =
            plot.refresh(w, record(3), selection(3, 3, reads), s.st.limits.table, prefs, names);
        EXPECT_DOUBLE_EQ(plot.scene().geometry.xExtent(), k.xExtent) << k.word;
        EXPECT_DOUBLE_EQ(d.xRange.max, k.xExtent);
        EXPECT_EQ(d.xUnitWord, k.word);
    }
    // The loop above ends on orders, so the text below is expected in that unit.
    const std::string units =
        plot.refresh(w, record(3), selection(3, 3, reads), s.st.limits.table, prefs, names).traces[0].units;
    // The Z axis names the times of the oldest and the newest row, here records 1 and 3.
    const std::string expected = "X Axes:  0-20.00 Order\nY Axes:  0-10.00 " + units + "\nZ Axes: \n   " +
                                 dateTimeText(45000.0 + kSecond) + "\n   " +
                                 dateTimeText(45000.0 + 3 * kSecond);
    EXPECT_EQ(plot.scene().axesText, expected);
    // The extents are written with four digits in all, so the number of decimals depends on the
    // size: 400.0 but 2.500.
    EXPECT_EQ(waterfallAxesText(400.0, "Hz", 2.5, "in/s", 45000.5, 45001.0),
              "X Axes:  0-400.0 Hz\nY Axes:  0-2.500 in/s\nZ Axes: \n   15-Mar-2023 12:00:00\n   16-Mar-2023 "
              "00:00:00");

    // Auto scale: the largest line of all rows (3) plus a tenth; the zoom buttons then work on it.
    w.cycleScaleMode();
    plot.refresh(w, record(3), selection(3, 3, reads), s.st.limits.table, prefs, names);
    EXPECT_NEAR(plot.scene().geometry.yExtent(), 3.3, 1e-6);
    plot.zoomY(w, WaterfallPlot::kZoomIn);
    // Zooming out of auto scale changes to the user scale; otherwise the next refresh would work
    // out 3.3 again and undo the zoom.
    EXPECT_EQ(w.scaleMode(), ScaleMode::User);
    plot.zoomX(w, WaterfallPlot::kXZoomIn);
    plot.refresh(w, record(3), selection(3, 3, reads), s.st.limits.table, prefs, names);
    EXPECT_NEAR(plot.scene().geometry.yExtent(), 3.3 * 0.9, 1e-6);
    EXPECT_NEAR(plot.scene().geometry.xExtent(), 20.0 * 0.5, 1e-9) << "X- halves the frequency extent";
}

TEST(WaterfallBands, CentresInTheUnitAndNoneWithoutSpeed) {
    // The first flag says whether the value is a multiple of the running speed or a frequency in
    // Hz; the last says whether the band is defined.
    const BandCentre oneX{true, 1.0, true};
    const BandCentre hzBand{false, 100.0, true};
    const BandCentre undefined{false, 0.0, false};
    struct Case {
        BandCentre band;
        XUnit unit;
        double speed;
        std::optional<double> expect;
    };
    // At 1200 RPM the 1x band lies at 20 Hz or 1.2 kCPM, and 100 Hz is order 100 / 20 = 5. Speed
    // is needed only to change between orders and frequency, so at standstill 1x still has a place
    // on an order axis and 100 Hz still lies at 6 kCPM.
    for (const Case& k :
         {Case{oneX, XUnit::Hz, 1200.0, 20.0}, Case{oneX, XUnit::KCpm, 1200.0, 1.2},
          Case{oneX, XUnit::Order, 0.0, 1.0}, Case{oneX, XUnit::Hz, 0.0, std::nullopt},
          Case{hzBand, XUnit::Order, 1200.0, 5.0}, Case{hzBand, XUnit::Order, 0.0, std::nullopt},
          Case{hzBand, XUnit::KCpm, 0.0, 6.0}, Case{undefined, XUnit::Hz, 1200.0, std::nullopt}}) {
        const std::optional<double> got = bandCentreIn(k.unit, k.band, k.speed);
        ASSERT_EQ(got.has_value(), k.expect.has_value()) << static_cast<int>(k.unit) << " " << k.speed;
        if (got) {
            EXPECT_NEAR(*got, *k.expect, 1e-9);
        }
    }
}

TEST_F(WaterfallFixture, BandPointsFollowTheRowsOffsets) {
    s.setTach(8);
    PlotWindow w(1, 1200.0);
    w.chooseKind(PlotKind::Waterfall);
    WaterfallPlot plot;
    int reads = 0;
    plot.refresh(w, record(4), selection(4, 4, reads), s.st.limits.table, prefs, names);
    const WaterfallScene& scene = plot.scene();
    for (int age = 0; age < 4; ++age) {
        const std::optional<QPointF> p = scene.bandPoint(age, 3);
        ASSERT_TRUE(p) << age;
        const RowOffset off = scene.geometry.offset(age);
        EXPECT_NEAR(p->x(), 20.0 + off.x, 1e-9); // 1x of 1200 RPM
        // The height is the band's gauge value, which equals the record number: age 0 is record 4,
        // age 3 is record 1.
        EXPECT_NEAR(p->y(), 4 - age + off.y, 1e-6);
    }
    EXPECT_FALSE(scene.bandPoint(0, 5)) << "band 5 is not defined";
}

TEST(WaterfallGeometry, RowsRecedeAlongTheDepthAxisByTheAngles) {
    const WaterfallGeometry g(1000.0, 10.0, 200, 45.0, 45.0);
    EXPECT_EQ(g.offset(0).x, 0.0);
    EXPECT_EQ(g.offset(0).y, 0.0);
    // Depth 200 has 199 steps between rows, so the last row, age 199, lands exactly on the end of
    // the depth axis.
    EXPECT_DOUBLE_EQ(g.offset(199).x, g.depthVector().x);
    EXPECT_DOUBLE_EQ(g.offset(199).y, g.depthVector().y);
    double lastX = 0.0;
    for (int age = 1; age < 200; ++age) {
        EXPECT_GT(g.offset(age).x, lastX);
        lastX = g.offset(age).x;
    }
    EXPECT_GT(g.depthVector().x, 0.0);
    EXPECT_GT(g.depthVector().y, 0.0);
    // Y angle 0: rows lie on one another; X angle 0: the depth runs along the frequency axis only.
    const WaterfallGeometry flat(1000.0, 10.0, 200, 45.0, 0.0);
    EXPECT_EQ(flat.depthVector().x, 0.0);
    EXPECT_EQ(flat.depthVector().y, 0.0);
    const WaterfallGeometry level(1000.0, 10.0, 200, 0.0, 60.0);
    EXPECT_GT(level.depthVector().x, 0.0);
    EXPECT_NEAR(level.depthVector().y, 0.0, 1e-12);
    // A steeper X angle puts more of the depth into height.
    const WaterfallGeometry steep(1000.0, 10.0, 200, 75.0, 45.0);
    EXPECT_GT(steep.depthVector().y / 10.0, g.depthVector().y / 10.0);
}

TEST(WaterfallGeometry, RowOutlineHasAtMostOnePointPerColumnAndKeepsPeaks) {
    // 3200 lines on 100 pixels put 32 lines in a column, so most must be dropped without losing
    // the peak.
    const WaterfallGeometry g(3200.0, 10.0, 1, 45.0, 0.0);
    const PixelMap map(g, 0.0, 0.0, 100.0, 100.0);
    std::vector<float> lines(3200, 1.0f);
    lines[1234] = 9.0f;
    lines[3000] = 50.0f; // over the range: held at the top
    std::vector<QPointF> out;
    rowOutline(lines, 1.0, {}, g, map, out);
    EXPECT_LE(out.size(), 101u);
    EXPECT_GE(out.size(), 99u);
    // Pixel rows count downwards: the search starts at the bottom, 100, and the smallest y is the
    // highest point.
    double highest = 100.0;
    for (const QPointF& p : out)
        highest = std::min(highest, p.y());
    EXPECT_DOUBLE_EQ(highest, 0.0) << "the over-range line reaches the top and no further";
    bool peak = false;
    for (const QPointF& p : out)
        peak = peak || (std::abs(p.x() - 1234.0 / 32.0) < 1e-9 && std::abs(p.y() - 10.0) < 1e-9);
    EXPECT_TRUE(peak);
    // Zoomed in to 1600: the lines beyond are cut; no step, no outline.
    const WaterfallGeometry zoomed(1600.0, 10.0, 1, 45.0, 0.0);
    rowOutline(lines, 1.0, {}, zoomed, PixelMap(zoomed, 0.0, 0.0, 100.0, 100.0), out);
    EXPECT_LE(out.back().x(), 100.0 + 1e-9);
    // The vector still holds the previous outline, so this also checks that it is emptied when
    // nothing can be drawn.
    rowOutline(lines, 0.0, {}, g, map, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace varnek
