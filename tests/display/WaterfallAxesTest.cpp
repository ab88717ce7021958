// The waterfall's axes: round tick values, the rows that label the depth axis with their speed or
// time, and the stride that thins rows denser than the pixels of the depth axis.

#include "display/WaterfallAxes.h"

#include "display/EvenSpread.h"
#include "model/DateTime.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(WaterfallAxes, RoundTicksUpToTheExtent) {
    struct Case {
        double extent;
        int most;
        std::vector<double> ticks;
    };
    for (const Case& c : {Case{1000.0, 5, {0.0, 200.0, 400.0, 600.0, 800.0, 1000.0}},
                          Case{2.15, 4, {0.0, 1.0, 2.0}}, Case{0.3, 3, {0.0, 0.1, 0.2, 0.3}},
                          Case{60.0, 5, {0.0, 20.0, 40.0, 60.0}}, Case{0.0, 5, {}}, Case{-1.0, 5, {}}}) {
        const std::vector<double> ticks = roundTicks(c.extent, c.most);
        ASSERT_EQ(ticks.size(), c.ticks.size()) << c.extent;
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << c.extent;
    }
}

TEST(WaterfallAxes, RowsDenserThanThePixelsAreThinned) {
    struct Case {
        int rows;
        double pixels;
        int stride;
    };
    // A 300-record run-up on a 150-pixel depth axis: every sixth row, 3 pixels apart.
    for (const Case& c :
         {Case{60, 300.0, 1}, Case{300, 150.0, 6}, Case{301, 300.0, 3}, Case{1, 10.0, 1}, Case{25, 0.0, 1}})
        EXPECT_EQ(rowStride(c.rows, c.pixels, 3.0), c.stride) << c.rows << " rows on " << c.pixels;
}

TEST(WaterfallAxes, DepthLabelsGiveTheSpeedOfAFewRowsOrTheirTime) {
    // The rows labelled: a few spread evenly, the front and the back row among them.
    EXPECT_EQ(spreadEvenly(300, 5), (std::vector<std::size_t>{0, 74, 149, 224, 299}));
    EXPECT_EQ(spreadEvenly(2, 5), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(spreadEvenly(100, 4), (std::vector<std::size_t>{0, 33, 66, 99}));
    EXPECT_EQ(spreadEvenly(7, 1), (std::vector<std::size_t>{0}));
    EXPECT_TRUE(spreadEvenly(0, 5).empty());
    EXPECT_EQ(depthLabel(1810.4, 0.0), "1810 RPM");
    EXPECT_EQ(depthLabel(0.0, toDateTime({2026, 12, 15, 10, 0, 3})), "10:00:03");
}

} // namespace
} // namespace varnek
