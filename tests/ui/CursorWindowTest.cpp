// The cursors of a plot window on the offscreen platform: the mode button cycling the four modes, the
// cursor keys, the mouse, the two read-out panels, and a trend plot's cursor choosing the record every
// window shows; and the picture of a spectrum with harmonic cursors for the README.

#include "DisplayWindowSupport.h"
#include "model/DateTime.h"
#include "support/StoredBlocks.h"
#include "ui/plots/CursorOverlay.h"
#include "ui/plots/CursorView.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/frmDisplay.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <numbers>
#include <qcustomplot.h>

namespace varnek::test {
namespace {

/// Four stored records one second apart (800 lines of 2.5 Hz): record k holds a 25 Hz running-speed
/// tone of 0.2 k, its second and third harmonics and a 300 Hz tone with side bands 25 Hz apart.
void storeMachineRecords(Station& st, Project& project) {
    storeSignalRecords(st, project, 4, [](int k, int, double t) {
        const double w = 2.0 * std::numbers::pi * t;
        return 0.2 * k * std::cos(w * 25.0) + 0.08 * std::cos(w * 50.0) + 0.05 * std::cos(w * 75.0) +
               0.3 * std::cos(w * 300.0) + 0.1 * std::cos(w * 275.0) + 0.1 * std::cos(w * 325.0);
    });
}

/// For the picture: a gear mesh at 120 Hz with ten harmonics falling off, over a 25 Hz running speed.
void storeGearRecords(Station& st, Project& project) {
    storeSignalRecords(st, project, 2, [](int, int, double t) {
        const double w = 2.0 * std::numbers::pi * t;
        double v = 0.15 * std::cos(w * 25.0);
        for (int k = 1; k <= 11; ++k)
            v += 0.4 / (k * k + 1.0) * std::cos(w * 120.0 * k + k);
        return v;
    });
}

class CursorWindowTest : public DisplayWindowFixture {
protected:
    /// The first window as a spectrum of channel 1 of the history records.
    frmSpectrum* spectrumOfHistory() {
        openDisplayWith(storeMachineRecords);
        chooseHistory();
        frmSpectrum* w = firstWindow();
        w->kindButton(PlotKind::Spectrum)->click();
        display->tick();
        return w;
    }
    static QToolButton* button(frmSpectrum* w, const char* name) {
        return w->findChild<QToolButton*>(QString::fromLatin1(name));
    }
    static const Cursor& cursor(frmSpectrum* w, int c) {
        return w->cursorView()->cursors().model().cursor(c);
    }
    static QString cell(frmSpectrum* w, int row, int column) {
        const QTableWidgetItem* item = w->cursorView()->listPanel()->item(row, column);
        return item ? item->text() : QString();
    }
};

TEST_F(CursorWindowTest, TheModeButtonCyclesTheFourModesWithOneTraceOnly) {
    frmSpectrum* w = spectrumOfHistory();
    QToolButton* mode = button(w, "cmdSpecCursor");
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isVisibleTo(w));
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
        mode->click();
        texts << mode->text();
    }
    EXPECT_EQ(texts, (QStringList{"Harm", "SBand", "Peak", "Norm"}));

    w->channelButton(3)->click();
    mode->click();
    EXPECT_EQ(w->model().cursorMode(), 0) << "two traces: the button does nothing";
    EXPECT_TRUE(cursor(w, 2).shown) << "cursor 2 is the second trace's";
    w->kindButton(PlotKind::Time)->click();
    EXPECT_FALSE(mode->isVisibleTo(w)) << "modes belong to the frequency plots";
}

TEST_F(CursorWindowTest, HarmonicAndSideBandCursorsReadOffTheListPanel) {
    frmSpectrum* w = spectrumOfHistory();
    button(w, "cmdSpecCursor")->click(); // harmonic
    w->cursorView()->moveCursor(1, 25.4, 0.0);
    EXPECT_EQ(cursor(w, 1).point, 10) << "snapped to the 25 Hz line";
    EXPECT_EQ(cursor(w, 3).point, 30);
    w->typeKey('L');
    ASSERT_TRUE(w->cursorView()->listPanel()->isVisibleTo(w));
    EXPECT_EQ(w->cursorView()->listTitle()->text(), QStringLiteral("Harmonic Cursors"));
    EXPECT_EQ(w->cursorView()->listPanel()->rowCount(), 11);
    EXPECT_EQ(cell(w, 1, 0), QStringLiteral("50.00"));
    EXPECT_EQ(cell(w, 2, 2), QStringLiteral("50.00")) << "Delta X of the third harmonic";
    w->typeKey('.');
    EXPECT_EQ(cursor(w, 1).point, 11) << "one line right";
    w->typeKey(',');

    button(w, "cmdSpecCursor")->click(); // side band
    w->cursorView()->moveCursor(1, 300.0, 0.0);
    EXPECT_EQ(w->cursorView()->listTitle()->text(), QStringLiteral("Side Band Cursors"));
    EXPECT_EQ(cell(w, 5, 0), QStringLiteral("300.0")) << "the main cursor in the middle row";
    EXPECT_EQ(cell(w, 4, 0), QStringLiteral("310.0")) << "four lines apart to start";
    w->cursorView()->moveCursor(7, 326.0, 0.0);
    EXPECT_DOUBLE_EQ(w->cursorView()->cursors().model().sideBandSpacing(), 25.0);
    EXPECT_EQ(cell(w, 4, 0), QStringLiteral("325.0"));
    EXPECT_EQ(cell(w, 6, 0), QStringLiteral("275.0"));
    w->typeKey('>');
    EXPECT_DOUBLE_EQ(w->cursorView()->cursors().model().sideBandSpacing(), 27.5);
    EXPECT_EQ(cursor(w, 1).point, 120) << "the keys change the spacing only";

    button(w, "cmdSpecCursor")->click(); // spectral peaks
    EXPECT_EQ(w->cursorView()->listTitle()->text(), QStringLiteral("Spectral Peak Cursors"));
    QStringList peaks;
    for (int r = 1; r < 11; ++r)
        peaks << cell(w, r, 0);
    for (const char* f : {"25.00", "50.00", "75.00", "275.0", "300.0", "325.0"})
        EXPECT_TRUE(peaks.contains(QString::fromLatin1(f))) << f << " in " << peaks.join(' ').toStdString();

    button(w, "cmdSpecCursor")->click(); // normal: the gauge values
    EXPECT_EQ(w->cursorView()->listTitle()->text(), QStringLiteral("Gauge Values"));
    EXPECT_EQ(w->cursorView()->listPanel()->rowCount(), 10);
    w->typeKey('l');
    EXPECT_FALSE(w->cursorView()->listPanel()->isVisibleTo(w));
}

TEST_F(CursorWindowTest, AnotherXUnitKeepsTheCursorsOnTheirLines) {
    frmSpectrum* w = spectrumOfHistory();
    button(w, "cmdSpecCursor")->click(); // harmonic
    w->cursorView()->moveCursor(1, 25.0, 0.0);
    ASSERT_EQ(cursor(w, 1).point, 10);
    const std::vector<std::pair<XUnit, double>> units{{XUnit::KCpm, 1.5}, {XUnit::Hz, 25.0}};
    for (const auto& [unit, x] : units) {
        w->setXUnit(unit);
        EXPECT_EQ(cursor(w, 1).point, 10) << static_cast<int>(unit);
        EXPECT_NEAR(cursor(w, 1).x, x, 1e-9) << static_cast<int>(unit);
        EXPECT_EQ(cursor(w, 2).point, 20) << "the harmonics go along";
    }
}

TEST_F(CursorWindowTest, TheWaterfallListsTheCursorsOfItsCurrentSpectrum) {
    frmSpectrum* w = spectrumOfHistory();
    w->kindButton(PlotKind::Waterfall)->click();
    display->tick();
    button(w, "cmdSpecCursor")->click();
    w->cursorView()->moveCursor(1, 25.0, 0.0);
    w->typeKey('L');
    EXPECT_EQ(w->cursorView()->listTitle()->text(), QStringLiteral("Harmonic Cursors"));
    EXPECT_EQ(cell(w, 0, 0), QStringLiteral("25.00"));
    EXPECT_EQ(cell(w, 1, 0), QStringLiteral("50.00"));
    EXPECT_EQ(w->cursorView()->overlay(), nullptr) << "not drawn over the waterfall's offset spectra";
}

TEST_F(CursorWindowTest, TheValuePanelTheLocksAndTheMouse) {
    frmSpectrum* w = spectrumOfHistory();
    w->channelButton(2)->click();
    display->tick();
    w->typeKey('C');
    QLabel* values = w->cursorView()->valuePanel();
    ASSERT_TRUE(values->isVisibleTo(w));
    w->cursorView()->moveCursor(1, 25.0, 0.0);
    const QStringList lines = values->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const std::string name = station.gConfig.chan.ChannelName[1];
    EXPECT_EQ(lines[0], QString::fromStdString(name.substr(0, 12)) + QStringLiteral("  25.00,  0.1414 g's"))
        << "the name in twelve characters";
    EXPECT_EQ(cursor(w, 2).point, 10) << "the cursor lock moves both";

    // Locks off, peak lock on: each cursor on its trace's largest line after the next draw.
    button(w, "cmdCsrLock")->click();
    EXPECT_FALSE(w->model().cursorLock());
    EXPECT_EQ(cursor(w, 1).point, 120) << "the largest line: the 300 Hz tone";
    EXPECT_EQ(cursor(w, 2).point, 120);
    w->cursorView()->moveCursor(2, 100.0, 0.0);
    EXPECT_EQ(cursor(w, 2).point, 40);
    EXPECT_EQ(cursor(w, 1).point, 120) << "without the lock the other cursor stays";
    button(w, "cmdCsrPeak")->click(); // off: the cursors stay where they are on the next draws
    display->tick();
    EXPECT_EQ(cursor(w, 2).point, 40);
    EXPECT_EQ(cursor(w, 1).point, 120);

    EXPECT_GE(w->cursorView()->overlay()->drawnCount(), 2);
}

TEST_F(CursorWindowTest, ATrendCursorShowsItsRecordInEveryWindow) {
    frmSpectrum* spectrum = spectrumOfHistory();
    frmSpectrum* strip = display->openPlotWindow();
    ASSERT_NE(strip, nullptr);
    strip->kindButton(PlotKind::StripChart)->click();
    display->tick();
    EXPECT_EQ(display->recordLabel()->text(), QStringLiteral("1 / 4"));
    ASSERT_FALSE(strip->lastPlot().curves.curves.empty());
    const PlotCurve& trend = strip->lastPlot().curves.curves.front();
    ASSERT_EQ(trend.x.size(), 4u);
    strip->cursorView()->moveCursor(1, trend.x[2], trend.y[2]);
    display->tick();
    EXPECT_EQ(display->recordLabel()->text(), QStringLiteral("3 / 4"));
    EXPECT_EQ(display->slider()->value(), 3);
    EXPECT_EQ(cursor(strip, 1).point, 2);
    double largest = 0.0;
    for (double v : spectrum->lastPlot().traces.front().y)
        largest = std::max(largest, v);
    EXPECT_NEAR(largest, 0.6 / std::numbers::sqrt2, 0.01) << "the spectrum shows record 3's running speed";

    strip->typeKey('C');
    EXPECT_TRUE(strip->cursorView()->valuePanel()->text().contains(QStringLiteral("15-Dec 10:00:03,  ")))
        << strip->cursorView()->valuePanel()->text().toStdString();
}

TEST(CursorOverlay, AClickPutsCursorOneThereAndAPressNearACursorDragsIt) {
    PlotData data;
    data.kind = PlotKind::Spectrum;
    data.xRange = {0.0, 100.0};
    data.yRange = {0.0, 2.0};
    PlotTrace trace;
    for (int i = 0; i <= 100; ++i) {
        data.x.push_back(i);
        trace.y.push_back(1.0);
    }
    data.traces.push_back(trace);
    SpectrumCanvas canvas;
    canvas.resize(800, 500);
    canvas.draw(data, PlotWindow(1, 0.0), DisplayPrefs{});
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QCustomPlot* graph = canvas.graph();
    graph->replot();
    CursorOverlay overlay(graph);
    CursorModel cursors;
    const CursorTraces traces = CursorTraces::of(data, 1.0);
    cursors.afterDraw(traces, CursorMode::Harmonic, true, true, {});
    cursors.move(1, 20.0, traces, CursorMode::Harmonic, true);
    overlay.show(cursors, false, true);
    EXPECT_EQ(overlay.drawnCount(), 11) << "cursors 1 to 5 at 20 .. 100, the rest parked on 0";

    const auto pixel = [&](double x) {
        return QPoint(static_cast<int>(graph->xAxis->coordToPixel(x)),
                      static_cast<int>(graph->yAxis->coordToPixel(1.5)));
    };
    EXPECT_EQ(overlay.cursorNear(pixel(40.0)), 2);
    EXPECT_EQ(overlay.cursorNear(pixel(50.0)), 0);
    EXPECT_EQ(overlay.cursorNear(pixel(0.0)), 6) << "the lowest of the harmonics parked together";
    QSignalSpy moved(&overlay, &CursorOverlay::cursorMoved);
    QTest::mouseClick(graph, Qt::LeftButton, Qt::NoModifier, pixel(50.0));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
    EXPECT_NEAR(moved.at(0).at(1).toDouble(), 50.0, 0.5);

    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, pixel(40.0));
    QMouseEvent drag(QEvent::MouseMove, pixel(44.0), graph->mapToGlobal(pixel(44.0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &drag);
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, pixel(44.0));
    ASSERT_GE(moved.count(), 2);
    EXPECT_EQ(moved.last().at(0).toInt(), 2) << "the harmonic cursor grabbed";
    EXPECT_NEAR(moved.last().at(1).toDouble(), 44.0, 0.5);
    EXPECT_TRUE(graph->interactions().testFlag(QCP::iRangeDrag)) << "panning is back after the drag";

    // A new harmonic window has every cursor on point 0: a press there takes the main cursor.
    CursorModel fresh;
    fresh.afterDraw(traces, CursorMode::Harmonic, true, true, {});
    overlay.show(fresh, false, true);
    EXPECT_EQ(overlay.cursorNear(pixel(0.0)), 1);
}

class CursorScreenshots : public Screenshots<CursorWindowTest> {};

TEST_F(CursorScreenshots, SpectrumWithHarmonicCursors) {
    openDisplayWith(storeGearRecords);
    chooseHistory();
    frmSpectrum* w = firstWindow();
    w->kindButton(PlotKind::Spectrum)->click();
    w->cycleScale(); // auto
    display->resize(1100, 900);
    w->arrangeRequested(1);
    button(w, "cmdSpecCursor")->click();
    w->cursorView()->moveCursor(1, 120.0, 0.0);
    w->typeKey('L');
    w->typeKey('C');
    display->tick();
    save(display, "spectrum-harmonic-cursors.png");
}

} // namespace
} // namespace varnek::test
