// Windows placed within the screen's free area: first placement, and keeping a window on the screen.

#include "display/ScreenPlacement.h"

#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

// A 1600 x 1000 screen, and a 1280 x 720 one right of it under a 24-pixel panel. The frame allowance
// is 8 pixels each side and a 32-pixel title bar.
const QRect kWide(0, 0, 1600, 1000);
const QRect kSmall(1600, 24, 1280, 696);

struct Case {
    const char* what;
    QRect window; // for a first placement only its size counts
    QRect available;
    QRect expected;
};

TEST(ScreenPlacement, AFirstWindowIsCentredAndNeverLargerThanTheScreen) {
    const std::vector<Case> cases{
        {"fits: centred", {0, 0, 1200, 700}, kWide, {200, 162, 1200, 700}},
        {"too large: the whole free area", {0, 0, 2000, 1200}, kWide, {8, 32, 1584, 960}},
        {"too wide only", {0, 0, 1400, 500}, kSmall, {1608, 134, 1264, 500}},
        {"too tall only", {0, 0, 600, 900}, kSmall, {1940, 56, 600, 656}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredWithin(c.window.size(), c.available), c.expected) << c.what;
}

TEST(ScreenPlacement, AWindowIsKeptOnTheScreen) {
    const std::vector<Case> cases{
        {"inside: left alone", {100, 100, 400, 300}, kWide, {100, 100, 400, 300}},
        {"past the right and bottom edges", {1000, 500, 800, 600}, kWide, {792, 392, 800, 600}},
        {"past the top left", {-50, -20, 400, 300}, kWide, {8, 32, 400, 300}},
        {"larger than the screen", {0, 0, 3000, 2000}, kWide, {8, 32, 1584, 960}},
        {"on the other screen", {1500, 0, 900, 640}, kSmall, {1608, 56, 900, 640}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptWithin(c.window, c.available), c.expected) << c.what;
}

} // namespace
} // namespace varnek
