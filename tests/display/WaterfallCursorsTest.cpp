// The waterfall's cursors without a screen: where the lines of a row lie in the oblique view (the row's
// offsets and the zoom), which line a mouse column takes, and which cursors are drawn on the current
// spectrum.

#include "display/WaterfallPicture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varnek {
namespace {

struct RowCase {
    const char* name;
    double xExtent;
    double yAngle; // 0: every row lies on the front row
    int age;
    double step;
    int lines;
    int shown;
};

TEST(WaterfallRowLines, LinesMapToPixelsAndBackOnRowsAtTheirOffsetsAndZooms) {
    const std::vector<RowCase> cases{
        {"front row, no depth", 400.0, 0.0, 0, 1.0, 401, 401},
        {"front row of an oblique view", 400.0, 30.0, 0, 1.0, 401, 401},
        {"middle row", 400.0, 30.0, 2, 1.0, 401, 401},
        {"deepest row", 400.0, 30.0, 4, 1.0, 401, 401},
        {"x zoomed in to half: the upper lines are off the picture", 200.0, 30.0, 1, 1.0, 401, 201},
        {"x zoomed out: the extent reaches past the last line", 500.0, 30.0, 3, 1.0, 401, 401},
        {"kCPM step that is not a whole number", 60.0, 30.0, 4, 0.15, 401, 401},
        {"several lines per pixel column", 3200.0, 45.0, 2, 1.0, 3200, 3200},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WaterfallGeometry g(c.xExtent, 10.0, 5, 45.0, c.yAngle);
        const PixelMap map(g, 10.0, 0.0, 500.0, 300.0);
        const RowOffset off = g.offset(c.age);
        const RowLines row(g, map, c.step, off, c.lines);
        ASSERT_EQ(row.shown(), c.shown);
        EXPECT_NEAR(row.base(), map.py(off.y), 1e-9);
        EXPECT_NEAR(row.top(), map.py(off.y + 10.0), 1e-9);
        const double pixelsPerLine = map.px(c.step) - map.px(0.0);
        for (int i = 0; i < row.shown(); ++i) {
            const std::optional<QPointF> p = row.point(i, 4.0);
            ASSERT_TRUE(p) << i;
            EXPECT_NEAR(p->x(), map.px(i * c.step + off.x), 1e-9) << i;
            EXPECT_NEAR(p->y(), map.py(4.0 + off.y), 1e-9) << i;
            EXPECT_NEAR(row.xOf(i), i * c.step, 1e-9) << i;
            ASSERT_EQ(row.lineAt(p->x()), i);
            // The mouse comes in whole pixels: the line taken is within half a pixel of the press.
            const double pressed = std::round(p->x());
            EXPECT_LE(std::abs(row.lineAt(pressed) - i) * pixelsPerLine, 0.5 + pixelsPerLine / 2.0 + 1e-9)
                << i;
        }
        // Values are held within the row's amplitude range; lines off the picture have no point.
        EXPECT_NEAR(row.point(0, 50.0)->y(), row.top(), 1e-9);
        EXPECT_NEAR(row.point(0, -3.0)->y(), row.base(), 1e-9);
        EXPECT_FALSE(row.point(row.shown(), 1.0));
        EXPECT_FALSE(row.point(-1, 1.0));
        // Presses beyond the ends take the first and the last line on the picture.
        EXPECT_EQ(row.lineAt(-1000.0), 0);
        EXPECT_EQ(row.lineAt(map.px(off.x) - 20.0), 0);
        EXPECT_EQ(row.lineAt(1.0e6), c.shown - 1);
    }
}

TEST(WaterfallRowLines, HandWorkedPointsAndARowWithoutLines) {
    // No depth: 0..400 over 500 pixels from column 10, 0..10 over 300 pixels from the bottom at 300.
    const WaterfallGeometry g(400.0, 10.0, 5, 45.0, 0.0);
    const PixelMap map(g, 10.0, 0.0, 500.0, 300.0);
    const RowLines row(g, map, 2.0, {}, 201);
    ASSERT_TRUE(row.point(50, 4.0));
    EXPECT_DOUBLE_EQ(row.point(50, 4.0)->x(), 135.0);
    EXPECT_DOUBLE_EQ(row.point(50, 4.0)->y(), 180.0);
    EXPECT_EQ(row.lineAt(136.0), 50);
    EXPECT_EQ(row.lineAt(137.6), 51) << "past half-way to the next line";
    // A row shifted by (40, 2) puts the same line 50 pixels right and 60 pixels up.
    const RowLines shifted(g, map, 2.0, {40.0, 2.0}, 201);
    EXPECT_DOUBLE_EQ(shifted.point(50, 4.0)->x(), 185.0);
    EXPECT_DOUBLE_EQ(shifted.point(50, 4.0)->y(), 120.0);
    EXPECT_EQ(shifted.lineAt(185.0), 50);
    EXPECT_EQ(shifted.lineAt(135.0), 30) << "the front row's line 50 is line 30 of the shifted row";

    for (const RowLines& none : {RowLines(g, map, 0.0, {}, 201), RowLines(g, map, 2.0, {}, 0)}) {
        EXPECT_EQ(none.shown(), 0);
        EXPECT_EQ(none.lineAt(135.0), -1);
        EXPECT_FALSE(none.point(0, 1.0));
    }
}

/// A scene of three rows whose middle row is the current spectrum: 401 lines, 1 Hz apart, line i at
/// i / 100.
struct CursorScene {
    WaterfallScene scene;
    PlotData plot;

    explicit CursorScene(double xExtent) {
        scene.ring.reset(3);
        for (int r = 0; r < 3; ++r) {
            WaterfallRow& row = scene.ring.next();
            row.lines.assign(401, 1.0f);
            row.deltaF = 1.0;
        }
        plot.kind = PlotKind::Waterfall;
        plot.xUnitWord = "Hz";
        PlotTrace trace;
        for (int i = 0; i < 401; ++i) {
            plot.x.push_back(i);
            trace.y.push_back(i / 100.0);
            scene.current.push_back(static_cast<float>(i / 100.0));
        }
        plot.traces.push_back(trace);
        scene.currentStep = 1.0;
        scene.currentAge = 1;
        scene.geometry = WaterfallGeometry(xExtent, 10.0, 3, 45.0, 45.0);
    }
};

TEST(WaterfallCursorMarks, CursorsSitOnTheCurrentSpectrumsRowAndOnlyOnThePicture) {
    struct Case {
        const char* name;
        double xExtent;
        bool mainShown;
        std::vector<int> drawn; // cursors drawn, in order
    };
    // Harmonics of line 60: cursors 2..6 on lines 120..360, 7..11 (420 and up) parked on line 0.
    const std::vector<Case> cases{
        {"the whole spectrum", 400.0, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"zoomed in to 200: harmonics beyond are off the picture", 200.0, true, {1, 2, 3, 7, 8, 9, 10, 11}},
        {"band button 1 off hides cursor 1 only", 400.0, false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CursorScene s(c.xExtent);
        const CursorTraces traces = CursorTraces::of(s.plot, 1.0);
        CursorModel cursors;
        cursors.afterDraw(traces, CursorMode::Harmonic, true, true, {});
        cursors.move(1, 60.2, traces, CursorMode::Harmonic, true);
        ASSERT_EQ(cursors.cursor(1).point, 60);
        const PixelMap map(s.scene.geometry, 20.0, 10.0, 600.0, 400.0);
        const std::vector<WaterfallCursorMark> marks =
            waterfallCursorMarks(s.scene, map, cursors, c.mainShown);
        std::vector<int> drawn;
        for (const WaterfallCursorMark& m : marks)
            drawn.push_back(m.cursor);
        EXPECT_EQ(drawn, c.drawn);
        const RowOffset off = s.scene.geometry.offset(1);
        ASSERT_GT(off.x, 0.0);
        for (const WaterfallCursorMark& m : marks) {
            const Cursor& k = cursors.cursor(m.cursor);
            EXPECT_EQ(m.extra, m.cursor > 1) << m.cursor;
            EXPECT_NEAR(m.point.x(), map.px(k.point + off.x), 1e-9) << m.cursor;
            EXPECT_NEAR(m.point.y(), map.py(k.point / 100.0 + off.y), 1e-6) << m.cursor;
            EXPECT_NEAR(m.base, map.py(off.y), 1e-9);
            EXPECT_NEAR(m.top, map.py(off.y + 10.0), 1e-9);
        }
    }
}

TEST(WaterfallCursorMarks, NoneWithoutACurrentSpectrumAndNoneForOtherTraces) {
    CursorScene s(400.0);
    const CursorTraces traces = CursorTraces::of(s.plot, 1.0);
    CursorModel cursors;
    cursors.afterDraw(traces, CursorMode::Normal, true, true, {});
    const PixelMap map(s.scene.geometry, 20.0, 10.0, 600.0, 400.0);
    EXPECT_EQ(waterfallCursorMarks(s.scene, map, cursors, true).size(), 1u);
    s.scene.currentAge = -1;
    EXPECT_TRUE(waterfallCursorMarks(s.scene, map, cursors, true).empty()) << "no row is current";
    s.scene.currentAge = 0;
    s.scene.currentStep = 0.0;
    EXPECT_TRUE(waterfallCursorMarks(s.scene, map, cursors, true).empty()) << "the lines cannot be placed";

    // Two traces: cursor 2 sits on the second trace, which the waterfall does not draw.
    CursorScene two(400.0);
    two.plot.traces.push_back(two.plot.traces.front());
    CursorModel both;
    both.afterDraw(CursorTraces::of(two.plot, 1.0), CursorMode::Normal, true, true, {});
    ASSERT_TRUE(both.cursor(2).shown);
    const std::vector<WaterfallCursorMark> marks = waterfallCursorMarks(two.scene, map, both, true);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front().cursor, 1);
}

TEST(WaterfallCursorMarks, ThePictureAreaIsTheOneTheRowsAreDrawnIn) {
    const WaterfallGeometry g(400.0, 10.0, 3, 45.0, 45.0);
    const std::optional<PixelMap> map = waterfallPixels(g, QSizeF(800.0, 500.0), 20.0);
    ASSERT_TRUE(map);
    // The drawing fills the picture but for the margins and the two caption lines below it.
    EXPECT_GT(map->px(0.0), 0.0);
    EXPECT_LT(map->px(g.plotX().max), 800.0);
    EXPECT_GT(map->py(g.plotY().max), 0.0);
    EXPECT_LT(map->py(0.0), 500.0 - 2.0 * 20.0);
    EXPECT_FALSE(waterfallPixels(g, QSizeF(40.0, 500.0), 20.0)) << "too narrow to draw in";
    EXPECT_FALSE(waterfallPixels(g, QSizeF(800.0, 60.0), 20.0)) << "too low to draw in";
}

} // namespace
} // namespace varnek
