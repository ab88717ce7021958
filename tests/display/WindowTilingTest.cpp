// Tiling the plot windows: a grid that keeps each window usable, filled by columns or by rows.

#include "display/WindowTiling.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(WindowTiling, FourWindowsOnASmallAreaBecomeAGridNotFourStrips) {
    // 900 pixels high hold three windows of at least 300 above one another: four become two by two.
    const std::vector<TileRect> stacked = tileWindows(4, 1600, 900, 400, 300, true);
    EXPECT_EQ(stacked, (std::vector<TileRect>{
                           {0, 0, 800, 450}, {0, 450, 800, 450}, {800, 0, 800, 450}, {800, 450, 800, 450}}));
    // Three fit above one another on 900 pixels.
    const std::vector<TileRect> three = tileWindows(3, 1600, 900, 400, 300, true);
    EXPECT_EQ(three, (std::vector<TileRect>{{0, 0, 1600, 300}, {0, 300, 1600, 300}, {0, 600, 1600, 300}}));
    // Side by side: as many columns as fit at the minimum width, then the next row.
    const std::vector<TileRect> side = tileWindows(5, 1000, 700, 400, 300, false);
    EXPECT_EQ(side, (std::vector<TileRect>{{0, 0, 500, 300},
                                           {500, 0, 500, 300},
                                           {0, 300, 500, 300},
                                           {500, 300, 500, 300},
                                           {0, 600, 500, 300}}))
        << "the third row lies beyond 700 pixels: the area scrolls";
}

TEST(WindowTiling, CellsNeverShrinkBelowTheMinimumAndOneWindowTakesTheArea) {
    for (const TileRect& r : tileWindows(8, 1024, 600, 400, 300, true)) {
        EXPECT_GE(r.width, 400);
        EXPECT_GE(r.height, 300) << "the area scrolls instead";
    }
    EXPECT_EQ(tileWindows(1, 1024, 600, 400, 300, false), (std::vector<TileRect>{{0, 0, 1024, 600}}));
    EXPECT_TRUE(tileWindows(0, 1024, 600, 400, 300, true).empty());
}

} // namespace
} // namespace varnek
