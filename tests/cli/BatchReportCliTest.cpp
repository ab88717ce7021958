// Runs the built varnek-cli's batch report: the windows of a plot set drawn for each record of a range
// and laid out page by page in a workbook, read back from its XML parts.

#include "CliRun.h"
#include "ToneRecordsCli.h"
#include "storage/PlotSetFile.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"
#include "support/XlsxParts.h"

#include <QImage>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;

/// The tone records' project with five records and plot set 1 holding a time window and a spectrum
/// window side by side.
struct BatchReportCli : test::ToneRecordsCli {
    // The ranges in the tests rest on this number: 1 to 5 is the whole history, and a range up to
    // 9 is refused.
    int recordCount() const override { return 5; }

    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function only. This macro passes
        // it on, so no plot set is written beside a project that was not made.
        ASSERT_NO_FATAL_FAILURE(ToneRecordsCli::SetUp());
        // Windows are numbered from 0, so index 1 below is the second window. The first keeps its
        // default content.
        PlotSet set = defaultPlotSet(1);
        set.WindowCount = 2;
        set.PlotKind[1] = 1; // spectrum
        set.WinLeft[1] = 8000;
        set.WinWidth[1] = 8000;
        set.WinHeight[1] = 6000;
        // The arguments are the window and the trace: the first trace of the second window shows
        // channel 1.
        set.traceChannel(1, 0) = 1;
        // The number given here is the one that --plot-set names on the command line.
        writePlotSet(projectFile(base, kPlotSetFile), 1, set);
    }
};

TEST_F(BatchReportCli, FiveRecordsTwoByTwoGiveTwoLandscapeSheets) {
    // Two rows by two columns give four places on a page, so five records fill the first sheet and
    // put one picture on the second.
    const auto r = runCli(home, "report batch " + quoted(base) +
                                    " --plot-set 1 --from 1 --to 5 --rows 2 --columns 2 --landscape " +
                                    quoted(dir / "night.xls"));
    ASSERT_EQ(r.status, 0) << r.output;
    // The name was given with .xls, but the workbook is written as .xlsx, and nothing may appear
    // under the name as typed.
    const std::filesystem::path file = dir / "night.xlsx";
    // There is one picture for each record, with both windows of the set in it: 5 pictures, not
    // 10.
    EXPECT_NE(r.output.find("Wrote " + file.string() + ": 5 pictures on 2 sheets"), std::string::npos)
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "night.xls"));
    EXPECT_EQ(test::xlsxSheetNames(file), (std::vector<std::string>{"plant 1", "plant 2"}));
    // Each record drawn at its place on a landscape A4 page of 2 x 2 places, a column of its own.
    const auto first = test::xlsxPictureAnchors(file, 1);
    ASSERT_EQ(first.size(), 4u);
    // An anchor is a pair of row and column, as the next two checks show: the second picture
    // shares the first's row, and the third shares its column.
    EXPECT_EQ(first[0], (std::pair{1, 1}));
    EXPECT_EQ(first[1].first, 1) << "the second picture beside the first";
    EXPECT_EQ(first[2].second, 1) << "the third under the first";
    EXPECT_EQ(test::xlsxPictureAnchors(file, 2).size(), 1u);
    const QImage picture =
        QImage::fromData(QByteArray::fromStdString(test::xlsxPart(file, "xl/media/image1.png")), "PNG");
    EXPECT_EQ(picture.size(), QSize(486, 260)) << "drawn at the size of its place, not of the stored windows";
    const std::string strings = test::xlsxPart(file, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("15-Dec-2026 10:00:01 .000   1500. RPM   Record 1"), std::string::npos) << strings;
    EXPECT_NE(strings.find("15-Dec-2026 10:00:05 .000   1500. RPM   Record 5"), std::string::npos);
    const std::string sheet = test::xlsxPart(file, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("orientation=\"landscape\""), std::string::npos);
    EXPECT_NE(sheet.find("<pageSetUpPr fitToPage=\"1\"/>"), std::string::npos);
    // In a page footer &C starts the centred part. The ampersand is written as &amp; because the
    // footer stands in XML.
    EXPECT_NE(sheet.find("<oddFooter>&amp;CRecords 1 to 5</oddFooter>"), std::string::npos) << sheet;
}

/// Pixels of `image` in the colour `rgb`.
int pixelsOf(const QImage& image, QRgb rgb) {
    int n = 0;
    // The mask drops the alpha byte, so only red, green and blue are compared. Each match counts
    // as 1 because the comparison converts to int.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

TEST_F(BatchReportCli, AWaterfallIsDrawnWithTheRecordAsItsCurrentSpectrum) {
    // Takes the place of the set that SetUp stored under number 1, so this test draws the
    // waterfall instead of the two windows.
    PlotSet set = defaultPlotSet(1);
    set.PlotKind[0] = 7; // waterfall
    set.traceChannel(0, 0) = 1;
    writePlotSet(projectFile(base, kPlotSetFile), 1, set);
    const std::filesystem::path file = dir / "fall.xlsx";
    const auto r =
        runCli(home, "report batch " + quoted(base) + " --plot-set 1 --from 1 --to 3 " + quoted(file));
    ASSERT_EQ(r.status, 0) << r.output;
    // Pictures are numbered in the order of the records, so image1 belongs to record 1 and image3
    // to record 3.
    const std::string first = test::xlsxPart(file, "xl/media/image1.png");
    const std::string last = test::xlsxPart(file, "xl/media/image3.png");
    const QImage one = QImage::fromData(QByteArray::fromStdString(first), "PNG");
    const QImage three = QImage::fromData(QByteArray::fromStdString(last), "PNG");
    // Data that cannot be decoded gives a null image. Stopping here keeps the pixel counts below
    // from being blamed on the drawing.
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(three.isNull());
    // The template's first two trace colours: the rows, and the current spectrum.
    EXPECT_GT(pixelsOf(one, qRgb(0, 0xC0, 0)), 200) << "rows of the range";
    EXPECT_GT(pixelsOf(three, qRgb(0xFF, 0, 0)), 50) << "the record's current spectrum";
    // Both pictures show the same range, so they differ by which record is marked as the current
    // one.
    EXPECT_NE(one, three) << "the current spectrum moves along the rows";
}

/// The same project under a base name that holds what a page header would read as picture codes.
struct BatchReportCliAmpersandBase : BatchReportCli {
    // The constructor runs before SetUp, so the project and its plot set are already made under
    // this name.
    BatchReportCliAmpersandBase() { base = dir / "R&G &[Picture]"; }
};

TEST_F(BatchReportCliAmpersandBase, WritesTheBaseNameAsTyped) {
    const auto r = runCli(home, "report batch " + quoted(base) + " --plot-set 1 --from 1 --to 1 " +
                                    quoted(dir / "night.xlsx"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::filesystem::path file = dir / "night.xlsx";
    EXPECT_NE(r.output.find("Wrote " + file.string() + ": 1 picture on 1 sheet\n"), std::string::npos)
        << r.output;
    // Brackets are not allowed in sheet names and become underscores. The ampersand is allowed and
    // is only escaped for the XML.
    EXPECT_EQ(test::xlsxSheetNames(file), (std::vector<std::string>{"R&amp;G &amp;_Picture_ 1"})) << "as XML";
    EXPECT_EQ(test::xlsxPictureAnchors(file, 1).size(), 1u);
    const std::string sheet = test::xlsxPart(file, "xl/worksheets/sheet1.xml");
    // Without the XML escapes the header reads &CR&&&B&BG &&&B&B[Picture]. &C centres the text and
    // && prints one ampersand. The pair &B&B turns bold on and off again, which prints nothing but
    // keeps the ampersand apart from what follows, so that &[Picture] is not read as a picture
    // code.
    EXPECT_NE(
        sheet.find("<oddHeader>&amp;CR&amp;&amp;&amp;B&amp;BG &amp;&amp;&amp;B&amp;B[Picture]</oddHeader>"),
        std::string::npos)
        << sheet;
    // A temporary would carry the workbook's name with something added after a further dot.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("night.xlsx."), std::string::npos)
            << "a temporary is left: " << entry.path();
}

TEST_F(BatchReportCli, AMissingPlotSetFileIsTheDefaultSetAndStaysMissing) {
    const auto file = projectFile(base, kPlotSetFile);
    // SetUp has written this file, so it must be removed to get a project without one. Set 3 was
    // not stored in any case.
    std::filesystem::remove(file);
    const auto r = runCli(home, "report batch " + quoted(base) + " --plot-set 3 --from 1 --to 1 " +
                                    quoted(dir / "night.xlsx"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(test::xlsxPictureAnchors(dir / "night.xlsx", 1).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading a plot set created its file";
}

TEST_F(BatchReportCli, PlotSetsAreCheckedAsEveryReaderChecksThem) {
    const auto file = projectFile(base, kPlotSetFile);
    PlotSet wide = defaultPlotSet(1);
    // Width and left edge are far beyond any screen: the window would end at -1706185381. Such
    // values are brought into range and the set is still drawn.
    wide.WinWidth[0] = 293814619;
    wide.WinLeft[0] = -2000000000;
    writePlotSet(file, 2, wide);
    PlotSet damaged = defaultPlotSet(1);
    // An unknown plot kind is not replaced by another one: the set is refused.
    damaged.PlotKind[0] = 99;
    writePlotSet(file, 4, damaged);
    // Taken with both sets stored, so it covers the accepted run and the refused one. Set 2 stays
    // usable although set 4 in the same file is damaged.
    const auto before = test::fileText(file);

    const auto drawn = runCli(home, "report batch " + quoted(base) + " --plot-set 2 --from 1 --to 1 " +
                                        quoted(dir / "wide.xlsx"));
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    const auto anchors = test::xlsxPictureAnchors(dir / "wide.xlsx", 1);
    EXPECT_EQ(anchors.size(), 1u) << "the window is clamped to a sane picture";

    const auto refused = runCli(home, "report batch " + quoted(base) + " --plot-set 4 --from 1 --to 1 " +
                                          quoted(dir / "damaged.xlsx"));
    EXPECT_EQ(refused.status, 2) << refused.output;
    // The message has to name the set, the file and the offending value, so that the user can find
    // what is wrong.
    EXPECT_NE(refused.output.find("PSet 4 cannot be recalled from " + file.string() + ": plot kind 99"),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "damaged.xlsx"));
    EXPECT_EQ(test::fileText(file), before) << "reading changed the plot-set file";
}

TEST_F(BatchReportCli, RefusesBadArgumentsAndNeverReplacesAWorkbook) {
    const std::string b = quoted(base);
    const std::string out = quoted(dir / "r.xlsx");
    struct Case {
        std::string args;
        const char* message;
    };
    // Each case has one wrong argument. The last is well formed and fails only against the
    // history, which holds five records. The target is checked after each case because most of
    // them share it.
    for (const Case& c :
         {Case{"report batch " + b + " --from 1 --to 2 " + out, "--plot-set K is needed"},
          Case{"report batch " + b + " --plot-set 6 --from 1 --to 2 " + out, "--plot-set must be"},
          Case{"report batch " + b + " --plot-set 1 --from 1 --to 2 --rows 4 " + out,
               "--rows must be 1, 2 or 3"},
          Case{"report batch " + b + " --plot-set 1 --from 1 --to 2 " + quoted(dir / "r.txt"),
               "OUT must end"},
          Case{"report batch " + b + " --plot-set 1 --from 1 --to 9 " + out, "not in the history"}}) {
        const auto r = runCli(home, c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_FALSE(std::filesystem::exists(dir / "r.xlsx")) << c.args;
    }
    // The arguments are now all valid, so the existing file is the only reason left to refuse, and
    // its content must survive.
    test::writeAll(dir / "r.xlsx", {'o', 'l', 'd'});
    const auto r = runCli(home, "report batch " + b + " --plot-set 1 --from 1 --to 2 " + out);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(test::fileText(dir / "r.xlsx"), "old");
}

} // namespace
} // namespace varnek
