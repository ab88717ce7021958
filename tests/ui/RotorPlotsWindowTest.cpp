// The orbit, polar, Bode and strip-chart plots in the display's plot windows on the offscreen platform:
// a stored run-up chosen in the history dialog, the runout, orbit-mode and band buttons, the trend list,
// and a strip chart trending while acquiring.

#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"
#include "support/RunUpRecords.h"
#include "ui/plots/BodeCanvas.h"
#include "ui/plots/CurveCanvas.h"
#include "ui/plots/RotorControls.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"

#include <QAction>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <qcustomplot.h>

namespace varnek::test {
namespace {

// Stores a run-up of this many records and checks the curves each plot kind derives from it, then
// a strip chart fed by live acquisition. The tests switch the kind of one plot window and read
// both its canvas and the plot data it last drew. Because the Bode, polar and centreline curves
// hold one point per record, this constant is also the expected point count.
constexpr int kRecords = 12;

class RotorPlotsWindowTest : public WindowTest {
protected:
    // Sets the plot pointer to the display's first window, so it must run before the other helpers
    // are used.
    void openDisplay() {
        prepareStation(
            StationSetup().level(3).adjusting(configureRunUp).populating([](Station& st, Project& project) {
                storeRunUp(st, project, kRecords);
            }));
        openWindow();
        ASSERT_NO_FATAL_FAILURE(openDataDisplay(*window, display));
        display->setListFileChooser([this](const QString&) { return listFile; });
        plot = display->plotWindows().front();
    }
    void chooseHistory() { chooseHistoryRecords(*display); }
    // Adds up the points of all curves with this role in the last plot drawn; the result is 0 when
    // there is none.
    std::size_t curvePoints(CurveRole role) const {
        std::size_t n = 0;
        for (const PlotCurve& c : plot->lastPlot().curves.curves)
            n += c.role == role ? c.x.size() : 0;
        return n;
    }

    QPointer<frmDisplay> display;
    // Not owned: the window belongs to the display and is valid only while that is open.
    frmSpectrum* plot = nullptr;
    std::optional<QString> listFile;
};

TEST_F(RotorPlotsWindowTest, StoredRunUpInTheBodePolarAndOrbitPlots) {
    openDisplay();
    chooseHistory();
    plot->kindButton(PlotKind::Bode)->click();
    // The cast gives null for another canvas class, so it also proves which kind is drawn. It is
    // repeated after each change of kind.
    auto* bode = qobject_cast<BodeCanvas*>(plot->canvas());
    ASSERT_NE(bode, nullptr);
    EXPECT_EQ(bode->upperCurves(), 1) << "the 1x amplitude above";
    EXPECT_EQ(bode->lowerCurves(), 1) << "the 1x phase below";
    // Amplitude and phase have 12 points each, 24 together.
    EXPECT_EQ(curvePoints(CurveRole::Trace), 2u * kRecords);
    RotorControls* controls = plot->rotorControls();
    ASSERT_TRUE(controls->bandButton(1)->isVisibleTo(plot));
    controls->bandButton(1)->click();
    EXPECT_EQ(bode->upperCurves(), 2) << "the overall band added";
    EXPECT_EQ(plot->lastPlot().curves.currentPoint, 0) << "slot 1 is shown";
    // The slider counts records from 1 and currentPoint from 0, so position 5 marks point 4.
    display->slider()->setValue(5);
    display->tick();
    EXPECT_EQ(plot->lastPlot().curves.currentPoint, 4) << "the marker follows the shown record";

    plot->kindButton(PlotKind::Polar)->click();
    ASSERT_NE(qobject_cast<CurveCanvas*>(plot->canvas()), nullptr);
    EXPECT_FALSE(plot->model().runoutCompensation());
    controls->runoutButton()->click();
    EXPECT_TRUE(plot->model().runoutCompensation());
    // One curve of 12 points: compensation may move the points but must not drop any.
    EXPECT_EQ(curvePoints(CurveRole::Trace), static_cast<std::size_t>(kRecords));

    plot->kindButton(PlotKind::Orbit)->click();
    auto* orbit = qobject_cast<CurveCanvas*>(plot->canvas());
    ASSERT_NE(orbit, nullptr);
    EXPECT_TRUE(plot->lastPlot().note.empty()) << plot->lastPlot().note;
    // Far more than one point per record, since the orbit is drawn from waveform samples.
    EXPECT_GT(curvePoints(CurveRole::Trace), 100u);
    EXPECT_TRUE(orbit->headline().contains(QStringLiteral("1.000 mils/Div")))
        << orbit->headline().toStdString();
    EXPECT_TRUE(orbit->headline().contains(QStringLiteral("CCW Rotation")));
    // Each click steps to the next orbit mode: the first brings the bearing curve, the second the
    // centreline with its 12 points.
    controls->orbitModeButton()->click();
    EXPECT_EQ(curvePoints(CurveRole::Bearing), 121u);
    controls->orbitModeButton()->click();
    EXPECT_EQ(curvePoints(CurveRole::Centreline), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(controls->orbitModeButton()->text(), QStringLiteral("SCL"));

    const auto file = home / "runup.lst";
    listFile = QString::fromStdString(file.string());
    // Saved while the centreline mode is on, which is where the attitude angle column is expected.
    plot->saveListData();
    const auto bytes = readAll(file);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("  6.   Attitude Angle\r\n"), std::string::npos) << text.substr(0, 500);
}

TEST_F(RotorPlotsWindowTest, StripChartTrendsWhileAcquiring) {
    openDisplay();
    plot->kindButton(PlotKind::StripChart)->click();
    ASSERT_NE(qobject_cast<CurveCanvas*>(plot->canvas()), nullptr);
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    std::size_t points = 0;
    // The condition is tried again with events processed in between, for up to 10 s. Ticking
    // inside it redraws the strip on every try, so the points counted are current.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            display->tick();
            points = curvePoints(CurveRole::Trace);
            return points >= 3;
        },
        10000));
    // These refer into the window's last plot, so no tick or event processing may come between
    // here and the checks.
    const PlotData& strip = plot->lastPlot();
    const PlotCurve& trend = strip.curves.curves.front();
    // The x axis is in days. The range reaches two seconds past both ends: points from 0 s to 5 s
    // give -2 s to 7 s. The tolerance of 1e-9 day is under 0.1 ms.
    const double second = 1.0 / 86400.0;
    EXPECT_NEAR(strip.xRange.min, trend.x.front() - 2.0 * second, 1e-9);
    EXPECT_NEAR(strip.xRange.max, trend.x.back() + 2.0 * second, 1e-9);
    EXPECT_EQ(strip.curves.currentPoint, static_cast<int>(trend.x.size()) - 1)
        << "the newest point is marked";
    switchAcquisitionOff();
}

} // namespace
} // namespace varnek::test
