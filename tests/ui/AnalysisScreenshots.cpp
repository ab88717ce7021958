// Pictures of the analysis windows for the documentation: the history selection, the statistical report
// with data, the limit-generation options and the export dialog. Runs only when VARNEK_SCREENSHOT_DIR
// names a folder (run it under a display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb).

#include "Screenshots.h"
#include "WindowTestSupport.h"
#include "ui/dialogs/frmExport.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmSelectBins.h"
#include "ui/dialogs/frmStatistics.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cmath>

namespace varnek::test {
namespace {

class AnalysisScreenshots : public Screenshots<WindowTest> {
protected:
    // Looks only in the Reports menu and compares the full caption, including the ampersand of its
    // shortcut and the trailing dots.
    QAction* reportsCommand(const QString& caption) const {
        for (QAction* a : window->findChild<QMenu*>("mnuReports")->actions())
            if (a->text() == caption)
                return a;
        return nullptr;
    }

    /// A pump train running up from 1500 to 1800 rpm over an hour, its vibration drifting up.
    static void machine(Station& st) {
        nameDemoChannels(st);
        st.displayPrefs.MachineName = "Boiler Feed Pump 2";
        const char* bands[] = {"",   "Overall",  "Gap",       "1x Amp",  "1x Phase", "2x",
                               "3x", "Sub-sync", "Vane Pass", "Bearing", "High Freq"};
        // Bins count from 1, which is why the name list begins with an empty entry. The names are
        // set for tach 1 only, the tach whose values history() fills.
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b)
                st.limits.table.bandName(c, b, 1) = bands[b];
    }
    // Stores 60 records one minute apart (1440 minutes to the day). The speed climbs 5 rpm per
    // record, from 1505 at record 1 to 1800 at record 60.
    static void history(Station& st, Project& project) {
        constexpr int kRecords = 60;
        for (int k = 1; k <= kRecords; ++k) {
            st.CurrentIndex.TimeStamp = 45000.25 + k / 1440.0;
            // Spreads the milliseconds over 0..999 so that the stamps look measured: record 1 gets
            // 137, record 8 gets 1096 % 1000 = 96.
            st.CurrentIndex.Milliseconds = static_cast<int16_t>((k * 137) % 1000);
            const float rpm = 1500.0f + 5.0f * static_cast<float>(k);
            st.CurrentIndex.Speed = {rpm, 0.0f, 0.0f};
            st.CurrentIndex.SerialNumber = "P-101 / 0042";
            std::vector<GaugeSet> sets(kMaxTachs);
            for (int c = 1; c <= kChannels; ++c)
                for (int b = 1; b <= kBins; ++b) {
                    const double wobble = std::sin(0.7 * k + c + b);
                    // The level falls with the bin number and grows 0.4 % per record. Channel 1,
                    // bin 1 starts near 0.25 and reaches 0.25 x 1.24 = 0.31 at record 60, give or
                    // take the 0.02 wobble.
                    float v = static_cast<float>((0.2 + 0.05 * c) / b * (1.0 + 0.004 * k) + 0.02 * wobble);
                    if (b == 2)
                        v = static_cast<float>(-8.0 - 0.3 * c + 0.05 * wobble);
                    // Bin 4 is the phase: 40 degrees on channel 1 up to 280 on channel 7, with 3
                    // degrees of wobble.
                    if (b == 4)
                        v = static_cast<float>(40.0 * c + 3.0 * wobble);
                    // Must stay the last case, because it replaces the gap and phase values of the
                    // tach channel too; only its first bin carries the speed.
                    if (c == 8)
                        v = b == 1 ? rpm : 0.0f;
                    sets[0].value.at(c, b) = v;
                }
            std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * kChannels, 0.0f);
            ASSERT_TRUE(project.history().AppendRecord(sets, time));
        }
    }
};

TEST_F(AnalysisScreenshots, HistoryStatisticsLimitsAndExport) {
    prepareStation(StationSetup().level(3).adjusting(machine).populating(history));
    openWindow();

    reportsCommand(QStringLiteral("&Statistical..."))->trigger();
    auto* selection = window->findChild<frmHistory*>();
    ASSERT_NE(selection, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(selection));
    // Leaves out the first ten records, so the report covers records 11 to 60.
    selection->startSlider()->setValue(11);
    save(selection, "analysis-history.png");
    selection->okButton()->click();

    frmStatistics* report = nullptr;
    // The report window appears only after the history has been read, so it is looked up again on
    // each poll and then given time to finish counting.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        report = window->findChild<frmStatistics*>();
        return report && !report->computing();
    }));
    save(report, "analysis-statistics.png");

    report->generateLimits();
    auto* options = report->findChild<frmSelectBins*>();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    save(options, "analysis-limit-generation.png");
    options->reject();

    // The S key opens the export dialog from the report, which needs the level 3 set above.
    QTest::keyClick(report, Qt::Key_S);
    auto* dialog = window->findChild<frmExport*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    save(dialog, "analysis-export.png");
    dialog->formatOption(BackupFormat::EntireProject)->click();
    // Changing the format shows and hides panels, so the dialog is fitted to its new contents
    // before the picture is taken.
    dialog->adjustSize();
    save(dialog, "analysis-export-entire.png");
    dialog->reject();
}

} // namespace
} // namespace varnek::test
