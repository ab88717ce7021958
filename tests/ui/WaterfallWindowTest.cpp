// The waterfall plot window on the offscreen platform: a stored run-up as one row per record with band
// curves and the current spectrum, its buttons and lblWFaxes, the list file; a live waterfall filling
// while acquiring; the painted rows hiding what lies behind them; and its picture for the README, with
// cursor 1 on the current spectrum.

#include "DisplayWindowSupport.h"
#include "display/WaterfallPicture.h"
#include "model/DateTime.h"
#include "support/StoredBlocks.h"
#include "ui/plots/CursorView.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/WaterfallCanvas.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <numbers>

namespace varnek::test {
namespace {

constexpr int kRunUpRecords = 24;

/// A run-up of 24 stored records, two seconds and 100 RPM apart from 700 RPM: on every channel a 1x tone
/// growing through a resonance near 1800 RPM, a 2x tone and a fixed 180 Hz line.
void storeRunUp(Station& st, Project& project) {
    const int n = st.gConfig.acq.BlockSize;
    for (int k = 1; k <= kRunUpRecords; ++k) {
        const double rpm = 600.0 + 100.0 * k;
        st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, 2 * k, 0});
        st.CurrentIndex.Milliseconds = static_cast<int16_t>(10 * k);
        st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
        st.CurrentIndex.Speed = {static_cast<float>(rpm), 0.0f, 0.0f};
        const double oneX = 0.1 + 1.0 / (1.0 + std::pow((rpm - 1800.0) / 250.0, 2.0));
        const std::vector<float> time = storedBlock(n, [&](int, double t) {
            const double w = 2.0 * std::numbers::pi * t;
            return oneX * std::cos(w * rpm / 60.0) + 0.3 * std::cos(w * 2.0 * rpm / 60.0) +
                   0.2 * std::cos(w * 180.0);
        });
        std::vector<GaugeSet> gauges(1);
        for (int c = 1; c <= 8; ++c)
            gauges[0].value.at(c, 3) = static_cast<float>(oneX / std::numbers::sqrt2);
        project.history().AppendRecord(gauges, time);
    }
}

class WaterfallWindowTest : public DisplayWindowFixture {
protected:
    WaterfallCanvas* waterfallOf(frmSpectrum* w) const { return qobject_cast<WaterfallCanvas*>(w->canvas()); }
};

TEST_F(WaterfallWindowTest, StoredRunUpShowsOneRowPerRecordWithItsButtonsAndListFile) {
    openDisplayWith(storeRunUp);
    chooseHistory();
    frmSpectrum* w = firstWindow();
    w->chooseKind(PlotKind::Waterfall);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("WaterFall Display"));
    WaterfallCanvas* canvas = waterfallOf(w);
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(w->lastPlot().waterfall, nullptr);
    const WaterfallScene& scene = *w->lastPlot().waterfall;
    EXPECT_EQ(scene.ring.count(), kRunUpRecords);
    EXPECT_EQ(scene.currentAge, kRunUpRecords - 1) << "slot 1 shown: the deepest row";
    EXPECT_TRUE(canvas->axesText().startsWith(QStringLiteral("X Axes:  0-")));
    EXPECT_TRUE(canvas->axesText().contains(QStringLiteral("15-Dec-2026 10:00:02\n   15-Dec-2026 10:00:48")))
        << canvas->axesText().toStdString();
    EXPECT_EQ(canvas->bandButton(1)->palette().color(QPalette::Button), QColor(0, 0xFF, 0));

    // The band curve of the 1x: its button turns green and each row has its point.
    canvas->bandButton(3)->click();
    EXPECT_TRUE(w->model().waterfallBands[3]);
    EXPECT_EQ(canvas->bandButton(3)->palette().color(QPalette::Button), QColor(0, 0xFF, 0));
    for (int age = 0; age < kRunUpRecords; ++age)
        EXPECT_TRUE(w->lastPlot().waterfall->bandPoint(age, 3)) << age;

    // Zooming switches to the user scale and narrows the extent without reading the records again.
    const double xExtent = w->lastPlot().waterfall->geometry.xExtent();
    canvas->zoomButton(true, 1)->click();
    EXPECT_EQ(w->model().scaleMode(), ScaleMode::User);
    EXPECT_NEAR(w->lastPlot().waterfall->geometry.xExtent(), xExtent * 0.5, 1e-9) << "X- halves it";

    // Stepping through the selection moves the current spectrum to the shown record's row.
    display->slider()->setValue(10);
    display->tick();
    EXPECT_EQ(w->lastPlot().waterfall->currentAge, kRunUpRecords - 10);
    EXPECT_EQ(w->lastPlot().waterfall->ring.count(), kRunUpRecords);

    // The picture of the command line's plot: the rows in the first trace colour fill the view.
    const auto png = home / "waterfall.png";
    savePlotPicture(w->lastPlot(), w->model(), station.displayPrefs, png, 800, 500);
    const QImage picture(QString::fromStdString(png.string()));
    ASSERT_EQ(picture.size(), QSize(800, 500));
    int rowPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            rowPixels += QColor(picture.pixel(x, y)) == QColor(0, 0xC0, 0) ? 1 : 0;
    EXPECT_GT(rowPixels, 5000);

    const auto file = home / "plant.lst";
    listFile = QString::fromStdString(file.string());
    w->saveListData();
    const auto bytes = readAll(file);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("---List Data from Plot 15-Dec-2026 10:00:20 .100\r\n"), std::string::npos)
        << text.substr(0, 200);
    EXPECT_NE(text.find("Spectrum Values (EU)\r\n"), std::string::npos);
}

TEST_F(WaterfallWindowTest, LiveWaterfallFillsWhileAcquiring) {
    openDisplayWith([](Station&, Project&) {});
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    frmSpectrum* w = firstWindow();
    w->chooseKind(PlotKind::Waterfall);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            display->tick();
            return w->lastPlot().waterfall && w->lastPlot().waterfall->ring.count() >= 3;
        },
        10000));
    const WaterfallScene& scene = *w->lastPlot().waterfall;
    EXPECT_EQ(scene.ring.depth(), waterfallPrefs(station.displayPrefs).depth);
    EXPECT_EQ(scene.currentAge, 0) << "the newest row is the current spectrum";
    EXPECT_LT(scene.ring.firstTime(), scene.ring.lastTime());
    switchAcquisitionOff();
}

TEST(WaterfallPicture, NearerRowsHideWhatLiesBehindThem) {
    // Two flat rows: the back one 5 high, the front one `front` high; the back row is shifted up by
    // less than 4, so a front row of 9 covers the back row's top where they overlap.
    auto scan = [](float front) {
        WaterfallScene scene;
        scene.ring.reset(2);
        for (float value : {5.0f, front}) {
            WaterfallRow& row = scene.ring.next();
            row.lines.assign(401, value);
            row.deltaF = 1.0;
        }
        scene.geometry = WaterfallGeometry(400.0, 10.0, 2, 45.0, 30.0);
        EXPECT_LT(scene.geometry.offset(1).y, 4.0);
        WaterfallColours colours;
        colours.background = Qt::white;
        colours.rows = Qt::blue;
        QImage image(600, 400, QImage::Format_RGB32);
        {
            QPainter p(&image);
            paintWaterfall(p, QRectF(image.rect()), scene, colours, {});
        }
        // Row-coloured runs met by an upright scan through the middle, where both rows lie.
        int runs = 0;
        bool inside = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool on = QColor(image.pixel(image.width() / 2, y)) == colours.rows;
            runs += on && !inside ? 1 : 0;
            inside = on;
        }
        return runs;
    };
    EXPECT_EQ(scan(9.0f), 1) << "the back row's top lies behind the taller front row";
    EXPECT_EQ(scan(1.0f), 2) << "above a low front row the back row shows";
}

class WaterfallScreenshots : public Screenshots<WaterfallWindowTest> {};

TEST_F(WaterfallScreenshots, StoredRunUp) {
    openDisplayWith(storeRunUp);
    chooseHistory();
    display->resize(1100, 760);
    frmSpectrum* w = firstWindow();
    w->chooseKind(PlotKind::Waterfall);
    w->setXUnit(XUnit::Order);
    w->cycleScale(); // auto
    waterfallOf(w)->bandButton(3)->click();
    display->slider()->setValue(12);
    display->tick();
    w->cursorView()->moveCursor(1, 1.0, 0.0); // on the 1x of the current spectrum
    w->typeKey('C');
    w->arrangeRequested(1);
    display->tick();
    save(display, "display-waterfall.png");
}

} // namespace
} // namespace varnek::test
