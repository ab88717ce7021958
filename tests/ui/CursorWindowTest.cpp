// The cursors of a plot window on the offscreen platform: the mode button cycling the four modes, the
// cursor keys, the mouse (on the graphs and on the waterfall's current spectrum), the two read-out
// panels, and a trend plot's cursor choosing the record every window shows; and the picture of a
// spectrum with harmonic cursors for the README.

#include "DisplayWindowSupport.h"
#include "display/CursorStyle.h"
#include "display/WaterfallPicture.h"
#include "model/DateTime.h"
#include "support/StoredBlocks.h"
#include "ui/plots/CursorOverlay.h"
#include "ui/plots/CursorView.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/WaterfallCanvas.h"
#include "ui/plots/frmDisplay.h"

#include <QImage>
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
    EXPECT_EQ(texts, (QStringList{"Harm", "SBand", "Peaks", "Norm"}));
    EXPECT_NE(button(w, "cmdCsrPeak")->text(), texts[2]) << "the peak lock beside it reads differently";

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
    // The ten gauge values, then the severity of the shown accelerometer channel.
    ASSERT_EQ(w->cursorView()->listPanel()->rowCount(), 15);
    EXPECT_EQ(w->cursorView()->listPanel()->item(10, 0)->text(), QStringLiteral("Zone"));
    EXPECT_EQ(w->cursorView()->listPanel()->item(14, 0)->text(), QStringLiteral("Kurtosis"));
    EXPECT_FALSE(w->cursorView()->listPanel()->item(10, 1)->text().isEmpty());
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
    EXPECT_EQ(w->cursorView()->overlay(), nullptr) << "the waterfall draws its cursors itself";
    auto* canvas = qobject_cast<WaterfallCanvas*>(w->canvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->cursorMarks().size(), 11u) << "cursor 1 and its ten harmonics on the current spectrum";
}

/// Pixels of `colour` in the view's picture within `columns` of column x (the whole picture for x < 0).
int pixelsOf(QWidget* view, const QColor& colour, double x = -1.0, int columns = 1) {
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int px = 0; px < image.width(); ++px) {
        if (x >= 0.0 && std::abs(px - x) > columns)
            continue;
        for (int py = 0; py < image.height(); ++py)
            count += QColor(image.pixel(px, py)) == colour ? 1 : 0;
    }
    return count;
}

/// The left button pressed, moved with or let go at `at` (between pixels too: the lines of a long
/// spectrum lie closer than a pixel).
void mouse(QWidget* view, QEvent::Type type, const QPointF& at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

void dragOn(QWidget* view, const QPointF& from, const QPointF& to) {
    mouse(view, QEvent::MouseButtonPress, from);
    mouse(view, QEvent::MouseMove, to);
    mouse(view, QEvent::MouseButtonRelease, to);
}

TEST_F(CursorWindowTest, APressOnTheWaterfallDragsCursorOneAlongTheCurrentSpectrum) {
    frmSpectrum* w = spectrumOfHistory();
    w->kindButton(PlotKind::Waterfall)->click();
    w->typeKey('C');
    display->tick();
    auto* canvas = qobject_cast<WaterfallCanvas*>(w->canvas());
    ASSERT_NE(canvas, nullptr);
    QWidget* view = canvas->view();
    QCoreApplication::processEvents(); // the panel shown: the view takes its final size
    const WaterfallScene& scene = *w->lastPlot().waterfall;
    ASSERT_EQ(scene.currentAge, 3) << "record 1 shown: the deepest of four rows";
    ASSERT_GT(scene.geometry.offset(3).x, 0.0) << "the current row lies off the front row";
    const std::optional<PixelMap> map =
        waterfallPixels(scene.geometry, QSizeF(view->size()), QFontMetricsF(view->font()).height());
    ASSERT_TRUE(map);
    const std::optional<RowLines> row = currentRowLines(scene, *map);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->shown(), 800);
    // Somewhat above the row's base at line `line`.
    const auto at = [&](int line) { return *row->point(line, 0.0) - QPointF(0.0, 5.0); };

    // Cursor 1 is drawn where the model has it: on the current spectrum's row, in the cursor colour.
    std::vector<WaterfallCursorMark> marks = canvas->cursorMarks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front().cursor, 1);
    EXPECT_NEAR(marks.front().point.x(), row->point(cursor(w, 1).point, 0.0)->x(), 1e-9);
    EXPECT_GT(pixelsOf(view, kCursorMainColour, marks.front().point.x()), 20);

    // A press on it and a drag to the 25 Hz line (line 10) move it there, and the panel reads that line.
    mouse(view, QEvent::MouseButtonPress, marks.front().point + QPointF(2.0, 0.0));
    mouse(view, QEvent::MouseMove, at(10));
    EXPECT_EQ(cursor(w, 1).point, 10) << "the drag moves it already";
    mouse(view, QEvent::MouseButtonRelease, at(10));
    EXPECT_EQ(cursor(w, 1).point, 10);
    const std::string name = station.gConfig.chan.ChannelName[1];
    EXPECT_EQ(w->cursorView()->valuePanel()->text(),
              QString::fromStdString(name).leftJustified(12) + QStringLiteral("  25.00,  0.1414 g's"))
        << "the whole channel name";
    marks = canvas->cursorMarks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks.front().point.x(), row->point(10, 0.0)->x(), 1e-9);
    EXPECT_GT(pixelsOf(view, kCursorMainColour, marks.front().point.x()), 20) << "drawn at its new line";

    // A drag that starts away from the cursors moves none; a click puts cursor 1 on the nearest line,
    // also past the end of the spectrum.
    dragOn(view, at(100), at(120));
    EXPECT_EQ(cursor(w, 1).point, 10);
    dragOn(view, at(20), at(20));
    EXPECT_EQ(cursor(w, 1).point, 20);
    EXPECT_TRUE(w->cursorView()->valuePanel()->text().contains(QStringLiteral("  50.00,  ")))
        << w->cursorView()->valuePanel()->text().toStdString();
    dragOn(view, QPointF(view->width() - 2.0, at(0).y()), QPointF(view->width() - 2.0, at(0).y()));
    EXPECT_EQ(cursor(w, 1).point, 799) << "the last line";
    dragOn(view, at(20), at(20));

    // Band button 1 hides the current spectrum and cursor 1 with it; a click then leaves it alone.
    canvas->bandButton(1)->click();
    ASSERT_FALSE(w->model().waterfallBands[1]);
    EXPECT_TRUE(canvas->cursorMarks().empty());
    EXPECT_EQ(pixelsOf(view, kCursorMainColour), 0);
    dragOn(view, at(30), at(30));
    EXPECT_EQ(cursor(w, 1).point, 20);
    w->typeKey('.');
    EXPECT_EQ(cursor(w, 1).point, 21) << "the keys still move it, read off the panel";
    canvas->bandButton(1)->click();
    ASSERT_EQ(canvas->cursorMarks().size(), 1u);
    EXPECT_GT(pixelsOf(view, kCursorMainColour, canvas->cursorMarks().front().point.x()), 20);
}

TEST_F(CursorWindowTest, TheWaterfallsHarmonicCursorsAreDrawnDashedAndDragAsOnTheSpectrum) {
    frmSpectrum* w = spectrumOfHistory();
    w->kindButton(PlotKind::Waterfall)->click();
    display->tick();
    button(w, "cmdSpecCursor")->click(); // harmonic
    w->cursorView()->moveCursor(1, 25.0, 0.0);
    auto* canvas = qobject_cast<WaterfallCanvas*>(w->canvas());
    ASSERT_NE(canvas, nullptr);
    QCoreApplication::processEvents();
    const std::vector<WaterfallCursorMark> marks = canvas->cursorMarks();
    ASSERT_EQ(marks.size(), 11u);
    for (const WaterfallCursorMark& m : marks) {
        EXPECT_EQ(m.extra, m.cursor > 1) << m.cursor;
        EXPECT_EQ(cursor(w, m.cursor).point, 10 * m.cursor) << m.cursor;
    }
    EXPECT_GT(pixelsOf(canvas->view(), kCursorExtraColour, marks[1].point.x()), 10);

    // Dragging the second harmonic from line 20 to line 24: with the cursor lock on cursor 1 goes along
    // to that line and the harmonics follow it, as on the spectrum.
    const double perLine = (marks[1].point.x() - marks[0].point.x()) / 10.0;
    dragOn(canvas->view(), marks[1].point, marks[1].point + QPointF(4.0 * perLine, 0.0));
    EXPECT_EQ(cursor(w, 1).point, 24);
    EXPECT_EQ(cursor(w, 2).point, 48);
    w->typeKey('L');
    EXPECT_EQ(cell(w, 1, 0), QStringLiteral("120.0"));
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
