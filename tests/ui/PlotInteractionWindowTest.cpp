// What an analyst does with the plot windows, on the offscreen platform: zooming the x axis (a band
// dragged with Shift or on the axis, the wheel about the pointer, Full X and a double click back), the
// mark and note of a waveform beyond its scale, tiling into a usable grid without maximising, the
// display reopened with its windows, the printed header, and the display kept within a small screen.

#include "DisplayWindowSupport.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <numbers>
#include <qcustomplot.h>

namespace varnek::test {
namespace {

/// Four records: on every channel a 25 Hz tone of `amplitude` times the channel's RangeMax.
std::function<void(Station&, Project&)> tones(double amplitude) {
    return [amplitude](Station& st, Project& project) {
        const ChannelConfig chan = st.gConfig.chan;
        storeSignalRecords(st, project, 4, [&](int, int c, double t) {
            return amplitude * chan.RangeMax[static_cast<std::size_t>(c)] *
                   std::sin(2.0 * std::numbers::pi * 25.0 * t);
        });
    };
}

class PlotInteractionTest : public DisplayWindowFixture {
protected:
    QCustomPlot* graphOf(frmSpectrum* w) const { return w->canvas()->graph(); }
    GraphCanvas* canvasOf(frmSpectrum* w) const { return qobject_cast<GraphCanvas*>(w->canvas()); }
    /// The pixel of data x on the plot's x axis, at the middle of the axis rect.
    static QPoint pixelAt(QCustomPlot* plot, double x) {
        return {static_cast<int>(plot->xAxis->coordToPixel(x)), plot->axisRect()->rect().center().y()};
    }
    /// The window's sub-window at 900 x 600, laid out.
    void showLarge(frmSpectrum* w) {
        display->resize(1200, 800);
        w->parentWidget()->resize(900, 600);
        QCoreApplication::processEvents();
        if (QCustomPlot* plot = w->canvas()->graph())
            plot->replot();
    }
    static void wheel(QCustomPlot* plot, QPoint at, int delta, Qt::KeyboardModifiers modifiers = {}) {
        QWheelEvent event(at, plot->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(plot, &event);
    }
};

TEST_F(PlotInteractionTest, ABandDraggedWithShiftZoomsTheXAxisAndFullXReturns) {
    openDisplayWith(tones(0.1));
    chooseHistory();
    frmSpectrum* w = firstWindow();
    w->kindButton(PlotKind::Spectrum)->click();
    showLarge(w);
    QCustomPlot* plot = graphOf(w);
    ASSERT_NE(plot, nullptr);
    plot->replot();
    const double full = plot->xAxis->range().upper;
    QTest::mousePress(plot, Qt::LeftButton, Qt::ShiftModifier, pixelAt(plot, 20.0));
    QTest::mouseMove(plot, pixelAt(plot, 60.0));
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::ShiftModifier, pixelAt(plot, 60.0));
    ASSERT_TRUE(w->model().xZoom().valid());
    EXPECT_NEAR(w->model().xZoom().min, 20.0, full / 200.0);
    EXPECT_NEAR(w->model().xZoom().max, 60.0, full / 200.0);
    EXPECT_NEAR(plot->xAxis->range().lower, 20.0, full / 200.0) << "the band fills the axis";
    EXPECT_EQ(w->model().cursorMode(), 0);

    // A refresh keeps the zoom; another kind has its own (full) axis; Full X returns.
    display->tick();
    EXPECT_NEAR(plot->xAxis->range().upper, 60.0, full / 200.0);
    auto* reset = w->findChild<QToolButton*>("cmdXReset");
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_FALSE(w->model().xZoom().valid());
    EXPECT_DOUBLE_EQ(plot->xAxis->range().upper, full);

    // Without Shift, a band dragged along the axis' tick values zooms as well.
    const int below = plot->axisRect()->rect().bottom() + 8;
    const QPoint from(pixelAt(plot, 100.0).x(), below);
    const QPoint to(pixelAt(plot, 200.0).x(), below);
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    EXPECT_NEAR(w->model().xZoom().min, 100.0, full / 200.0);
    EXPECT_NEAR(w->model().xZoom().max, 200.0, full / 200.0);
}

TEST_F(PlotInteractionTest, TheWheelZoomsXAboutThePointerAndADoubleClickResets) {
    openDisplayWith(tones(0.1));
    chooseHistory();
    frmSpectrum* w = firstWindow(); // a time plot
    showLarge(w);
    QCustomPlot* plot = graphOf(w);
    plot->replot();
    const QCPRange before = plot->xAxis->range();
    const double pointer = before.lower + 0.25 * before.size();
    const double yBefore = plot->yAxis->range().upper;
    wheel(plot, pixelAt(plot, pointer), 120);
    const QCPRange after = plot->xAxis->range();
    ASSERT_TRUE(w->model().xZoom().valid());
    EXPECT_LT(after.size(), before.size());
    // The value under the pointer stays under it.
    EXPECT_NEAR((pointer - after.lower) / after.size(), 0.25, 0.02);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, yBefore) << "the plain wheel leaves y alone";
    EXPECT_EQ(w->model().scaleMode(), ScaleMode::Instrument);

    wheel(plot, pixelAt(plot, pointer), 120, Qt::ControlModifier);
    EXPECT_EQ(w->model().scaleMode(), ScaleMode::User) << "Ctrl and the wheel zoom y";

    QTest::mouseDClick(plot, Qt::LeftButton, {}, pixelAt(plot, pointer));
    EXPECT_FALSE(w->model().xZoom().valid());
    EXPECT_NEAR(plot->xAxis->range().size(), before.size(), 1e-9);
}

TEST_F(PlotInteractionTest, AWaveformBeyondTheInstrumentScaleIsMarkedAndSaidToBe) {
    // A tone of 1.4 x RangeMax on the "Inst" scale of +-RangeMax / 2.
    openDisplayWith(tones(1.4));
    chooseHistory();
    frmSpectrum* w = firstWindow();
    ASSERT_EQ(w->model().scaleMode(), ScaleMode::Instrument);
    GraphCanvas* time = canvasOf(w);
    ASSERT_NE(time, nullptr);
    EXPECT_TRUE(time->beyondScaleShown()) << "the time plot says so";
    w->cycleScale(); // auto: the whole waveform fits
    EXPECT_FALSE(canvasOf(w)->beyondScaleShown());

    // Within the scale nothing is marked.
    frmSpectrum* calm = display->openPlotWindow();
    ASSERT_NE(calm, nullptr);
    calm->kindButton(PlotKind::Spectrum)->click();
    EXPECT_FALSE(canvasOf(calm)->beyondScaleShown()) << "a spectrum within its range";
}

TEST_F(PlotInteractionTest, TilingMakesAGridOfUsableWindowsAndAClickDoesNotMaximise) {
    openDisplayWith(tones(0.1));
    display->resize(1024, 700);
    for (int i = 2; i <= 4; ++i)
        ASSERT_NE(display->openPlotWindow(), nullptr);
    auto* area = display->findChild<QMdiArea*>("plotArea");
    ASSERT_NE(area, nullptr);
    area->subWindowList().front()->showMaximized();
    firstWindow()->arrangeRequested(1); // Tile Vertical
    QTest::qWait(20);
    const QList<QMdiSubWindow*> subs = area->subWindowList();
    ASSERT_EQ(subs.size(), 4);
    QSet<int> columns;
    for (QMdiSubWindow* s : subs) {
        EXPECT_FALSE(s->isMaximized());
        EXPECT_GE(s->height(), 300) << "not four strips";
        columns.insert(s->x());
    }
    EXPECT_EQ(columns.size(), 2) << "two by two";
    area->setActiveSubWindow(subs[2]);
    QTest::mouseClick(subs[3]->widget(), Qt::LeftButton);
    for (QMdiSubWindow* s : subs)
        EXPECT_FALSE(s->isMaximized()) << "activating a window keeps the tiles";
}

TEST_F(PlotInteractionTest, TheDisplayReopensWithTheWindowsItHad) {
    openDisplayWith(tones(0.1));
    firstWindow()->kindButton(PlotKind::Spectrum)->click();
    firstWindow()->channelButton(3)->click();
    frmSpectrum* second = display->openPlotWindow();
    ASSERT_NE(second, nullptr);
    second->kindButton(PlotKind::Orbit)->click();
    display->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.isNull(); }, 3000));
    ASSERT_NO_FATAL_FAILURE(openDataDisplay(*window, display));
    const std::vector<frmSpectrum*> windows = display->plotWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->model().kind(), PlotKind::Spectrum);
    EXPECT_EQ(windows[0]->model().traces(), (std::vector<int>{1, 3}));
    EXPECT_EQ(windows[1]->model().kind(), PlotKind::Orbit);
}

TEST_F(PlotInteractionTest, PrintPlotWindowPrintsThePlotUnderAHeader) {
    openDisplayWith(tones(0.1));
    chooseHistory();
    frmSpectrum* w = firstWindow();
    w->kindButton(PlotKind::Spectrum)->click();
    const QStringList header = w->printHeader();
    ASSERT_EQ(header.size(), 5);
    EXPECT_EQ(header[0], QStringLiteral("Spectrum Display"));
    EXPECT_TRUE(header[1].startsWith(QStringLiteral("Project: ")));
    EXPECT_TRUE(header[2].startsWith(QStringLiteral("Record: 15-Dec-2026 10:00:0")))
        << header[2].toStdString();
    EXPECT_EQ(header[3], QStringLiteral("Speed: 1500.0 RPM"));
    EXPECT_TRUE(header[4].startsWith(QStringLiteral("Channel: 1 "))) << header[4].toStdString();
    const QPixmap picture = w->plotPicture();
    EXPECT_LT(picture.height(), w->height()) << "the plot alone, without the tool rows";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("plot.pdf"));
    ASSERT_TRUE(w->printPlotToPdf(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(PlotInteractionTest, TheDisplayStaysWithinA1280By720Screen) {
    openDisplayWith(tones(0.1));
    chooseHistory(); // the widest tool row
    display->resize(1280, 690);
    QTest::qWait(20);
    EXPECT_LE(display->minimumSizeHint().width(), 1280);
    EXPECT_LE(display->width(), 1280);
    frmSpectrum* w = firstWindow();
    w->kindButton(PlotKind::Spectrum)->click();
    EXPECT_LE(w->minimumSizeHint().width(), 640) << "a plot window's tool rows scroll";
}

class PlotInteractionScreenshots : public Screenshots<PlotInteractionTest> {};

TEST_F(PlotInteractionScreenshots, FourTiledWindowsAt1280By720) {
    openDisplayWith(tones(0.7));
    chooseHistory();
    display->resize(1280, 690);
    frmSpectrum* time = firstWindow(); // on the "Inst" scale: beyond it
    frmSpectrum* spectrum = display->openPlotWindow();
    frmSpectrum* polar = display->openPlotWindow();
    frmSpectrum* waterfall = display->openPlotWindow();
    ASSERT_TRUE(spectrum && polar && waterfall);
    spectrum->kindButton(PlotKind::Spectrum)->click();
    polar->kindButton(PlotKind::Polar)->click();
    waterfall->kindButton(PlotKind::Waterfall)->click();
    time->arrangeRequested(1);
    display->tick();
    save(display, "display-tiled.png");
}

} // namespace
} // namespace varnek::test
