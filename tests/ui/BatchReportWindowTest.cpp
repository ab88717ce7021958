// The batch report from the display window: the dialog opened from a plot window's File menu, its
// checks, the copy and close buttons with the counter, the "X" key, copying turned off by a refused file
// name, and the workbook written when the report is closed.

#include "DisplayWindowSupport.h"
#include "Screenshots.h"
#include "support/XlsxParts.h"
#include "ui/dialogs/frmBatchReport.h"
#include "ui/plots/BatchReportBar.h"
#include "ui/plots/frmDisplay.h"
#include "ui/widgets/CheckedLineEdit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace varnek::test {
namespace {

// Drives the batch report through the plot window's own controls, from filling in the dialog to
// reading back the finished workbook. Setup opens a display; ok() then checks the entries and
// starts the report, the copy button or key adds pictures, and the close button or closing the
// display writes the file. The workbook can therefore be read only after that close. Messages are
// recorded by the fixture, so a test reads the latest one or sets the answer to a question in
// advance.
class BatchReportWindowTest : public DisplayWindowFixture {
protected:
    // The base fixture has to be ready before a display can be opened on its station. A failed
    // assertion here is fatal, so googletest skips the test body and no test works with a null
    // bar.
    void SetUp() override {
        DisplayWindowFixture::SetUp();
        openDisplayWith([](Station&, Project&) {});
        bar = display->batchReport();
        ASSERT_NE(bar, nullptr);
    }
    frmBatchReport* openDialog() {
        firstWindow()->findChild<QAction*>(QStringLiteral("mnuBatchReports"))->trigger();
        return bar->dialog();
    }
    /// Types `text` into the box and leaves it.
    static void enter(CheckedLineEdit* box, const QString& text) {
        // Setting the text of a QLineEdit clears its modified flag, so the flag has to be raised
        // afterwards for the text to count as typed when commit() judges it.
        box->setText(text);
        box->setModified(true);
        box->commit();
    }
    // Visibility is asked relative to the display, so the answer does not depend on the display
    // itself being on screen. True needs all three controls; false shows that at least one is
    // hidden.
    bool controlsShown() const {
        return bar->copyButton()->isVisibleTo(display) && bar->closeButton()->isVisibleTo(display) &&
               bar->counter()->isVisibleTo(display);
    }
    QString counter() const { return bar->counter()->text(); }

    BatchReportBar* bar = nullptr;
};

TEST_F(BatchReportWindowTest, SixPicturesTwoByTwoGiveTwoSheetsWhenTheReportIsClosed) {
    EXPECT_FALSE(controlsShown());
    frmBatchReport* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Batch Reports"));
    const QString folder = QString::fromStdString(station.gProjectBase.parent_path().string()) + '/';
    EXPECT_EQ(dialog->fileBox()->text(), folder);
    EXPECT_TRUE(dialog->orientationOption(2)->isChecked());

    enter(dialog->rowsBox(), QStringLiteral("5"));
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts().back(), "Invalid Value Entered.\r\n(1 < Rows < 3)");
    EXPECT_EQ(dialog->settings().PlotRows, 1);
    enter(dialog->rowsBox(), QStringLiteral("2"));
    enter(dialog->columnsBox(), QStringLiteral("2"));
    dialog->headerBox(0)->setText(QStringLiteral("Unit 4"));
    dialog->footerBox(2)->setText(QStringLiteral("Night shift"));
    enter(dialog->notesBox(), QStringLiteral("after the bearing change"));
    enter(dialog->sheetNameBox(), QStringLiteral("Pump"));
    dialog->fileBox()->setText(folder + QStringLiteral("plant.xls"));
    EXPECT_TRUE(dialog->formatLabel()->text().contains(QStringLiteral("plant.xlsx")));
    ASSERT_TRUE(dialog->ok());

    EXPECT_TRUE(controlsShown());
    // The counter reads sheet number, then pictures on that sheet out of its capacity, with sheet
    // 0 before the first copy. Five copies fill sheet 1 with four and put one on sheet 2, giving
    // 2:  1/4; the key adds the sixth.
    EXPECT_EQ(counter(), QStringLiteral("0:  0/4"));
    for (int i = 0; i < 5; ++i)
        bar->copyButton()->click();
    EXPECT_EQ(counter(), QStringLiteral("2:  1/4"));
    firstWindow()->typeKey('x');
    EXPECT_EQ(counter(), QStringLiteral("2:  2/4"));

    bar->closeButton()->click();
    EXPECT_FALSE(controlsShown());
    const std::filesystem::path file = station.gProjectBase.parent_path() / "plant.xlsx";
    EXPECT_EQ(xlsxSheetNames(file), (std::vector<std::string>{"Pump 1", "Pump 2"}));
    EXPECT_EQ(xlsxPictureAnchors(file, 1).size(), 4u);
    EXPECT_EQ(xlsxPictureAnchors(file, 2).size(), 2u);
    const std::string sheet = xlsxPart(file, "xl/worksheets/sheet2.xml");
    // Header box 0 ends up in the left section and footer box 2 in the right one. The ampersand of
    // the section codes appears escaped because the sheet is searched as raw XML.
    EXPECT_NE(sheet.find("<oddHeader>&amp;LUnit 4</oddHeader>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<oddFooter>&amp;RNight shift</oddFooter>"), std::string::npos);
    // Each picture's caption under it names the live record: its time with milliseconds first.
    const std::string strings = xlsxPart(file, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find(" .000   0.0000 RPM   Live</t>"), std::string::npos) << strings;
    EXPECT_NE(xlsxPart(file, "xl/worksheets/sheet1.xml").find("<c r=\"B14\" s=\"1\" t=\"s\">"),
              std::string::npos)
        << "the second picture's caption under it";
}

TEST_F(BatchReportWindowTest, ARefusedFileTurnsCopyingOffAndClosingKeepsThePicturesTaken) {
    frmBatchReport* dialog = openDialog();
    const QString folder = dialog->fileBox()->text();
    dialog->headerBox(1)->setText(QStringLiteral("Kept"));
    dialog->fileBox()->setText(folder + QStringLiteral("r.xlsx"));
    ASSERT_TRUE(dialog->ok());
    bar->copyButton()->click();
    EXPECT_EQ(counter(), QStringLiteral("1:  1/1"));

    // Opening the dialog while the report runs keeps the header but cuts the file box back to the
    // folder, so ok() finds no file name and refuses.
    dialog = openDialog();
    EXPECT_EQ(dialog->fileBox()->text(), folder) << "the file name is not shown again";
    EXPECT_EQ(dialog->headerBox(1)->text(), QStringLiteral("Kept"));
    EXPECT_FALSE(dialog->ok());
    ASSERT_FALSE(messages.texts().empty());
    EXPECT_EQ(messages.texts().back(), "Invalid File Format.\r\nYou must specify an XLS file.");
    dialog->reject();
    EXPECT_TRUE(controlsShown());
    // With one picture to a sheet, another copy would move the counter on to 2:  1/1, so the
    // unchanged text shows that the key was ignored.
    firstWindow()->typeKey('X');
    EXPECT_EQ(counter(), QStringLiteral("1:  1/1")) << "copying is off";

    bar->closeButton()->click();
    EXPECT_FALSE(controlsShown());
    EXPECT_EQ(xlsxPictureAnchors(station.gProjectBase.parent_path() / "r.xlsx", 1).size(), 1u);
}

TEST_F(BatchReportWindowTest, AnExistingFileIsReplacedOnlyAfterYes) {
    frmBatchReport* dialog = openDialog();
    const std::filesystem::path existing = station.gProjectBase.parent_path() / "old.xlsx";
    writeAll(existing, {'o', 'l', 'd'});
    dialog->fileBox()->setText(QString::fromStdString(existing.string()));
    messages.answer = false;
    EXPECT_FALSE(dialog->ok());
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().title, "Confirm OVERWRITE");
    EXPECT_FALSE(controlsShown());
    messages.answer = true;
    EXPECT_TRUE(dialog->ok());
    EXPECT_TRUE(controlsShown());
}

TEST_F(BatchReportWindowTest, ClosingTheDisplayWritesTheRunningReport) {
    frmBatchReport* dialog = openDialog();
    dialog->fileBox()->setText(dialog->fileBox()->text() + QStringLiteral("closing.xlsx"));
    ASSERT_TRUE(dialog->ok());
    bar->copyButton()->click();
    // No close button is pressed here: closing the display has to write the picture and lower both
    // station flags, as either one left on fails the check.
    display->close();
    EXPECT_EQ(xlsxSheetNames(station.gProjectBase.parent_path() / "closing.xlsx").size(), 1u);
    EXPECT_FALSE(station.gBatchStarted || station.gBatchReportOn);
}

using BatchReportScreenshots = Screenshots<BatchReportWindowTest>;

TEST_F(BatchReportScreenshots, TheDialogFilledIn) {
    frmBatchReport* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    enter(dialog->rowsBox(), QStringLiteral("2"));
    enter(dialog->columnsBox(), QStringLiteral("2"));
    dialog->headerBox(0)->setText(QStringLiteral("Unit 4 boiler feed pump"));
    dialog->footerBox(2)->setText(QStringLiteral("Night shift"));
    enter(dialog->notesBox(), QStringLiteral("After the bearing change"));
    enter(dialog->sheetNameBox(), QStringLiteral("Pump"));
    // The path is there to be seen in the picture; ok() is not called, so no report starts under
    // it.
    dialog->fileBox()->setText(QStringLiteral("/data/reports/pump-week-50.xlsx"));
    dialog->show();
    save(dialog, "batch-report-dialog.png");
}

} // namespace
} // namespace varnek::test
