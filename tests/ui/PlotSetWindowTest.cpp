// Plot sets and the baseline in the display on the offscreen platform: four arranged windows saved as
// PSet 2 come back the same after the display was closed and opened again; the baseline stored from a
// history record is overlaid, labelled and listed, and its absence is told.

#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"
#include "display/PlotSetRecall.h"
#include "model/Format.h"
#include "storage/PlotSetFile.h"
#include "storage/ProjectPaths.h"
#include "support/RunUpRecords.h"
#include "ui/plots/BaselineControls.h"
#include "ui/plots/CursorView.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <qcustomplot.h>

namespace varnek::test {
namespace {

// Each test starts with openDisplay(), which stores a four-record run-up and opens the station
// window with its data display. The tests then work the plot windows through menu actions, buttons
// and direct calls, and read the result back from the window models, the drawn graphs, the
// plot-set file and the collected messages. Saving and recalling act on the whole display, so
// window pointers taken before a recall or a close must be fetched again afterwards.
class PlotSetWindowTest : public WindowTest {
protected:
    // The station has to be populated before the window opens on it. The list-file chooser
    // captures the fixture and reads listFile only when it is called, so a test may name its file
    // long after this returns.
    void openDisplay() {
        prepareStation(
            StationSetup().level(3).adjusting(configureRunUp).populating([](Station& st, Project& p) {
                storeRunUp(st, p, 4);
            }));
        openWindow();
        ASSERT_NO_FATAL_FAILURE(openDataDisplay(*window, display));
        display->setListFileChooser([this](const QString&) { return listFile; });
    }
    // The sub-window frame around a plot window carries its position and size, so geometry is set
    // and compared here and not on the plot window itself.
    static QMdiSubWindow* subOf(frmSpectrum* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    // Looks the action up by object name below the given plot window. The assertion leaves only
    // this helper when the name is not found, which is why it returns void.
    static void trigger(frmSpectrum* w, const char* action) {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Counts QCustomPlot graphs only; other plottables such as QCPCurve are not included.
    int graphCount(frmSpectrum* w) const { return w->canvas()->graph()->graphCount(); }

    // Becomes null by itself once the display is destroyed, and is filled again when a test
    // reopens the display.
    QPointer<frmDisplay> display;
    std::optional<QString> listFile;
};

// What one window is expected to look like after the recall. The geometry starts empty and is
// filled in once the window has been placed.
struct ArrangedWindow {
    PlotKind kind;
    std::vector<int> channels;
    QRect geometry;
};

TEST_F(PlotSetWindowTest, FourWindowsSavedAsPSet2ComeBackAfterTheDisplayWasClosed) {
    openDisplay();
    display->resize(1600, 1100);
    display->show();
    QTest::qWait(20);
    // Counts from 2 because the display already opens with one window.
    for (int i = 2; i <= 4; ++i)
        ASSERT_NE(display->openPlotWindow(), nullptr);
    std::vector<ArrangedWindow> arranged{{PlotKind::Spectrum, {1, 3}, {}},
                                         {PlotKind::Time, {4}, {}},
                                         {PlotKind::StripChart, {2, 5}, {}},
                                         {PlotKind::Waterfall, {6}, {}}};
    const auto windows = display->plotWindows();
    ASSERT_EQ(windows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        frmSpectrum* w = windows[i];
        w->chooseKind(arranged[i].kind);
        // selectChannel() toggles, so a channel already selected is skipped here; the wanted ones
        // are in place before the next loop drops the rest.
        for (int c : arranged[i].channels)
            if (!w->model().channelSelected(c))
                w->selectChannel(c);
        for (int c = 1; c <= 8; ++c)
            if (w->model().channelSelected(c) &&
                std::find(arranged[i].channels.begin(), arranged[i].channels.end(), c) ==
                    arranged[i].channels.end())
                w->selectChannel(c);
        ASSERT_EQ(w->model().traces(), arranged[i].channels) << i;
        // Never smaller than the minimum hint, so that the layout has no cause to enlarge the
        // frame. The offsets differ per window, (30, 25) for the second and (90, 75) for the
        // fourth, so swapped windows would show.
        const QSize size = subOf(w)->minimumSizeHint().expandedTo(QSize(640, 420));
        subOf(w)->setGeometry(QRect(QPoint(30 * int(i), 25 * int(i)), size));
        // Read back instead of reusing the requested rectangle, so the recall is held to what the
        // frame really took.
        arranged[i].geometry = subOf(w)->geometry();
    }
    // Each setting is changed on one window only, so a recall that mixed up the windows or applied
    // one value to all would fail below.
    windows[0]->setXUnit(XUnit::KCpm);
    windows[0]->toggleLog();
    windows[1]->cycleScale();
    windows[1]->cursorView()->toggleValuePanel();
    windows[0]->cursorView()->toggleCursorLock(); // a new window starts locked

    // Chosen from the third window's menu, yet the set must hold all four.
    trigger(windows[2], "mnuSavePSet2");
    const PlotSet stored = readPlotSet(projectFile(station.gProjectBase, kPlotSetFile), 2);
    EXPECT_EQ(stored.WindowCount, 4);
    EXPECT_EQ(stored.PlotKind[3], static_cast<int16_t>(PlotKind::Waterfall));
    // A twip is 1/1440 inch, so a pixel at 96 DPI is 15 twips and the second window's left edge of
    // 30 pixels is stored as 450.
    EXPECT_EQ(stored.WinLeft[1], 30 * 15) << "twips at 96 DPI";

    display->close();
    // Lets the event loop finish the close before another display is opened into the same pointer.
    QTest::qWait(50);
    ASSERT_NO_FATAL_FAILURE(openDataDisplay(*window, display));
    display->resize(1600, 1100);
    display->show();
    QTest::qWait(20);
    ASSERT_EQ(display->plotWindows().size(), 4u) << "the display reopens with the windows it had";
    // Going down to one window first means the recall of set 2 must rebuild all four and cannot
    // pass on the windows the display reopened with.
    trigger(display->plotWindows().front(), "mnuRecallPSet1"); // never saved: one time plot
    QTest::qWait(20);
    ASSERT_EQ(display->plotWindows().size(), 1u);
    trigger(display->plotWindows().front(), "mnuRecallPSet2");
    QTest::qWait(20);

    const auto recalled = display->plotWindows();
    ASSERT_EQ(recalled.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recalled[i]->model().kind(), arranged[i].kind) << i;
        EXPECT_EQ(recalled[i]->model().traces(), arranged[i].channels) << i;
        EXPECT_EQ(subOf(recalled[i])->geometry(), arranged[i].geometry) << i;
        EXPECT_EQ(recalled[i]->windowTitle(), QString::fromLatin1(plotKindCaption(arranged[i].kind)));
    }
    EXPECT_EQ(recalled[0]->model().xUnit(), XUnit::KCpm);
    EXPECT_TRUE(recalled[0]->model().logScale());
    EXPECT_EQ(recalled[1]->model().scaleMode(), ScaleMode::Auto);
    EXPECT_EQ(recalled[1]->shownPanels(), (PlotWindowPanels{true, false}));
    EXPECT_EQ(recalled[0]->shownPanels(), (PlotWindowPanels{false, false}));
    EXPECT_FALSE(recalled[0]->model().cursorLock());
    EXPECT_TRUE(recalled[1]->model().cursorLock());

    // A set saved with one window recalls exactly one; a fifth window then takes slot 2 again.
    trigger(recalled[3], "mnuRecallPSet1");
    QTest::qWait(20);
    ASSERT_EQ(display->plotWindows().size(), 1u);
    EXPECT_EQ(display->plotWindows().front()->model().kind(), PlotKind::Time);
    // Seven more windows beside the one left make eight, which works only if the closed ones gave
    // up their slots.
    for (int i = 2; i <= 8; ++i)
        EXPECT_NE(display->openPlotWindow(), nullptr) << "slots of the closed windows are free: " << i;
}

TEST_F(PlotSetWindowTest, ARecalledWindowDrawsOnlyItsRecalledPlot) {
    openDisplay();
    PlotSet set = defaultPlotSet(1);
    set.PlotKind[0] = static_cast<int16_t>(PlotKind::Bode);
    // The set goes straight from memory to the window without a file, so only the drawing order is
    // tested.
    const std::vector<AppliedPlotSetWindow> applied = recallPlotSet(set, 1, 0.0);
    ASSERT_EQ(applied.size(), 1u);

    frmSpectrum* held = display->openPlotWindow(FirstPlot::Held);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->canvas(), nullptr) << "no default plot is drawn before the set is applied";
    held->applyPlotSet(applied.front());
    ASSERT_NE(held->canvas(), nullptr);
    EXPECT_EQ(held->model().kind(), PlotKind::Bode);
    EXPECT_EQ(held->lastPlot().kind, PlotKind::Bode);
}

TEST_F(PlotSetWindowTest, ADamagedSetIsReportedAndTheWindowsStay) {
    openDisplay();
    // With two windows open, a recall that wrongly fell back to a single default window would
    // change the count.
    ASSERT_NE(display->openPlotWindow(), nullptr);
    PlotSet damaged = defaultPlotSet(1);
    damaged.WindowCount = 40;
    writePlotSet(projectFile(station.gProjectBase, kPlotSetFile), 3, damaged);
    trigger(display->plotWindows().front(), "mnuRecallPSet3");
    ASSERT_FALSE(messages.entries.empty());
    // rfind() from position 0 matches only at the start of the text, so whatever follows the
    // prefix is left open.
    EXPECT_EQ(messages.entries.back().text.rfind("PSet 3 cannot be recalled from ", 0), 0u)
        << messages.entries.back().text;
    EXPECT_EQ(display->plotWindows().size(), 2u);
}

TEST_F(PlotSetWindowTest, TheStoredBaselineIsOverlaidLabelledAndListed) {
    openDisplay();
    frmSpectrum* w = display->plotWindows().front();
    w->kindButton(PlotKind::Spectrum)->click();
    // Taken before any baseline exists, as the reference for the one extra graph expected later.
    const int traces = graphCount(w);
    BaselineControls* baseline = w->baselineControls();
    // With nothing stored the click must give the message and leave the baseline off.
    baseline->button()->click();
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text, "You have not stored Baseline Data.");
    EXPECT_FALSE(w->model().showBaseline());
    EXPECT_FALSE(baseline->label()->isVisibleTo(w));

    EXPECT_FALSE(display->saveBaselineButton()->isVisibleTo(display)) << "history source only";
    chooseHistoryRecords(*display);
    ASSERT_TRUE(display->saveBaselineButton()->isVisibleTo(display));
    // Kept from before the slider moves: the label and the list must name this record, not the one
    // on show later.
    const ShownRecord first = display->display().shown();
    display->saveBaselineButton()->click();

    display->slider()->setValue(3); // today's record under last week's baseline
    display->tick();
    baseline->button()->click();
    EXPECT_TRUE(w->model().showBaseline());
    EXPECT_EQ(graphCount(w), traces + 1) << "the baseline as an extra trace";
    EXPECT_TRUE(baseline->label()->isVisibleTo(w));
    EXPECT_EQ(baseline->label()->text().toStdString(), "BL: " + dateTimeText(first.view.index.TimeStamp) +
                                                           ", " + FormatValue(first.speedRpm()) + " rpm");

    const auto file = home / "plant.lst";
    // Must be set before saveListData(), which gets its file name through the chooser.
    listFile = QString::fromStdString(file.string());
    w->saveListData();
    const auto bytes = readAll(file);
    const std::string text(bytes.begin(), bytes.end());
    // The doubled CRLF demands a blank line ahead of the baseline section.
    EXPECT_NE(text.find("\r\n\r\nBaseline Values:  " + dateTimeText(first.view.index.TimeStamp)),
              std::string::npos);

    // The baseline stays on across the change of kind, so the single waveform gets a second graph
    // until the button is clicked again.
    w->kindButton(PlotKind::Time)->click();
    EXPECT_EQ(graphCount(w), 2) << "the waveform and the baseline's";
    baseline->button()->click();
    EXPECT_EQ(graphCount(w), 1);
    EXPECT_FALSE(baseline->label()->isVisibleTo(w));
}

} // namespace
} // namespace varnek::test
