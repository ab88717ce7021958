// The slide gauge widget: its scale ticks, value positions and the dragging of limit pointers.

#include "ui/widgets/SlideGauge.h"

#include "WindowTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace varnek::test {
namespace {

// Checks the slide gauge without a station window: first the free function that chooses the scale
// ticks, then a gauge that receives simulated mouse events. The fixture sets scale 0 to 2 with
// limit pointer 4 visible at 1.5, and positions are computed with positionOf(), so the tests do
// not depend on the pixel layout of the scale.
TEST(ScaleTicks, StepsOfOneTwoTwoAndAHalfOrFive) {
    EXPECT_EQ(scaleTicks(0.0, 2.0, 5), (std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0}));
    // With a step of 100 the last tick is 300, since 400 would lie beyond 360: the end of the
    // scale need not carry a tick.
    EXPECT_EQ(scaleTicks(0.0, 360.0, 5), (std::vector<double>{0.0, 100.0, 200.0, 300.0}));
    EXPECT_EQ(scaleTicks(-20.0, 20.0, 5), (std::vector<double>{-20.0, -10.0, 0.0, 10.0, 20.0}));
    EXPECT_EQ(scaleTicks(0.0, 5000.0, 6), (std::vector<double>{0.0, 1000.0, 2000.0, 3000.0, 4000.0, 5000.0}));
    // An empty or unbounded range has no usable step and gives no ticks.
    EXPECT_TRUE(scaleTicks(1.0, 1.0, 5).empty());
    EXPECT_TRUE(scaleTicks(0.0, std::numeric_limits<double>::infinity(), 5).empty());
}

class SlideGaugeTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        gauge.resize(100, 300);
        gauge.setScale(0.0, 2.0);
        gauge.setPointerValue(4, 1.5);
        gauge.setPointerVisible(4, true);
        gauge.show();
    }
    SlideGauge gauge;
};

TEST_F(SlideGaugeTest, ValuesMapToPositionsAndBackWithinTheScale) {
    EXPECT_LT(gauge.positionOf(2.0), gauge.positionOf(0.0));
    // Positions are whole pixels, so the way back is not exact. Two units over at most 300 pixels
    // make a pixel at least 0.0067, hence the tolerance.
    EXPECT_NEAR(gauge.valueAt(gauge.positionOf(1.2)), 1.2, 0.02);
    EXPECT_EQ(gauge.positionOf(5.0), gauge.positionOf(2.0)); // beyond the scale: at its end
    // A point above the widget counts as the top of the scale.
    EXPECT_EQ(gauge.valueAt(-100), 2.0);
    // An empty range still gives a usable scale.
    gauge.setScale(3.0, 3.0);
    EXPECT_GT(gauge.maximum(), gauge.minimum());
}

TEST_F(SlideGaugeTest, AMovableLimitPointerIsDraggedAndReportedOnRelease) {
    QSignalSpy moved(&gauge, &SlideGauge::limitPointerMoved);
    // Six pixels inside the right edge, x = 94 here, is where a limit pointer can be grabbed.
    const int x = gauge.width() - 6;
    gauge.setLimitPointersMovable(false);
    QTest::mousePress(&gauge, Qt::LeftButton, {}, QPoint(x, gauge.positionOf(1.5)));
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, QPoint(x, gauge.positionOf(0.5)));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(gauge.pointerValue(4), 1.5);

    gauge.setLimitPointersMovable(true);
    QTest::mousePress(&gauge, Qt::LeftButton, {}, QPoint(x, gauge.positionOf(1.5)));
    QTest::mouseMove(&gauge, QPoint(x, gauge.positionOf(1.0)));
    // While it is dragged, new limit values from outside do not pull it back.
    gauge.setPointerValue(4, 1.5);
    // The reported value is that of the release, 0.5, and not that of the last move, 1.0.
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, QPoint(x, gauge.positionOf(0.5)));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 4);
    EXPECT_NEAR(moved.at(0).at(1).toDouble(), 0.5, 0.02);
    // A press away from every visible limit pointer drags nothing.
    QTest::mousePress(&gauge, Qt::LeftButton, {}, QPoint(x, gauge.positionOf(1.9)));
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, QPoint(x, gauge.positionOf(1.0)));
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(SlideGaugeTest, RightButtonAndDoubleClickAreReported) {
    QSignalSpy pressed(&gauge, &SlideGauge::rightButtonPressed);
    QSignalSpy released(&gauge, &SlideGauge::rightButtonReleased);
    QSignalSpy doubled(&gauge, &SlideGauge::doubleClicked);
    // Given no position, QTest clicks the centre of the widget.
    QTest::mousePress(&gauge, Qt::RightButton);
    QTest::mouseRelease(&gauge, Qt::RightButton);
    QTest::mouseDClick(&gauge, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(doubled.count(), 1);
}

} // namespace
} // namespace varnek::test
