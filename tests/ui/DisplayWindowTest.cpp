// The recorded-data display and its plot windows on the offscreen platform: live spectra and waveforms
// while acquiring, the window and trace limits, channel selection, units, scale modes, the filters, a
// history selection played back, and the list file; and the pictures of the display for the README.

#include "DisplayWindowSupport.h"
#include "display/RecordedDataDisplay.h"
#include "model/DateTime.h"
#include "support/StoredBlocks.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/plots/PlotCanvas.h"
#include "ui/plots/frmDisplay.h"
#include "ui/plots/frmSpectrum.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <qcustomplot.h>

namespace varnek::test {
namespace {

/// Four stored records of the template project, stamped one second apart: on channel c of record k a
/// 1x tone (25 Hz) of 0.2 k, a 4x tone of 0.3 / c and a bearing tone of 0.05 c; a tach at 1500 RPM on
/// channel 8.
void storeRecords(Station& st, Project& project) {
    // Only the 25 Hz tone grows with the record number, while the other two differ by channel.
    // Record 1 on channel 1 starts at 0.2 + 0.3 + 0.05 = 0.55, with its bearing tone at 250 Hz; on
    // channel 8 that tone has an amplitude of 0.4 at 390 Hz.
    storeSignalRecords(st, project, 4, [](int k, int c, double t) {
        const double w = 2.0 * std::numbers::pi * t;
        return 0.2 * k * std::cos(w * 25.0) + 0.3 / c * std::cos(w * 100.0) +
               0.05 * c * std::cos(w * (230.0 + 20.0 * c));
    });
}

class DisplayWindowTest : public DisplayWindowFixture {
protected:
    void openDisplay() { openDisplayWith(storeRecords); }
    // Gives 0 while there is no plot or no graph of that index, so a polling wait can call it
    // before the first drawing. Graphs count from 0.
    int graphPoints(frmSpectrum* w, int graph = 0) const {
        QCustomPlot* plot = w->canvas()->graph();
        return plot && plot->graphCount() > graph ? plot->graph(graph)->dataCount() : 0;
    }
};

TEST_F(DisplayWindowTest, LiveSpectraAndWaveformsOfTheChosenChannels) {
    openDisplay();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    frmSpectrum* w = firstWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Time Display"));
    const int blockSize = station.gConfig.acq.BlockSize;
    // The display's own timer is stopped, so each poll has to tick it. The three conditions
    // together mean that a block has been drawn as well as received.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            display->tick();
            return graphPoints(w) > 0 && !w->lastPlot().traces.empty() && w->lastPlot().yRange.valid();
        },
        5000));
    // Only the upper bound is checked: a time plot may hold fewer points than the block has
    // samples.
    EXPECT_EQ(w->lastPlot().x.size() <= static_cast<std::size_t>(blockSize), true);

    w->kindButton(PlotKind::Spectrum)->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Spectrum Display"));
    // A spectrum adds traces where a time plot replaces its one trace, so channels 3 and 5 join
    // channel 1 and make three.
    w->channelButton(3)->click();
    w->channelButton(5)->click();
    ASSERT_TRUE(waitForBlocks(2));
    display->tick();
    const PlotData& spectrum = w->lastPlot();
    ASSERT_EQ(spectrum.traces.size(), 3u);
    // A block gives its size divided by 2.56 as spectrum lines, rounded: 2048 samples would give
    // 800.
    EXPECT_EQ(spectrum.x.size(), static_cast<std::size_t>(std::lround(blockSize / 2.56)));
    QCustomPlot* plot = w->canvas()->graph();
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->xAxis->label(), QStringLiteral("Frequency (Hz)"));
    // Graphs follow the order of the traces: graph 0 is channel 1 and graph 1 is channel 3.
    EXPECT_EQ(plot->graph(1)->name(), QStringLiteral("3: Motor DE Horiz"));
    EXPECT_EQ(plot->graph(0)->pen().color(), QColor(0, 0xC0, 0)) << "trace colour 1 of the preferences";
    double largest = 0.0;
    for (double v : spectrum.traces[0].y)
        largest = std::max(largest, v);
    EXPECT_GT(largest, 0.0) << "the live spectra are computed while the display is open";
    switchAcquisitionOff();
}

TEST_F(DisplayWindowTest, EightPlotWindowsAtMost) {
    openDisplay();
    // The display opens with one plot window, so seven more fill the eight slots.
    for (int i = 2; i <= 8; ++i)
        ASSERT_NE(display->openPlotWindow(), nullptr) << i;
    // The refusal is a null return together with a message, and the number of windows stays at
    // eight.
    EXPECT_EQ(display->openPlotWindow(), nullptr);
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text, "MAX Number of Plot Windows is 8");
    EXPECT_EQ(display->plotWindows().size(), 8u);
    display->closePlotWindow(display->plotWindows()[2]);
    // Runs the event loop, so that closing work queued there is done before another window is
    // asked for.
    QTest::qWait(50);
    EXPECT_NE(display->openPlotWindow(), nullptr) << "a closed window's slot is free again";
}

TEST_F(DisplayWindowTest, ChannelSelectionUnitsAndScaleModes) {
    openDisplay();
    frmSpectrum* w = firstWindow();
    w->channelButton(4)->click();
    EXPECT_EQ(w->model().traces(), std::vector<int>{4}) << "a time plot replaces its trace";
    w->kindButton(PlotKind::Spectrum)->click();
    // A click on a channel already shown takes it off, so channel 4, kept from the time plot, is
    // passed over.
    for (int c = 1; c <= 8; ++c)
        if (c != 4)
            w->channelButton(c)->click();
    EXPECT_EQ(w->model().traces().size(), 8u) << "eight traces, one per channel";
    // The second click on each channel removes it, but the plot is never left without a trace:
    // after all eight clicks it holds channel 1.
    for (int c = 1; c <= 8; ++c)
        w->channelButton(c)->click();
    EXPECT_EQ(w->model().traces(), std::vector<int>{1}) << "the main window's current channel stays";

    // The stored records carry a speed of 1500 RPM, which gives the order axis below a fixed value
    // to be checked against.
    chooseHistory();
    const double analysisFreq = station.gConfig.acq.AnalysisFreq;
    struct Case {
        XUnit unit;
        double xMax;
        const char* label;
    };
    // With an analysis frequency of 1000 Hz, for example, the axis would end at 60 kCPM, at 40
    // orders (1500 RPM is 25 Hz) or at 1000 Hz.
    for (const Case& c : {Case{XUnit::KCpm, analysisFreq * 60.0 / 1000.0, "Frequency (kCPM)"},
                          Case{XUnit::Order, analysisFreq * 60.0 / 1500.0, "Frequency (Order)"},
                          Case{XUnit::Hz, analysisFreq, "Frequency (Hz)"}}) {
        w->setXUnit(c.unit);
        EXPECT_DOUBLE_EQ(w->lastPlot().xRange.max, c.xMax) << c.label;
        EXPECT_EQ(w->canvas()->graph()->xAxis->label(), QString::fromLatin1(c.label));
    }
    // Channel 1 is the only trace left, and RangeMax is indexed by the channel number itself.
    const double rangeMax = station.gConfig.chan.RangeMax[1];
    EXPECT_DOUBLE_EQ(w->lastPlot().yRange.max, rangeMax) << "instrument scale";
    // One step leads from the instrument scale to the auto scale, which leaves a tenth of
    // headroom: a largest line of 0.2 would give a range up to 0.22.
    w->cycleScale();
    double largest = 0.0;
    for (double v : w->lastPlot().traces[0].y)
        largest = std::max(largest, v);
    EXPECT_NEAR(w->lastPlot().yRange.max, largest * 1.1, 1e-9) << "auto scale";
    w->toggleLog();
    EXPECT_EQ(w->canvas()->graph()->yAxis->scaleType(), QCPAxis::stLogarithmic);
    // A logarithmic axis cannot show zero, so the lower end of the range has to be above it.
    EXPECT_GT(w->lastPlot().yRange.min, 0.0);
    w->toggleLimits();
    EXPECT_EQ(w->lastPlot().limits.size(), 4u);
}

TEST_F(DisplayWindowTest, HistoryPlaybackFiltersAndTheListFile) {
    openDisplay();
    chooseHistory();
    EXPECT_EQ(display->recordLabel()->text(), QStringLiteral("1 / 4"));
    EXPECT_TRUE(display->dateLabel()->text().startsWith(QStringLiteral("15-Dec-2026 10:00:01 . 000")));
    frmSpectrum* w = firstWindow();
    ASSERT_EQ(w->revolutionList()->count(), 5) << "the stored tach turns";
    ASSERT_EQ(w->filterList()->count(), 7);

    // Entry 1 cuts the plot down to a single turn and draws it over degrees; entry 0 goes back to
    // the whole record over seconds. The last sample need not fall exactly on 360, hence the
    // tolerance.
    w->chooseRevolutionFilter(1);
    EXPECT_EQ(w->lastPlot().xLabel, "(Deg's)");
    EXPECT_NEAR(w->lastPlot().x.back(), 360.0, 2.0);
    w->chooseRevolutionFilter(0);
    EXPECT_EQ(w->lastPlot().xLabel, "(Sec's)");
    // Entry 1 keeps the 25 Hz tone, 0.2 * 1 in record 1. Without the filter the 100 Hz and bearing
    // tones of channel 1 would lift the peak to about 0.55.
    w->chooseBandPassFilter(1);
    double largest = 0.0;
    for (double v : w->lastPlot().traces[0].y)
        largest = std::max(largest, std::abs(v));
    EXPECT_NEAR(largest, 0.2, 0.005) << "the 1x tone of record 1 at its peak: the rms line times sqrt 2";
    w->chooseBandPassFilter(0);

    display->playButton()->click();
    EXPECT_TRUE(display->stopButton()->isEnabled());
    std::vector<QString> labels;
    // Playback moves on from record 1, so the first tick shows record 2. Six ticks are more than
    // the three needed to reach record 4; the extra ones show that it stops there and does not
    // start again.
    for (int i = 0; i < 6; ++i) {
        display->tick();
        labels.push_back(display->recordLabel()->text());
    }
    EXPECT_EQ(labels.front(), QStringLiteral("2 / 4"));
    EXPECT_EQ(labels.back(), QStringLiteral("4 / 4"));
    EXPECT_FALSE(display->display().playing());
    EXPECT_FALSE(display->playButton()->isEnabled());
    EXPECT_EQ(display->slider()->value(), 4);
    EXPECT_TRUE(display->dateLabel()->text().startsWith(QStringLiteral("15-Dec-2026 10:00:04")));
    // Moving the slider selects the record; the tick that follows shows it.
    display->slider()->setValue(2);
    display->tick();
    EXPECT_TRUE(display->dateLabel()->text().startsWith(QStringLiteral("15-Dec-2026 10:00:02")));

    // Steps one record forward, from 2 to 3, which is also the record whose time the list file
    // must carry.
    w->typeKey('o');
    display->tick();
    EXPECT_EQ(display->recordLabel()->text(), QStringLiteral("3 / 4"));

    const auto file = home / "plant.lst";
    // The chooser installed by openDisplayWith reads this member when it is called, so setting it
    // here answers the file dialog.
    listFile = QString::fromStdString(file.string());
    w->saveListData();
    const auto bytes = readAll(file);
    const std::string text(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the version after it open.
    EXPECT_EQ(text.rfind("---Varnek v.", 0), 0u);
    EXPECT_NE(text.find("---List Data from Plot 15-Dec-2026 10:00:03 .000\r\n"), std::string::npos);
    EXPECT_NE(text.find("1.   Time (Sec)\r\n"), std::string::npos);
}

// Does not use openDisplay, because here the alarm log has to open the display. The timer is
// therefore stopped by hand further down.
TEST_F(DisplayWindowTest, AnAlarmOfTheLogShowsTheRecordsAroundItOnTheAlarmedChannel) {
    prepareStation(StationSetup().level(3).populating([](Station& st, Project& project) {
        storeRecords(st, project); // records 1..4 at seconds 1..4
        // storeRecords leaves the current index at second 4. It is moved on before the alarm and
        // its block are written, so that both belong to 10:00:05, the time expected on the
        // display.
        st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, 5, 0});
        project.alarmLog().AppendAlarm(3, 1, 1, Hi, 1.5f); // its block becomes record 5
        // A silent block: BlockSize samples for each of the eight channels.
        project.history().AppendRecord(
            std::vector<GaugeSet>(1),
            std::vector<float>(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * 8, 0.0f));
    }));
    openWindow();
    window->findChild<QAction*>("mnuAlarmLog")->trigger();
    ASSERT_NE(window->alarmLogViewer(), nullptr);
    window->alarmLogViewer()->showAlarmEvent(0);
    display = window->dataDisplay();
    ASSERT_NE(display, nullptr);
    display->timer().stop();
    display->tick();
    EXPECT_EQ(display->display().source(), kDataSourceAlarmFile);
    EXPECT_EQ(display->recordLabel()->text(), QStringLiteral("5 / 5")) << "the records before it, up to it";
    EXPECT_TRUE(display->dateLabel()->text().startsWith(QStringLiteral("15-Dec-2026 10:00:05")));
    EXPECT_EQ(firstWindow()->model().traces(), std::vector<int>{3}) << "the alarmed channel, not channel 1";

    // With the display open and its window on another channel, the next alarm shows its channel too.
    firstWindow()->kindButton(PlotKind::Spectrum)->click();
    // On a spectrum this adds channel 5 to channel 3; the next alarm must bring the selection back
    // to channel 3 alone.
    firstWindow()->channelButton(5)->click();
    window->alarmLogViewer()->showAlarmEvent(0);
    display->tick();
    EXPECT_EQ(firstWindow()->model().traces(), std::vector<int>{3});
    window->alarmLogViewer()->close();
}

// The display, the limit editor and the alarm log are all open when Exit is triggered, with
// acquisition running.
TEST_F(DisplayWindowTest, ExitWhileAcquiringClosesTheDisplayAndEveryDialog) {
    openDisplay();
    window->showLimitEditor();
    window->findChild<QAction*>("mnuAlarmLog")->trigger();
    ASSERT_TRUE(switchAcquisitionOnAndWait());
    // openDisplay stopped the timer. It runs again here so that a tick outliving the exit would
    // show itself during the wait below.
    display->timer().start();
    bool closed = false;
    QObject::connect(window.get(), &frmGraphics::stationClosed, [&closed] { closed = true; });
    // Questions put through the recorded messages are answered with yes, so a confirmation does
    // not hold up the exit.
    messages.answer = true;
    // The action is found by its text, mnemonic mark included, so renaming the menu entry breaks
    // this step.
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == QStringLiteral("E&xit"))
            a->trigger();
    EXPECT_TRUE(closed) << "the process is told to end";
    QTest::qWait(100); // the display's timer would run here if it were still open
    // A QPointer turns null when its object is destroyed, so this proves that the display is gone
    // and not merely hidden.
    EXPECT_EQ(display, nullptr);
    EXPECT_TRUE(
        QApplication::topLevelWidgets().size() == 0 ||
        std::ranges::none_of(QApplication::topLevelWidgets(), [](QWidget* w) { return w->isVisible(); }))
        << "no window of the station is left on the screen";
    for (const auto& e : messages.entries)
        EXPECT_EQ(e.text.find("Cannot read"), std::string::npos) << e.text;
    EXPECT_TRUE(window->engine()->isIdle());
}

class DisplayScreenshots : public Screenshots<DisplayWindowTest> {};

TEST_F(DisplayScreenshots, SpectrumAndTimePlots) {
    openDisplay();
    chooseHistory();
    display->resize(1280, 860);
    frmSpectrum* spectrum = firstWindow();
    spectrum->kindButton(PlotKind::Spectrum)->click();
    spectrum->channelButton(3)->click();
    spectrum->channelButton(5)->click();
    spectrum->cycleScale();
    spectrum->setXUnit(XUnit::Hz);
    // The new window keeps the time display it opens with, so the picture shows both kinds side by
    // side.
    frmSpectrum* time = display->openPlotWindow();
    ASSERT_NE(time, nullptr);
    time->chooseRevolutionFilter(3);
    display->slider()->setValue(3);
    // Brings up record 3, chosen with the slider; the tick after the arranging redraws both
    // windows before the picture is taken.
    display->tick();
    spectrum->arrangeRequested(1);
    display->tick();
    save(display, "display-spectrum-time.png");
}

} // namespace
} // namespace varnek::test
