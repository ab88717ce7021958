// The analysis windows as an operator uses them: the history selection before the statistical report,
// the report's grid and pop-up menu, limit generation into a new configuration set, the export dialog
// with its text exports and project-copy checks, and the configuration report.

#include "WindowTestSupport.h"
#include "display/SeverityMark.h"
#include "model/Format.h"
#include "ui/dialogs/frmExport.h"
#include "ui/dialogs/frmHistory.h"
#include "ui/dialogs/frmSelectBins.h"
#include "ui/dialogs/frmStatistics.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/main/GaugeFrame.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/SlideGauge.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace varnek::test {
namespace {

// The whole range in most tests here: the sliders end at 4, and the averages and deviations
// expected below are worked out from these four records.
constexpr int kRecords = 4;

/// Record k (1..kRecords) holds 0.1 x k in every bin of every channel, tach 1 at 1000 + 100 k rpm.
void storeRecords(Station& st, Project& project) {
    for (int k = 1; k <= kRecords; ++k) {
        // One record per second. With the milliseconds below, record 2 is stamped 12:00:02 and 20
        // ms, shown as " . 020" in the date boxes and exports.
        st.CurrentIndex.TimeStamp = 45000.5 + k / 86400.0; // 15-Mar-2023 12:00:0k
        st.CurrentIndex.Milliseconds = static_cast<int16_t>(10 * k);
        st.CurrentIndex.Speed = {1000.0f + 100.0f * static_cast<float>(k), 0.0f, 0.0f};
        st.CurrentIndex.SerialNumber = "SN-42";
        std::vector<GaugeSet> sets(kMaxTachs);
        // Every tach gets the same values, so a result does not depend on which tach a test looks
        // at.
        for (auto& set : sets)
            for (int c = 1; c <= kChannels; ++c)
                for (int b = 1; b <= kBins; ++b)
                    set.value.at(c, b) = 0.1f * static_cast<float>(k);
        // Silent time data of the full size, one block per channel; the tests using these records
        // look at the bin values.
        std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * kChannels, 0.0f);
        ASSERT_TRUE(project.history().AppendRecord(sets, time));
    }
}

/// The records of storeRecords, record k with a 0.1 k g peak tone at 100 Hz on channel 1.
void storeToneRecords(Station& st, Project& project) {
    const int n = st.gConfig.acq.BlockSize;
    // The sample rate is 2.56 times the analysis frequency; an analysis frequency of 2000 Hz, for
    // example, gives 5120 samples per second. The tone below needs the true rate to land on 100
    // Hz.
    const double rate = 2.56 * st.gConfig.acq.AnalysisFreq;
    for (int k = 1; k <= kRecords; ++k) {
        st.CurrentIndex.TimeStamp = 45000.5 + k / 86400.0;
        st.CurrentIndex.Speed = {1500.0f, 0.0f, 0.0f};
        std::vector<GaugeSet> sets(kMaxTachs);
        std::vector<float> time(static_cast<std::size_t>(n) * kChannels, 0.0f);
        // The data lie channel by channel, so the first n samples are channel 1. The other
        // channels stay at zero, which gives the severity test its quiet channel.
        for (int i = 0; i < n; ++i)
            time[static_cast<std::size_t>(i)] =
                static_cast<float>(0.1 * k * std::sin(2.0 * std::numbers::pi * 100.0 * i / rate));
        ASSERT_TRUE(project.history().AppendRecord(sets, time));
    }
}

void storeRecordsAndAlarms(Station& st, Project& project) {
    storeRecords(st, project);
    // Stamps the alarm half way between records 2 and 3. The change comes after the records are
    // stored, so their own stamps are untouched.
    st.CurrentIndex.TimeStamp = 45000.5 + 2.5 / 86400.0;
    project.alarmLog().AppendAlarm(1, 1, 1, Hi, 0.25f);
}

// Splits a file at CR LF pairs. The file is read in binary so the pairs survive on every platform.
// A lone LF stays inside its line, an empty line is kept, and a final CR LF adds no empty entry:
// "a", CR LF, CR LF, "b" gives "a", "" and "b".
std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> out;
    std::string all = text.str();
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = all.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(all.substr(at));
            break;
        }
        out.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// Drives the analysis windows through menus and buttons as an operator would. Its helpers lead
// from a menu command to the history selection, then to the finished report or a saved export. A
// test must call prepareStation and openWindow first, because they all search below the main
// window.
class AnalysisWindowTest : public WindowTest {
protected:
    /// The command of that caption; the Reports menu's where another menu has one of the same name.
    QAction* menuCommand(const QString& caption) const {
        const auto* reports = window->findChild<QMenu*>("mnuReports");
        // The Reports menu is searched first, so a caption that also exists in another menu
        // resolves to the report command.
        for (QAction* a : reports->actions())
            if (a->text() == caption)
                return a;
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << caption.toStdString();
        return nullptr;
    }

    /// Reports, "&Statistical...": the history selection in report mode, waiting for the window's load.
    frmHistory* openSelection() {
        menuCommand(QStringLiteral("&Statistical..."))->trigger();
        auto* dialog = window->findChild<frmHistory*>();
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    /// The whole history through the selection, then the report once it has counted.
    frmStatistics* openReport() {
        frmHistory* dialog = openSelection();
        if (!dialog)
            return nullptr;
        // The sliders start at the first and last record, so OK without any change selects the
        // whole history.
        dialog->okButton()->click();
        frmStatistics* report = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Reading and counting both run after the click returns. The report is therefore
            // looked up on each poll, and it counts as ready only when it exists and has stopped
            // computing.
            report = window->findChild<frmStatistics*>();
            return report && !report->computing();
        }));
        return report;
    }

    frmExport* exportDialog() const { return window->findChild<frmExport*>(); }

    /// Chooses `name` in the export's file dialog and saves, waiting for the export to end.
    void saveAs(frmExport* dialog, const std::filesystem::path& name) {
        // The answer must be queued before the click, because the file name is asked for while the
        // click is handled.
        files.answers.push_back(QString::fromStdString(name.string()));
        // A successful export closes and destroys the dialog, so a plain pointer could dangle
        // during the wait; QPointer turns null instead. The wait ends either way: with the dialog
        // gone, or still open but no longer exporting, as after a refused name.
        QPointer<frmExport> alive(dialog);
        dialog->saveButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->exporting(); }));
        // One more pass of the event loop lets the closing finish, so that a following
        // exportDialog() finds nothing.
        QTest::qWait(0);
    }

    // The project's path without an extension; tests append ".vnk1" for the project file and
    // ".cfg" for the configuration report.
    std::filesystem::path base() const { return home.path() / "VARNEK"; }
};

// --- history selection and statistical report ----------------------------------------------------------

TEST_F(AnalysisWindowTest, TheStatisticalReportCountsTheChosenRangeIntoItsGrid) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    frmHistory* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("History Data"));
    // Report mode: tach buttons, no speed filter, OK rather than OverLap.
    EXPECT_TRUE(dialog->tachButton(1)->isVisible());
    EXPECT_EQ(dialog->tachButton(1)->text(), QStringLiteral("8")); // the tach's input channel
    EXPECT_FALSE(dialog->tachButton(2)->isVisible());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("cPosRPM")->isVisible());
    EXPECT_FALSE(dialog->overlapButton()->isVisible());
    // The sliders count records from 1 and start on the whole history.
    EXPECT_EQ(dialog->startSlider()->value(), 1);
    EXPECT_EQ(dialog->endSlider()->value(), kRecords);
    EXPECT_EQ(dialog->startDateBox()->text().toStdString(), dateTimeText(45000.5 + 1 / 86400.0) + " . 010");
    // The end box belongs to record 4, whose tach 1 speed is 1000 + 4 x 100 = 1400 rpm.
    EXPECT_EQ(dialog->findChild<QLabel*>("lblRPM2")->text().toStdString(), FormatValue(1400.0f) + " rpm");

    // The range is records 2..4.
    dialog->startSlider()->setValue(2);
    dialog->okButton()->click();
    frmStatistics* report = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        report = window->findChild<frmStatistics*>();
        return report && !report->computing();
    }));
    // Report mode lasts only for the selection and must be cleared again once the report is up.
    EXPECT_FALSE(station.gReportMode);
    EXPECT_EQ(station.gDataSource, kDataSourceRealTime); // report mode leaves the display alone
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Statistical Report"));
    QTableWidget* grid = report->grid();
    // Eight channels of ten bins, channel by channel: bin b of channel c is table row (c - 1) x 10
    // + b - 1, so channel 2, bin 1 is row 10.
    ASSERT_EQ(grid->rowCount(), 80);
    ASSERT_EQ(grid->columnCount(), 8);
    EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Minimum"));
    // Channel 2, bin 1 is grid row 11 (table row 10): 0.2, 0.3, 0.4.
    const int row = 10;
    EXPECT_EQ(grid->item(row, 0)->text().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(grid->item(row, 1)->text().toStdString(), station.gConfig.chan.ChannelName[2]);
    EXPECT_EQ(grid->item(row, 4)->text().toStdString(), FormatValue(0.2f));
    EXPECT_EQ(grid->item(row, 5)->text().toStdString(), FormatValue(0.3f));
    EXPECT_EQ(grid->item(row, 6)->text().toStdString(), FormatValue(0.4f));
    // The deviation divides by n - 1: for 0.2, 0.3 and 0.4 the squares sum to 0.02, and the root
    // of 0.02 / 2 is 0.1. Dividing by n would give 0.082.
    EXPECT_EQ(grid->item(row, 7)->text().toStdString(), FormatValue(0.1f));
    EXPECT_EQ(grid->item(row + 1, 2)->text(), QStringLiteral("Volts"));   // bin 2
    EXPECT_EQ(grid->item(row + 3, 2)->text(), QStringLiteral("Degrees")); // bin 4
}

TEST_F(AnalysisWindowTest, TheStatisticalReportShowsTheSeverityOfTheRangeBelowTheBins) {
    prepareStation(StationSetup().level(2).populating(storeToneRecords));
    openWindow();
    frmStatistics* report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(
        report->severityCaption()->text(),
        QStringLiteral("Severity (group 2, rigid): velocity RMS 10-1000 Hz, worst zone over the range"));
    QTableWidget* grid = report->severityGrid();
    ASSERT_EQ(grid->rowCount(), 7); // the seven accelerometers; the tach is not judged
    EXPECT_EQ(grid->horizontalHeaderItem(7)->text(), QStringLiteral("Worst Zone"));
    // 0.1 g at 100 Hz: 1.104 mm/s RMS; 0.4 g: 4.414 mm/s, zone C of group 2 rigid (2.8 .. 4.5).
    const double perTenthG = 0.1 / (2.0 * std::numbers::pi * 100.0) * 9806.65 / std::sqrt(2.0);
    // The unit column tells whether the values are in inches or millimetres per second, so the
    // test holds under either setting: 1.104 mm/s is 0.0435 in/s.
    const bool inches = grid->item(0, 2)->text().startsWith(QStringLiteral("in/s"));
    const double unit = inches ? 25.4 : 1.0;
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("4"));
    // The tolerance is half a percent of the expected value, about 0.0055 mm/s here, which leaves
    // room for the spectrum computation and the rounding of the displayed text.
    EXPECT_NEAR(grid->item(0, 4)->text().toDouble(), perTenthG / unit, perTenthG / unit * 0.005);
    EXPECT_NEAR(grid->item(0, 6)->text().toDouble(), 4.0 * perTenthG / unit, 4.0 * perTenthG / unit * 0.005);
    // The zone comes from the highest record, not the average: the mean of the four velocities is
    // 2.76 mm/s, which is still below the 2.8 where zone C begins.
    EXPECT_EQ(grid->item(0, 7)->text(), QStringLiteral("C"));
    EXPECT_EQ(grid->item(0, 7)->background().color(), colourOf(zoneColour(SeverityZone::C), grid->palette()));
    EXPECT_EQ(grid->item(1, 7)->text(), QStringLiteral("A")); // a quiet channel
    EXPECT_TRUE(messages.entries.empty()) << (messages.entries.empty() ? "" : messages.texts().back());
}

TEST_F(AnalysisWindowTest, TheHistorySelectionRefusesBadRangesAndCancels) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    frmHistory* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);

    // A slider cannot pass the other one.
    dialog->endSlider()->setValue(2);
    dialog->startSlider()->setValue(4);
    // Start was asked for 4 while the end stands at 2, so it stops at 2 and the end does not move.
    EXPECT_EQ(dialog->startSlider()->value(), 2);
    dialog->endSlider()->setValue(1);
    EXPECT_EQ(dialog->endSlider()->value(), 2);

    // Dates typed out of order are refused and nothing is read.
    dialog->startDateBox()->setText(
        dialog->startDateBox()->text().replace(QStringLiteral("2023"), QStringLiteral("2024")));
    // setText does not count as finished editing, so the wrong year goes unnoticed until OK
    // compares the two dates. Start is then a year later than the end.
    dialog->okButton()->click();
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text, "End Cannot Come Before Start");
    EXPECT_FALSE(dialog->reading());
    EXPECT_TRUE(dialog->isVisible());

    // Cancel leaves the selection as it was and opens no report.
    dialog->cancelButton()->click();
    // Gives a report the time to appear, so that finding none afterwards means something.
    QTest::qWait(10);
    EXPECT_TRUE(station.gSelCancelled);
    // No records were read at any point, so the selection is still the empty one from before the
    // dialog opened.
    EXPECT_EQ(station.gSelCount, 0);
    EXPECT_EQ(window->findChild<frmStatistics*>(), nullptr);
    EXPECT_FALSE(station.gReportMode);
}

TEST_F(AnalysisWindowTest, DatesTypedIntoTheBoxesSelectRecordsAndMoveTheSliders) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    frmHistory* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    // Typed keys and focus changes reach the boxes only in an active window, so the test waits for
    // that before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Enters a date as an operator does: all old text is selected so the first key replaces it,
    // and Return ends the edit, which makes the dialog look up the record.
    const auto type = [](QLineEdit* box, const char* text) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_Return); // leaves the box
    };
    // Without milliseconds the start means 12:00:02 exactly. Record 1 lies before it and record 2,
    // at 20 ms past, just after it, so record 2 is chosen and the box then shows that record's
    // full stamp.
    type(dialog->startDateBox(), "15-Mar-2023 12:00:02");
    EXPECT_EQ(dialog->startSlider()->value(), 2);
    EXPECT_EQ(dialog->startDateBox()->text().toStdString(), dateTimeText(45000.5 + 2 / 86400.0) + " . 020");
    // Record 3 is at 12:00:03 and 30 ms, record 4 a second later, so an end of 12:00:03 . 999
    // takes in record 3 and leaves record 4 out.
    type(dialog->endDateBox(), "15-Mar-2023 12:00:03 . 999");
    EXPECT_EQ(dialog->endSlider()->value(), 3);
    EXPECT_TRUE(messages.entries.empty());

    type(dialog->startDateBox(), "15-Mar-2023 12:0x");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Invalid Date Entered."});
    EXPECT_EQ(dialog->startSlider()->value(), 2) << "a refused date moves nothing";
    // A valid date after the refused one must work again; the start goes to record 1 and then back
    // to 2 for the count below.
    type(dialog->startDateBox(), "15-Mar-2023 12:00:01");
    EXPECT_EQ(dialog->startSlider()->value(), 1);
    type(dialog->startDateBox(), "15-Mar-2023 12:00:02");

    dialog->okButton()->click();
    frmStatistics* report = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        report = window->findChild<frmStatistics*>();
        return report && !report->computing();
    }));
    EXPECT_EQ(station.gSelCount, 2) << "records 2 and 3";
}

TEST_F(AnalysisWindowTest, CancelDuringTheReadDropsItBeforeItReplacesTheSelection) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    frmHistory* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    dialog->okButton()->click();
    // OK only begins the read and returns, so the state during it can be checked here, before the
    // event loop runs again.
    ASSERT_TRUE(dialog->reading());
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_TRUE(dialog->cancelButton()->isEnabled());
    EXPECT_TRUE(dialog->progressBar()->isVisible());
    dialog->cancelButton()->click();
    // Long enough for the event loop to deliver work left over from the dropped read, which must
    // neither fill the selection nor open a report.
    QTest::qWait(20);
    EXPECT_EQ(station.gSelCount, 0);
    EXPECT_EQ(window->findChild<frmStatistics*>(), nullptr);
}

TEST_F(AnalysisWindowTest, AHistoryOfOneRecordHasNoDataToChoose) {
    // One record gives no range to choose from. The dialog still opens, but it reports that there
    // is no data and offers only Cancel.
    prepareStation(StationSetup().level(2).populating([](Station& st, Project& project) {
        st.CurrentIndex.TimeStamp = 45000.5;
        std::vector<GaugeSet> sets(kMaxTachs);
        std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * kChannels, 0.0f);
        ASSERT_TRUE(project.history().AppendRecord(sets, time));
    }));
    openWindow();
    frmHistory* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"There is no data in the History File."});
    EXPECT_FALSE(dialog->okButton()->isEnabled());
    EXPECT_FALSE(dialog->startSlider()->isEnabled());
    dialog->cancelButton()->click();
}

TEST_F(AnalysisWindowTest, TheReportsChecksComeBeforeTheSelection) {
    prepareStation(StationSetup().level(2));
    openWindow();
    menuCommand(QStringLiteral("&Statistical..."))->trigger();
    // With no records at all the command stops earlier, with its own message and without opening
    // the selection.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No History Data Found"});
    EXPECT_EQ(window->findChild<frmHistory*>(), nullptr);
}

// --- the report's pop-up menu and limit generation ----------------------------------------------------

TEST_F(AnalysisWindowTest, SaveTheReportAndGenerateLimitsNeedTheManagerLevel) {
    // Level 2 is enough to open the report but one short of what its two commands need.
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    frmStatistics* report = openReport();
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->saveReportAllowed());
    EXPECT_FALSE(report->generateLimitsAllowed());
    // Both commands are called directly, past the menu, so this shows that the commands check the
    // level themselves and not only the menu entries.
    QTest::keyClick(report, Qt::Key_S);
    report->generateLimits();
    EXPECT_EQ(exportDialog(), nullptr);
    EXPECT_EQ(report->findChild<frmSelectBins*>(), nullptr);
}

TEST_F(AnalysisWindowTest, TheSKeySavesTheReportThroughTheExportDialogPresetToItsRange) {
    prepareStation(StationSetup().level(3).populating(storeRecords));
    openWindow();
    frmHistory* dialog = openSelection();
    ASSERT_NE(dialog, nullptr);
    // Narrows the range at both ends, so that neither value in the export dialog could come from
    // its default of 1 to 4.
    dialog->startSlider()->setValue(2);
    dialog->endSlider()->setValue(3);
    dialog->okButton()->click();
    frmStatistics* report = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        report = window->findChild<frmStatistics*>();
        return report && !report->computing();
    }));
    ASSERT_TRUE(report->saveReportAllowed());
    QTest::keyClick(report, Qt::Key_S);
    frmExport* save = exportDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->format(), BackupFormat::AsciiFile);
    EXPECT_EQ(save->asciiType(), AsciiType::Statistics);
    // The record fields take the range the report was made from, and the format and text type are
    // already set to the statistics export.
    EXPECT_EQ(save->fromRecord()->value(), 2);
    EXPECT_EQ(save->toRecord()->value(), 3);
    EXPECT_EQ(save->rangeFrame()->title(), QStringLiteral("ASCII Data Export"));

    const std::filesystem::path file = home.path() / "stats.txt";
    saveAs(save, file);
    const auto text = lines(file);
    ASSERT_GE(text.size(), 11u);
    // rfind with position 0 can match only at the start, so this is a "begins with" test; the rest
    // of the line holds the version.
    EXPECT_EQ(text[0].rfind("Varnek v.", 0), 0u) << text[0];
    EXPECT_EQ(text[2], "Project Path: " + base().string());
    EXPECT_EQ(text[4], "Start Date:   " + dateTimeText(45000.5 + 2 / 86400.0) + " . 020");
    EXPECT_EQ(text[5], "End Date:     " + dateTimeText(45000.5 + 3 / 86400.0) + " . 030");
    EXPECT_EQ(exportDialog(), nullptr) << "closed after the export";
}

TEST_F(AnalysisWindowTest, GeneratedLimitsAreStoredAsANewConfigurationSet) {
    prepareStation(StationSetup().level(3).populating(storeRecords));
    openWindow();
    frmStatistics* report = openReport();
    ASSERT_NE(report, nullptr);
    // Remembered so that the test can tell a new configuration set from the old one having been
    // overwritten.
    const int32_t slotBefore = station.header.CurrentConfig;
    report->generateLimits();
    auto* options = report->findChild<frmSelectBins*>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Limit Generation "));
    // Only the first bin is ticked at the start, and the trigger box is disabled until its
    // computation is chosen.
    EXPECT_TRUE(options->binCheck(1)->isChecked());
    EXPECT_FALSE(options->binCheck(2)->isChecked());
    EXPECT_FALSE(options->triggerBox()->isEnabled());
    // The recorded message ends in a question, which the test's preset answer of yes accepts;
    // without it no new set would be stored.
    options->okButton()->click();
    QTest::qWait(0);

    ASSERT_FALSE(messages.entries.empty());
    // Overall ticked: seven channels get limits; the spread on the tach channel is tiny for its range.
    EXPECT_EQ(messages.entries.back().text,
              "New limits for 7 bins of tach 1; bins not ticked keep their limits.\r\n"
              "No limits for 1 ticked bin:\r\n"
              "Channel 8 (" +
                  station.gConfig.chan.ChannelName[8] +
                  "), Overall: the alert band is within 2 % of the value range\r\n\r\n"
                  "Save New Limits?");
    // The limits went into another slot, so the earlier configuration set is still there.
    EXPECT_NE(station.header.CurrentConfig, slotBefore);
    // Overall of channel 1 over 0.1 .. 0.4: average 0.25, deviation 0.1291; W = 2, D = 4.
    const double deviation = std::sqrt(0.05 / 3.0);
    // The squared distances from 0.25 sum to 0.05; divided by 3 and rooted that is 0.1291. Four
    // deviations above the average give 0.7664, and two give 0.5082 on the next line.
    EXPECT_NEAR(station.limits.table.limit(1, 1, 1, 1), 0.25 + 4 * deviation, 1e-5);
    EXPECT_NEAR(station.limits.table.limit(1, 1, 2, 1), 0.25 + 2 * deviation, 1e-5);
    // Two deviations below the average would be 0.25 - 0.2582 = -0.008, so this limit stays at
    // zero.
    EXPECT_EQ(station.limits.table.limit(1, 1, 3, 1), 0.0f); // below the range's low end
    EXPECT_EQ(station.limits.table.limit(1, 2, 1, 1), 0.0f); // bin not chosen
}

TEST_F(AnalysisWindowTest, GeneratedLimitsReachTheLiveTableTheLimitsFileAndTheGauges) {
    prepareStation(StationSetup().level(3).limitCheckOn().populating(storeRecords));
    openWindow();
    frmStatistics* report = openReport();
    ASSERT_NE(report, nullptr);
    report->generateLimits();
    auto* options = report->findChild<frmSelectBins*>();
    ASSERT_NE(options, nullptr);
    options->okButton()->click();
    QTest::qWait(0);
    ASSERT_FALSE(messages.entries.empty());
    ASSERT_TRUE(messages.entries.back().text.ends_with("\r\n\r\nSave New Limits?"));

    const double deviation = std::sqrt(0.05 / 3.0);
    const double hi = 0.25 + 2 * deviation;
    EXPECT_NEAR(station.limits.table.limit(1, 1, Hi, 1), hi, 1e-5);
    // The gauge of channel 1 shows the new HI limit.
    SlideGauge* gauge = window->gaugeFrame(1)->gauge();
    // The pointer number is the limit's number plus 2.
    EXPECT_TRUE(gauge->pointerVisible(2 + Hi));
    EXPECT_NEAR(gauge->pointerValue(2 + Hi), hi, 1e-5);
    // The limits file holds them.
    station.limits.table.limit(1, 1, Hi, 1) = 0.0f;
    // The value in memory was set to zero just before, so finding the limit again after the load
    // proves that it came from the file.
    ASSERT_TRUE(window->project().LoadLimits());
    EXPECT_NEAR(station.limits.table.limit(1, 1, Hi, 1), hi, 1e-5);
}

TEST_F(AnalysisWindowTest, TheMultiplierRulesCorrectTheEditsAndSayWhy) {
    // Each case starts from warning 2 and danger 4, changes one of the two edits to value, and
    // lists what both must hold afterwards and whether a message appears.
    struct Case {
        const char* what;
        bool danger; // the edit changed
        int value;
        int warning, dangerAfter;
        bool message;
    };
    // Warning must stay at least 1 and below danger. Danger set to 1 cannot leave room under it,
    // so the pair becomes 1 and 2. Warning set to 4 meets danger and falls back to 3. Warning set
    // to 0 is raised to 1 without a message.
    const Case cases[] = {
        {"danger below warning", true, 1, 1, 2, true},
        {"warning up to danger", false, 4, 3, 4, true},
        {"warning below 1", false, 0, 1, 4, false},
        {"danger raised", true, 6, 2, 6, false},
    };
    prepareStation(StationSetup().level(3));
    openWindow();
    for (const Case& c : cases) {
        // The previous case changed these, and the dialog takes its starting values from them, so
        // they are reset before it is built.
        station.gWarningSigmas = 2;
        station.gDangerSigmas = 4;
        messages.entries.clear();
        frmSelectBins options(station, messages, nullptr);
        (c.danger ? options.dangerEdit() : options.warningEdit())->setValue(c.value);
        EXPECT_EQ(options.warningEdit()->value(), c.warning) << c.what;
        EXPECT_EQ(options.dangerEdit()->value(), c.dangerAfter) << c.what;
        // The station follows each edit at once; OK is not pressed in this test.
        EXPECT_EQ(station.gWarningSigmas, c.warning) << c.what;
        EXPECT_EQ(station.gDangerSigmas, c.dangerAfter) << c.what;
        EXPECT_EQ(messages.texts(),
                  c.message ? std::vector<std::string>{"Danger Level Must be Greater than Warning level"}
                            : std::vector<std::string>{})
            << c.what;
    }
}

TEST_F(AnalysisWindowTest, TheTriggerMultiplierIsEditableOnlyWhenComputed) {
    prepareStation(StationSetup().level(3));
    openWindow();
    frmSelectBins options(station, messages, nullptr);
    EXPECT_EQ(options.triggerBox()->text(), QStringLiteral("1.0"));
    options.triggerCheck()->setChecked(true);
    EXPECT_TRUE(options.triggerBox()->isEnabled());
    options.triggerBox()->setText(QStringLiteral("2.25"));
    // Setting the text from code does not emit editingFinished, the signal the dialog takes the
    // value on, so the test emits it by hand.
    emit options.triggerBox()->editingFinished();
    EXPECT_EQ(options.triggerBox()->text(), QStringLiteral("2.25"));
    EXPECT_FLOAT_EQ(options.choices().triggerSigmas(), 2.25f);
    options.binCheck(3)->setChecked(true);
    // OK carries the choices into the station: the trigger computation and the newly ticked bin 3.
    options.okButton()->click();
    EXPECT_TRUE(station.gComputeOverallTrigger);
    EXPECT_TRUE(station.gLimitBinSelected[3]);
}

// --- the export dialog ---------------------------------------------------------------------------------

TEST_F(AnalysisWindowTest, SaveAsShowsThePanelsOfEachFormat) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    menuCommand(QStringLiteral("&Save As..."))->trigger();
    frmExport* dialog = exportDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("BackUp / Save Varnek Project"));
    EXPECT_EQ(dialog->format(), BackupFormat::EntireProject);
    EXPECT_FALSE(dialog->rangeFrame()->isVisible());
    EXPECT_TRUE(dialog->diskSpaceLabel()->isVisible());
    EXPECT_TRUE(dialog->diskSpaceLabel()->text().startsWith(QStringLiteral("Max Disk Space Req: \n")));
    // The record fields start on the whole history, even while their frame is not shown.
    EXPECT_EQ(dialog->fromRecord()->value(), 1);
    EXPECT_EQ(dialog->toRecord()->value(), kRecords);
    EXPECT_EQ(dialog->tachList()->itemText(0).toStdString(), "1. " + station.gConfig.chan.ChannelName[8]);

    dialog->formatOption(BackupFormat::PartialProject)->click();
    EXPECT_TRUE(dialog->rangeFrame()->isVisible());
    EXPECT_EQ(dialog->rangeFrame()->title(), QStringLiteral("Partial Project Backup"));
    EXPECT_FALSE(dialog->asciiList()->isVisible());
    dialog->formatOption(BackupFormat::AsciiFile)->click();
    EXPECT_FALSE(dialog->diskSpaceLabel()->isVisible());
    EXPECT_TRUE(dialog->asciiList()->isVisible());
    EXPECT_TRUE(dialog->tachList()->isVisible());
    // The list position is the enum value, so the order of the list entries and that of AsciiType
    // must stay the same.
    dialog->asciiList()->setCurrentIndex(static_cast<int>(AsciiType::AlarmLog));
    EXPECT_FALSE(dialog->rangeFrame()->isVisible());
    // The alarm log is exported whole and belongs to no single tach, so neither choice is offered.
    EXPECT_FALSE(dialog->tachList()->isVisible());

    // The record fields keep From <= To and show their records' time stamps.
    dialog->toRecord()->setValue(2);
    dialog->fromRecord()->setValue(3);
    // From was asked for 3 while To stands at 2, so it stops at 2 and both date fields show record
    // 2.
    EXPECT_EQ(dialog->fromRecord()->value(), 2);
    EXPECT_EQ(dialog->fromDate()->text().toStdString(), dateTimeText(45000.5 + 2 / 86400.0) + " . 020");
    EXPECT_EQ(dialog->toDate()->text().toStdString(), dateTimeText(45000.5 + 2 / 86400.0) + " . 020");
}

TEST_F(AnalysisWindowTest, AGaugeExportWritesTheRangeAndOpensTheFile) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    menuCommand(QStringLiteral("&Save As..."))->trigger();
    frmExport* dialog = exportDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->formatOption(BackupFormat::AsciiFile)->click();
    // To stays on record 4, so the export covers three records.
    dialog->fromRecord()->setValue(2);
    const std::filesystem::path file = home.path() / "gauges.txt";
    saveAs(dialog, file);
    // The streamed text is evaluated only when the expectation fails, that is when at least one
    // message exists, so front() has an element to return.
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().front();
    const auto text = lines(file);
    ASSERT_GE(text.size(), 16u + 3u);
    EXPECT_EQ(text[0].rfind("---Varnek v.", 0), 0u) << text[0];
    EXPECT_EQ(text[1], "---Gauge Data From " + dateTimeText(45000.5 + 2 / 86400.0) + " . 020 To " +
                           dateTimeText(45000.5 + 4 / 86400.0) + " . 040");
    EXPECT_EQ(text[2], "---Tach Reference: " + station.gConfig.chan.ChannelName[8]);
    EXPECT_EQ(text[3], "---Project Path: " + base().string());
    // One line per record, oldest first, at the end of the file.
    const std::size_t first = text.size() - 3;
    EXPECT_EQ(text[first - 1], " ");
    // Each data line begins with the record's time stamp and serial number; the gauge values that
    // follow are not compared.
    EXPECT_EQ(text[first].rfind(dateTimeText(45000.5 + 2 / 86400.0) + "   SN-42   ", 0), 0u) << text[first];
    EXPECT_EQ(text[first + 2].rfind(dateTimeText(45000.5 + 4 / 86400.0), 0), 0u) << text[first + 2];
    EXPECT_EQ(exportDialog(), nullptr);
}

TEST_F(AnalysisWindowTest, AnExistingTextFileIsKeptWhenTheOperatorSaysNo) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    const std::filesystem::path file = home.path() / "keep.txt";
    writeAll(file, {'o', 'l', 'd'});
    menuCommand(QStringLiteral("&Save As..."))->trigger();
    frmExport* dialog = exportDialog();
    dialog->formatOption(BackupFormat::AsciiFile)->click();
    // Set before saving, because the overwrite question is asked while the click is handled.
    messages.answer = false;
    saveAs(dialog, file);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text,
              "The Specified file already exists\r\nDo you want to OVERWRITE the existing file?");
    EXPECT_EQ(messages.entries[0].title, "Confirm OVERWRITE");
    EXPECT_EQ(readAll(file), (std::vector<unsigned char>{'o', 'l', 'd'}));
    // Refusing the overwrite cancels only this name, so the same dialog must still be there.
    EXPECT_EQ(exportDialog(), dialog) << "stays open for another name";
}

TEST_F(AnalysisWindowTest, ProjectCopiesCheckTheNameAndRefuseTheOpenProject) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    menuCommand(QStringLiteral("&Save As..."))->trigger();
    frmExport* dialog = exportDialog();
    ASSERT_NE(dialog, nullptr);

    // A project copy accepts only its own extension, so this name is refused before anything is
    // written.
    saveAs(dialog, home.path() / "copy.txt");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"File Name extension must be...  .vnk1"});

    messages.entries.clear();
    saveAs(dialog, base().string() + ".vnk1");
    // Two messages come up, and the refusal is the second, so agreeing to the first is not enough
    // to overwrite the open project.
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[1].text,
              "The Project you want to Overwrite is currently open.\r\nSave Aborted.");
    EXPECT_EQ(exportDialog(), dialog);
}

TEST_F(AnalysisWindowTest, APartialCopyHoldsTheChosenRecords) {
    prepareStation(StationSetup().level(2).populating(storeRecords));
    openWindow();
    menuCommand(QStringLiteral("&Save As..."))->trigger();
    frmExport* dialog = exportDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->formatOption(BackupFormat::PartialProject)->click();
    dialog->fromRecord()->setValue(2);
    dialog->toRecord()->setValue(3);
    saveAs(dialog, (home.path() / "part.vnk1").string());
    // The copy ends by saying where it is.
    ASSERT_EQ(messages.entries.size(), 1u) << messages.texts().front();
    EXPECT_EQ(messages.entries.front().kind, "information");
    EXPECT_EQ(messages.entries.front().text,
              "The project was copied to\r\n" + (home.path() / "part.vnk1").string());
    EXPECT_EQ(exportDialog(), nullptr);
    // The copy opens as a project of its own, records 2 and 3 from slot 1.
    Station copy;
    RecordingMessages quiet;
    // The copy is opened through its own station and folder, so nothing checked below can come
    // from the project still open in the window.
    Project part(copy, StationFolder(home.path() / "other"), quiet);
    ASSERT_TRUE(part.OpenProject(home.path() / "part", false));
    // Two records were copied, so the pointer stands at 2.
    EXPECT_EQ(copy.header.FifoPointer, 2);
    // The milliseconds were stored as 10 x k, so 20 and 30 identify the old records 2 and 3, now
    // in slots 1 and 2.
    EXPECT_EQ(part.history().ReadIndex(1).Milliseconds, 20);
    EXPECT_EQ(part.history().ReadIndex(2).Milliseconds, 30);
}

TEST_F(AnalysisWindowTest, SaveAlarmLogExportsTheAlarmLog) {
    prepareStation(StationSetup().level(2).populating(storeRecordsAndAlarms));
    openWindow();
    menuCommand(QStringLiteral("&Alarm Log..."))->trigger();
    frmViewALog* viewer = window->alarmLogViewer();
    ASSERT_NE(viewer, nullptr);
    // Level 2 is enough for this command, and it opens the same export dialog as the report does,
    // already set to the alarm log.
    viewer->saveAlarmLog();
    frmExport* dialog = exportDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->format(), BackupFormat::AsciiFile);
    EXPECT_EQ(dialog->asciiType(), AsciiType::AlarmLog);
    const std::filesystem::path file = home.path() / "alarms.txt";
    saveAs(dialog, file);
    const auto text = lines(file);
    ASSERT_GE(text.size(), 9u);
    EXPECT_EQ(text[1], "Project Path: " + base().string());
    EXPECT_EQ(text[5], "Alarm Log File has 1 entries:");
    // The single entry begins with the alarm's own stamp, between those of records 2 and 3.
    EXPECT_EQ(text[8].rfind(dateTimeText(45000.5 + 2.5 / 86400.0), 0), 0u) << text[8];
}

// --- configuration report --------------------------------------------------------------------------------

TEST_F(AnalysisWindowTest, TheConfigurationReportIsWrittenBesideTheProject) {
    prepareStation(StationSetup().level(2));
    openWindow();
    const std::filesystem::path file = base().string() + ".cfg";
    // An older report is put in place first, to show that it is replaced without a question; the
    // empty message list below confirms that none was asked.
    writeAll(file, {'o', 'l', 'd'});
    menuCommand(QStringLiteral("&Trevlin Configuration..."))->trigger();
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().front();
    const auto text = lines(file);
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0].rfind("Varnek v.", 0), 0u) << text[0];
    EXPECT_EQ(text[1], "Project Path:     " + base().string());
}

} // namespace
} // namespace varnek::test
