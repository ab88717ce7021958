// A trace that leaves the plotted range is found and its points pinned to the edge it crosses, on the
// value traces of the spectrum and time plots and on the curves of the other kinds; limits and circles
// that are meant to reach beyond the scale are not marks.

#include "display/BeyondScale.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

PlotData timePlot(std::vector<double> y) {
    PlotData plot;
    plot.kind = PlotKind::Time;
    for (std::size_t i = 0; i < y.size(); ++i)
        plot.x.push_back(static_cast<double>(i));
    PlotTrace t;
    t.channel = 1;
    t.y = std::move(y);
    plot.traces.push_back(std::move(t));
    return plot;
}

TEST(BeyondScale, AWaveformOfTwiceTheInstrumentScaleIsMarkedAtBothEdges) {
    // +-2.8 g drawn on the "Inst" scale of a 0..2 g channel (+-1 g).
    const PlotData plot = timePlot({0.0, 2.8, 0.5, -2.8, -1.0, 1.0});
    const BeyondScale b = beyondScale(plot, {0.0, 5.0}, {-1.0, 1.0});
    ASSERT_TRUE(b.any());
    EXPECT_TRUE(b.clipped(0));
    ASSERT_EQ(b.series.size(), 1u);
    EXPECT_EQ(b.series[0].x, (std::vector<double>{1.0, 3.0})) << "the edges themselves are on the scale";
    EXPECT_EQ(b.series[0].y, (std::vector<double>{1.0, -1.0}));
}

TEST(BeyondScale, OnlyWhatTheXRangeShowsCountsAndAnInvalidRangeCutsNothing) {
    const PlotData plot = timePlot({0.0, 2.8, 0.5, 0.2});
    EXPECT_FALSE(beyondScale(plot, {2.0, 3.0}, {-1.0, 1.0}).any()) << "the peak lies outside the zoom";
    EXPECT_FALSE(beyondScale(plot, {0.0, 3.0}, {}).any());
    EXPECT_FALSE(beyondScale(timePlot({0.1, -0.9}), {0.0, 1.0}, {-1.0, 1.0}).any());
}

TEST(BeyondScale, CurvesOfTheOtherKinds) {
    struct Case {
        PlotKind kind;
        CurveRole role;
        bool lower;
        std::vector<double> x, y;
        std::size_t marked; // points marked
        const char* what;
    };
    const std::vector<Case> cases{
        {PlotKind::Orbit, CurveRole::Trace, false, {0.0, 3.0, 0.5}, {0.0, 0.5, 0.5}, 1, "orbit beyond x"},
        {PlotKind::Polar, CurveRole::Trace, false, {0.0, 0.5}, {-2.0, 0.5}, 1, "polar beyond y"},
        {PlotKind::StripChart,
         CurveRole::Trace,
         false,
         {0.0, 1.0, 9.0},
         {0.5, 5.0, 5.0},
         1,
         "strip chart: a point beyond the time axis is not drawn"},
        {PlotKind::Bode, CurveRole::Trace, true, {0.0, 1.0}, {0.5, 400.0}, 1, "Bode phase graph"},
        {PlotKind::Spectrum, CurveRole::Limit, false, {0.0, 1.0}, {1e10, 1e10}, 0, "limits reach beyond"},
        {PlotKind::Orbit, CurveRole::Bearing, false, {-3.0, 3.0}, {0.0, 0.0}, 0, "a bearing circle"},
    };
    for (const Case& c : cases) {
        PlotData plot;
        plot.kind = c.kind;
        PlotCurve curve;
        curve.role = c.role;
        curve.lower = c.lower;
        curve.x = c.x;
        curve.y = c.y;
        plot.curves.curves.push_back(curve);
        const BeyondScale b = beyondScale(plot, {0.0, 2.0}, {-1.0, 1.0}, {0.0, 360.0});
        std::size_t marked = 0;
        for (const ClippedSeries& s : b.series) {
            marked += s.x.size();
            EXPECT_EQ(s.lower, c.lower) << c.what;
            for (std::size_t i = 0; i < s.x.size(); ++i) {
                EXPECT_TRUE(s.x[i] >= 0.0 && s.x[i] <= 2.0) << c.what << ": pinned inside the axes";
                EXPECT_TRUE(s.y[i] >= -1.0 && s.y[i] <= (c.lower ? 360.0 : 1.0)) << c.what;
            }
        }
        EXPECT_EQ(marked, c.marked) << c.what;
    }
}

} // namespace
} // namespace varnek
