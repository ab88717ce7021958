// The batch report: its states, the pages it collects and the workbook it writes, read back from the
// written file's XML parts; and the rules of its dialog.

#include "analysis/BatchReport.h"

#include "analysis/AnalysisError.h"
#include "analysis/BatchReportDialog.h"
#include "support/TestSupport.h"
#include "support/XlsxParts.h"

#include <QBuffer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace varnek {
namespace {

using test::xlsxPart;

/// A picture of `width` x `height` pixels whose file states `dpi` (the picture keeps its pixel size in
/// the workbook whatever it states).
QByteArray pngOf(int width, int height, double dpi = 100.0) {
    // A new QImage has undefined pixels, so it is filled before it is saved.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // PNG states its resolution in dots per metre. Adding 0.5 before the cast rounds to the
    // nearest whole number: 72 dpi is 2834.6 and becomes 2835.
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes`, and must be open before the image can be saved to
    // it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every test gets a fresh fixture, thus its own folder, state and report. The report works on
// `state` itself, so the tests can read its counters and flags there; `state` must stay declared
// before `report`, which is built from it.
class BatchReportRun : public ::testing::Test {
protected:
    // A landscape report whose file is in the test's folder. One header and one footer text are
    // left empty on purpose, to show that their sections do not appear, and the ampersand in the
    // centre shows the doubling.
    BatchReportSettings settings(int rows, int columns) const {
        BatchReportSettings s;
        s.FileName = (dir / "report.xlsx").string();
        s.PlotRows = static_cast<int16_t>(rows);
        s.PlotColumns = static_cast<int16_t>(columns);
        s.Orientation = 2;
        s.Header = {fixedHeaderText("Left head"), fixedHeaderText("Pump & motor"), fixedHeaderText("")};
        s.Footer = {fixedHeaderText(""), fixedHeaderText("Page foot"), fixedHeaderText("Right")};
        s.Notes = "bearing 2 rising";
        s.SheetName = "Pump";
        return s;
    }
    // Adds equal pictures without a caption. The assertion ends this helper, not the calling test,
    // so a refused picture is reported and the test goes on.
    void take(int count) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(report.addPicture(picture, 600, 400, screen));
    }

    test::TempDir dir;
    BatchReportState state;
    BatchReport report{state};
    QByteArray picture = pngOf(600, 400);
    ScreenMetrics screen; // 1024 x 768 at 96 dpi
};

// Runs the whole path: confirm switches the report on with its settings, start opens the workbook,
// each picture advances the counter, and close writes the file. The checks then read the file's
// parts, not the report's own memory.
TEST_F(BatchReportRun, SixPicturesTwoByTwoMakeTwoSheetsWithTheirSetUp) {
    report.confirm(settings(2, 2));
    report.start();
    EXPECT_EQ(report.counterText(), "0:  0/4");
    take(5);
    EXPECT_EQ(report.counterText(), "2:  1/4") << "the fifth picture opens page 2";
    take(1);
    // The capture size is in hundredths of a millimetre at the screen's 96 dpi: 400 / 96 * 2540 =
    // 10583 high and 600 / 96 * 2540 = 15875 wide.
    EXPECT_EQ(state.gCaptureHeight, 10583);
    EXPECT_EQ(state.gCaptureWidth, 15875);
    EXPECT_EQ(state.gRowsPerPlot, 15) << "two landscape rows on A4";
    EXPECT_EQ(state.gColsPerPlot, 1) << "a column of its own for each picture";
    ASSERT_EQ(report.close(), std::nullopt);

    const std::filesystem::path file = dir / "report.xlsx";
    EXPECT_EQ(test::xlsxSheetNames(file), (std::vector<std::string>{"Pump 1", "Pump 2"}));
    using Anchors = std::vector<std::pair<int, int>>;
    // Rows and columns count from 1 here. The second row of pictures starts at 1 + 15 = 16.
    EXPECT_EQ(test::xlsxPictureAnchors(file, 1), (Anchors{{1, 1}, {1, 2}, {16, 1}, {16, 2}}));
    EXPECT_EQ(test::xlsxPictureAnchors(file, 2), (Anchors{{1, 1}, {1, 2}}));
    // Both sheets must carry the full page set-up, although the second holds two pictures only.
    for (int n : {1, 2}) {
        const std::string sheet = xlsxPart(file, "xl/worksheets/sheet" + std::to_string(n) + ".xml");
        EXPECT_NE(sheet.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos) << n;
        EXPECT_NE(sheet.find("orientation=\"landscape\""), std::string::npos) << n;
        EXPECT_NE(sheet.find("<printOptions horizontalCentered=\"1\" verticalCentered=\"1\"/>"),
                  std::string::npos);
        // The header is escaped for XML after its ampersands were doubled, so the typed one
        // appears as two &amp; and each section code starts with one. The empty right text leaves
        // no section.
        EXPECT_NE(sheet.find("<oddHeader>&amp;LLeft head&amp;CPump &amp;&amp; motor</oddHeader>"),
                  std::string::npos)
            << sheet;
        EXPECT_NE(sheet.find("<oddFooter>&amp;CPage foot&amp;RRight</oddFooter>"), std::string::npos);
        // Row 2 * 15 + 2 = 32. It follows from the layout and not from the pictures present, so
        // the half-filled second page has its notes in the same cell. The type "s" marks a shared
        // string, which is why the text itself is looked up in another part below.
        EXPECT_NE(sheet.find("<c r=\"A32\" t=\"s\">"), std::string::npos) << "notes two rows under the plots";
    }
    EXPECT_NE(xlsxPart(file, "xl/sharedStrings.xml").find("Notes:  bearing 2 rising"), std::string::npos);
    // A PNG file starts with one byte that is no letter, followed by the letters PNG; hence the
    // offset of 1.
    EXPECT_EQ(xlsxPart(file, "xl/media/image1.png").substr(1, 3), "PNG") << "the picture itself";
    // After a successful close the report is off altogether and has to be confirmed again before
    // it takes pictures.
    EXPECT_FALSE(state.gBatchStarted || state.gBatchReportOn || report.controlsShown());
}

TEST_F(BatchReportRun, PicturesSitInsideOneColumnAtTheirOwnSizeWithTheirCaptionUnder) {
    // Landscape 2 x 2 places: columns of 494 pixels, pictures up to 486 x 260 pixels, 15 rows apart.
    report.confirm(settings(2, 2));
    report.start();
    ASSERT_TRUE(report.addPicture(pngOf(600, 400), 600, 400, screen, "first caption"));
    // The file states 72 dpi, unlike the first one. A workbook that trusted this figure would show
    // the picture larger than its 300 x 200 pixels.
    ASSERT_TRUE(report.addPicture(pngOf(300, 200, 72.0), 300, 200, screen, "second caption"));
    ASSERT_EQ(report.close(), std::nullopt);
    const std::filesystem::path file = dir / "report.xlsx";
    const auto anchors = test::xlsxPictureExtents(file, 1);
    ASSERT_EQ(anchors.size(), 2u);
    // Drawings in a workbook are measured in units of 914400 to the inch, at 96 pixels to the inch
    // 9525 to a pixel.
    constexpr long kEmuPerPixel = 9525;
    struct Expected {
        int column;
        long width, height; // pixels as shown
    };
    // 600 x 400 shrinks by 260 / 400 to 390 x 260; 300 x 200 fits as it is.
    const std::vector<Expected> expected{{0, 390, 260}, {1, 300, 200}};
    // In these anchors rows and columns count from 0, so the first picture is in column 0.
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const test::PictureAnchor& a = anchors[i];
        const Expected& e = expected[i];
        EXPECT_EQ(a.fromColumn, e.column) << i;
        EXPECT_EQ(a.toColumn, a.fromColumn) << i << ": the picture ends in the column it starts in";
        EXPECT_EQ(a.fromColumnOffset, 0) << i;
        // The picture starts at the column's left edge and ends in the same column, so the offset
        // of its right edge is its whole width.
        EXPECT_EQ(a.toColumnOffset, e.width * kEmuPerPixel) << i << ": its width, whatever the column's";
        EXPECT_EQ(a.fromRow, 0) << i;
        // The height is the whole rows crossed, of 20 pixels each, plus the difference of the
        // offsets within the first and last row. For the first picture that is 13 rows, for the
        // second 10.
        EXPECT_EQ((a.toRow - a.fromRow) * 20 * kEmuPerPixel + a.toRowOffset - a.fromRowOffset,
                  e.height * kEmuPerPixel)
            << i << ": rows of 15 points";
    }
    const std::string sheet = xlsxPart(file, "xl/worksheets/sheet1.xml");
    // 494 pixels: 69.86 characters of 7 pixels and 5 of padding, stored with the padding as 494 / 7.
    EXPECT_NE(sheet.find("<col min=\"1\" max=\"2\" width=\"70.57"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<pageSetup paperSize=\"9\""), std::string::npos) << "A4";
    // Both captions are in row 1 + 13 = 14, also the one of the second picture, which is only 10
    // rows high: the row follows the place, not the picture, so captions on one line of plots stay
    // level.
    EXPECT_NE(sheet.find("<c r=\"A14\" s=\"1\" t=\"s\">"), std::string::npos) << "under 13 picture rows";
    EXPECT_NE(sheet.find("<c r=\"B14\" s=\"1\" t=\"s\">"), std::string::npos) << sheet;
    const std::string strings = xlsxPart(file, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("first caption"), std::string::npos);
    EXPECT_NE(strings.find("second caption"), std::string::npos);
}

// Goes through the states in order: off, confirmed but not started, started, closed. Pictures are
// taken in the third only, and a refused one must return false rather than raise an error.
TEST_F(BatchReportRun, NothingIsCopiedBeforeTheReportStartsOrAfterItCloses) {
    EXPECT_FALSE(report.addPicture(picture, 600, 400, screen)) << "off";
    report.confirm(settings(1, 1));
    EXPECT_TRUE(report.controlsShown());
    EXPECT_FALSE(report.addPicture(picture, 600, 400, screen)) << "on, not started";
    report.start();
    take(1);
    report.start(); // a second start keeps the running workbook and its counters
    // Had the second start begun anew, the counter would read 0:  0/1 here and the picture already
    // taken would be lost.
    EXPECT_EQ(report.counterText(), "1:  1/1");
    ASSERT_EQ(report.close(), std::nullopt);
    EXPECT_FALSE(report.addPicture(picture, 600, 400, screen));
}

// Refusing stops the copying but leaves the workbook and its counters alone. Confirm and start
// after it resume the same report, so the next picture is number 3, not 1.
TEST_F(BatchReportRun, CopyingOffKeepsThePicturesTakenAndOkGoesOnInTheSameWorkbook) {
    report.confirm(settings(1, 1));
    report.start();
    take(2);
    report.refuse(); // OK with an invalid file while started
    EXPECT_FALSE(report.copying());
    EXPECT_TRUE(report.controlsShown()) << "the close button stays";
    EXPECT_FALSE(report.addPicture(picture, 600, 400, screen));
    report.confirm(settings(1, 1));
    report.start();
    take(1);
    EXPECT_EQ(report.counterText(), "3:  1/1");
    // Refused once more so that close runs with copying off; it still has to write the three pages
    // collected.
    report.refuse();
    ASSERT_EQ(report.close(), std::nullopt);
    EXPECT_EQ(test::xlsxSheetNames(dir / "report.xlsx").size(), 3u) << "closing with copying off writes";
}

TEST_F(BatchReportRun, AnEmptySheetNameKeepsTheWorkbooksOwnNamesAndAShortNoteIsLeftOut) {
    BatchReportSettings s = settings(1, 1);
    s.SheetName.clear();
    // A note of one character is below the length at which a notes line is written.
    s.Notes = "x";
    s.Orientation = 1;
    report.confirm(s);
    report.start();
    take(2);
    ASSERT_EQ(report.close(), std::nullopt);
    const std::filesystem::path file = dir / "report.xlsx";
    EXPECT_EQ(test::xlsxSheetNames(file), (std::vector<std::string>{"Sheet1", "Sheet2"}));
    const std::string sheet = xlsxPart(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("orientation=\"portrait\""), std::string::npos);
    // The pictures have no captions here, so a sheet without notes has no cell with content at
    // all, and the search can be for any cell.
    EXPECT_EQ(sheet.find("<c r="), std::string::npos) << "no notes cell";
}

TEST_F(BatchReportRun, AFailedWriteLeavesNoFileAndTheReportOpen) {
    BatchReportSettings s = settings(1, 1);
    // The folder of this name does not exist yet, so the write cannot succeed.
    s.FileName = (dir / "missing" / "report.xlsx").string();
    report.confirm(s);
    report.start();
    take(1);
    const auto problem = report.close();
    ASSERT_TRUE(problem.has_value());
    // The message has to name the file, so that the user can tell which path is meant.
    EXPECT_NE(problem->find("report.xlsx"), std::string::npos) << *problem;
    EXPECT_TRUE(report.copying()) << "the pictures are kept for another try";
    EXPECT_EQ(report.workbook().pictureCount(), 1);
    // Nothing may be left in the test's folder, neither a partial workbook nor the missing folder,
    // which saving must not create on its own.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // Once the folder exists, close alone is enough: no new confirm, start or picture is needed,
    // because the report kept its settings and its pages.
    std::filesystem::create_directory(dir / "missing");
    ASSERT_EQ(report.close(), std::nullopt) << "another try succeeds";
    EXPECT_EQ(test::xlsxPictureAnchors(s.FileName, 1).size(), 1u);
    EXPECT_FALSE(report.controlsShown());
}

TEST_F(BatchReportRun, ALongNoteIsCutToFitItsCell) {
    // A note beyond the cell's limit made every close fail, so the pictures could not be written.
    BatchReportSettings s = settings(1, 1);
    s.Notes = std::string(40000, 'n');
    report.confirm(s);
    report.start();
    take(1);
    ASSERT_EQ(report.close(), std::nullopt);
    const std::string strings = xlsxPart(dir / "report.xlsx", "xl/sharedStrings.xml");
    // The angle brackets on both sides tie the match to the whole cell text. With the prefix of 8
    // characters, 32759 fill the cell to its limit of 32767.
    EXPECT_NE(strings.find(">Notes:  " + std::string(32759, 'n') + "<"), std::string::npos);
    EXPECT_EQ(test::xlsxPictureAnchors(dir / "report.xlsx", 1).size(), 1u);
}

TEST_F(BatchReportRun, AnExistingWorkbookIsReplacedWhole) {
    // Three bytes that are no workbook: the new file can neither extend nor reuse them.
    test::writeAll(dir / "report.xlsx", {'o', 'l', 'd'});
    report.confirm(settings(1, 1));
    report.start();
    take(1);
    ASSERT_EQ(report.close(), std::nullopt);
    EXPECT_EQ(test::xlsxSheetNames(dir / "report.xlsx"), (std::vector<std::string>{"Pump 1"}));
    // The distance between the iterators is the number of entries in the folder. Just the report
    // itself may be there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

TEST_F(BatchReportRun, AmpersandsBeforeGOrABracketAreWrittenAsTyped) {
    // Read as picture codes, "&G" and "&[Picture]" made the library refuse the page and then crash.
    BatchReportSettings s = settings(1, 1);
    // Header and footer are both covered, with the critical text at the start, in the middle and
    // in each of the three sections.
    s.Header = {fixedHeaderText("R&G"), fixedHeaderText("&[Picture]"), fixedHeaderText("P&G Dept")};
    s.Footer = {fixedHeaderText("&G"), fixedHeaderText(""), fixedHeaderText("a&[Picture]b")};
    report.confirm(s);
    report.start();
    take(1);
    ASSERT_EQ(report.close(), std::nullopt);
    const std::string sheet = xlsxPart(dir / "report.xlsx", "xl/worksheets/sheet1.xml");
    // Read without the XML escapes, the left section is &LR&&&B&BG: a doubled ampersand, bold on,
    // bold off, then the G. The two switches keep the library from seeing a picture code.
    EXPECT_NE(sheet.find("<oddHeader>&amp;LR&amp;&amp;&amp;B&amp;BG&amp;C&amp;&amp;&amp;B&amp;B[Picture]"
                         "&amp;RP&amp;&amp;&amp;B&amp;BG Dept</oddHeader>"),
              std::string::npos)
        << sheet;
    EXPECT_NE(sheet.find("<oddFooter>&amp;L&amp;&amp;&amp;B&amp;BG&amp;Ra&amp;&amp;&amp;B&amp;B[Picture]b"
                         "</oddFooter>"),
              std::string::npos)
        << sheet;
    // The page must have been written with its drawing, not merely with a header that looks right.
    EXPECT_EQ(test::xlsxPictureAnchors(dir / "report.xlsx", 1).size(), 1u);
}

// Closing the display has to behave like the close button: the pictures are written without a
// further step by the user, and the report ends.
TEST_F(BatchReportRun, ClosingTheDisplayWritesAndEndsTheReport) {
    report.confirm(settings(1, 1));
    report.start();
    take(1);
    EXPECT_EQ(report.displayClosing(), std::nullopt);
    EXPECT_FALSE(state.gBatchStarted || state.gBatchReportOn);
    EXPECT_TRUE(std::filesystem::exists(dir / "report.xlsx"));
}

// Fills the pages directly, past the layout functions that would shorten or rewrite such texts, so
// that the refusal comes from saving. An error must then be raised that names the part and the
// sheet, here Sheet1, as the page was given no name.
TEST(BatchWorkbook, APageTheLibraryRefusesKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char* name;
        std::function<void(BatchPage&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases{
        {"picture_code_in_header", [](BatchPage& p) { p.header = "&CR&G"; }, "The header of Sheet1"},
        {"picture_code_in_footer", [](BatchPage& p) { p.footer = "&R&[Picture]"; }, "The footer of Sheet1"},
        {"header_too_long", [](BatchPage& p) { p.header = std::string(300, 'h'); }, "The header of Sheet1"},
        {"notes_too_long", [](BatchPage& p) { p.notes = std::string(40000, 'n'); }, "The notes of Sheet1"},
        {"no_picture", [](BatchPage& p) { p.pictures.back().png = "not a picture"; }, "A picture of Sheet1"}};
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::filesystem::path file = dir / "report.xlsx";
        test::writeAll(file, {'o', 'l', 'd'});
        BatchWorkbook book;
        book.page(1).pictures.push_back({{1, 1}, pngOf(60, 40), 1.0});
        // Asking for page 1 again gives the same page, so each case spoils one thing on a page
        // that is otherwise complete. The picture case relies on the picture added just before.
        c.spoil(book.page(1));
        try {
            book.save(file);
            // Reached only if saving did not throw, which is itself the failure.
            ADD_FAILURE() << c.name << ": written";
        } catch (const AnalysisError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        // The earlier file must be intact byte for byte, so a new workbook may take its place only
        // after it has been completed.
        EXPECT_EQ(test::readAll(file), (std::vector<unsigned char>{'o', 'l', 'd'})) << c.name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
            << c.name << ": no temporary left";
    }
}

// A new file gets read and write for everybody less the bits of the umask: 0666 without 027 is
// 0640, without 002 it is 0664.
TEST(BatchWorkbook, IsWrittenWithThePermissionsOfANewFile) {
    using std::filesystem::perms;
    struct Case {
        mode_t umask;
        perms expected;
    };
    const perms rw = perms::owner_read | perms::owner_write;
    for (const Case& c :
         {Case{022, rw | perms::group_read | perms::others_read}, Case{027, rw | perms::group_read},
          Case{002, rw | perms::group_read | perms::group_write | perms::others_read}, Case{077, rw}}) {
        test::TempDir dir;
        const std::filesystem::path file = dir / "report.xlsx";
        test::writeAll(file, {'o', 'l', 'd'});
        // The old file is open to its owner alone. If its permissions, or those of an equally
        // private temporary file, were carried over, the first three cases would show it.
        std::filesystem::permissions(file, perms::owner_read | perms::owner_write);
        BatchWorkbook book;
        book.page(1).pictures.push_back({{1, 1}, pngOf(60, 40), 1.0});
        // The umask belongs to the whole process. It is changed after the folder and the old file
        // are in place, and an error from saving is caught below so that the former value is
        // restored before the next case.
        const mode_t before = ::umask(c.umask);
        try {
            book.save(file);
        } catch (const AnalysisError& e) {
            ADD_FAILURE() << e.what();
        }
        ::umask(before);
        EXPECT_EQ(std::filesystem::status(file).permissions(), c.expected)
            << "umask 0" << std::oct << c.umask;
    }
}

// The dialog corrects its copy as it opens: 7 rows become 1, an orientation of 0 becomes
// landscape, and a header text is padded to its full width. The start folder is the project's base
// path without its last part, with the slash kept.
TEST(BatchReportDialog, OpensOnACorrectedCopyAndTheProjectFolder) {
    BatchReportSettings stored;
    stored.FileName = "/old/report.xlsx";
    stored.PlotRows = 7;
    stored.PlotColumns = 2;
    stored.Orientation = 0;
    stored.Header[1] = "Centre";
    BatchReportDialog d(stored, "/data/plant/PUMP");
    EXPECT_EQ(d.startFolder(), "/data/plant/") << "an earlier file name is not shown again";
    EXPECT_EQ(d.plotCountText(PlotCountBox::Rows), "1");
    EXPECT_EQ(d.plotCountText(PlotCountBox::Columns), "2");
    EXPECT_EQ(d.settings().Orientation, 2);
    EXPECT_EQ(d.headerText(1), "Centre");
    EXPECT_EQ(d.settings().Header[1].size(), kBatchHeaderWidth);
}

// An entry is checked before it is rounded: 3.2 is refused although it would round to 3. Halves go
// to the even neighbour, so both 2.5 and 1.5 give 2. After a refused entry the count is 1.
TEST(BatchReportDialog, PlotCountsAreCheckedAsTheyAreLeft) {
    struct Case {
        PlotCountBox box;
        const char* text;
        std::optional<std::string> message;
        int16_t stored;
    };
    const std::string rows = "Invalid Value Entered.\r\n(1 < Rows < 3)";
    const std::string columns = "Invalid Value Entered.\r\n(1 < Columns < 3)";
    for (const Case& c :
         {Case{PlotCountBox::Rows, "3", std::nullopt, 3}, Case{PlotCountBox::Rows, "0", rows, 1},
          Case{PlotCountBox::Rows, "abc", rows, 1}, Case{PlotCountBox::Rows, "3.2", rows, 1},
          Case{PlotCountBox::Rows, "2.5", std::nullopt, 2},
          Case{PlotCountBox::Columns, "1.5", std::nullopt, 2},
          Case{PlotCountBox::Columns, "4", columns, 1}}) {
        // A new dialog for each case, so that no count left by an earlier entry can hide a wrong
        // result.
        BatchReportDialog d({}, "/p/B");
        EXPECT_EQ(d.enterPlotCount(c.box, c.text), c.message) << c.text;
        const BatchReportSettings& s = d.settings();
        EXPECT_EQ(c.box == PlotCountBox::Rows ? s.PlotRows : s.PlotColumns, c.stored) << c.text;
    }
}

// Confirm returns the name that will be used, with the ending already corrected, or nothing if the
// entry is refused. The same name must be in the settings afterwards.
TEST(BatchReportDialog, OkTakesXlsAndXlsxNamesAndAsksBeforeReplacing) {
    test::TempDir dir;
    BatchReportDialog d({}, dir / "B");
    EXPECT_EQ(d.confirm(d.startFolder()), std::nullopt) << "the folder alone is refused";
    EXPECT_EQ(d.confirm((dir / "r.XLS").string()), (dir / "r.xlsx").string());
    EXPECT_EQ(d.settings().FileName, (dir / "r.xlsx").string());
    const std::string existing = (dir / "old.xlsx").string();
    test::writeAll(existing, {'x'});
    // Confirming a name creates no file, so r.xlsx is still free and needs no question.
    EXPECT_FALSE(d.asksBeforeReplacing((dir / "r.xlsx").string()));
    EXPECT_TRUE(d.asksBeforeReplacing(existing));
    // The consent is remembered for this file, so that the user who agreed while browsing is not
    // asked a second time on OK.
    d.replacingAgreed(existing);
    EXPECT_FALSE(d.asksBeforeReplacing(existing)) << "Browse asked already";
}

} // namespace
} // namespace varnek
