// The batch report's page arithmetic: picture spans, paste cells, counters, sheet names, page texts and
// the workbook's file name.

#include "analysis/BatchLayout.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

struct SpanCase {
    const char* name;
    int32_t capture; // hundredths of a millimetre
    CellMetrics cell;
    ScreenMetrics screen;
    int32_t rows;
    int32_t cols;
};

class PictureSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(PictureSpans, FollowTheCellSizeAndTheScreen) {
    const SpanCase& c = GetParam();
    EXPECT_EQ(rowsPerPlot(c.capture, c.cell, c.screen), c.rows);
    EXPECT_EQ(colsPerPlot(c.capture, c.cell, c.screen), c.cols);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureSpans,
    ::testing::Values(
        // 400 px (10583) high: 29 rows; 600 px (15875) wide: 10 columns, on the 1024 x 768 screen.
        SpanCase{"reference_400px", 10583, {}, {}, 29, 7}, SpanCase{"reference_600px", 15875, {}, {}, 43, 10},
        // 2 x 384 x 15 / 11520 + 1.5 = 2.5 and 1536 x 10 / 15360 + 1.5 = 2.5: halves go to the even 2.
        SpanCase{"half_to_even_first_rows", 384, {15.0, 8.43}, {}, 2, 2},
        SpanCase{"half_to_even_first_cols", 1536, {15.0, 10.0}, {}, 6, 2},
        // 2 x 960 / 768 = 2.5 and 2 x 1280 / 1024 = 2.5: the screen step rounds halves to even as well.
        SpanCase{"half_to_even_screen", 0, {}, {1280, 960, 96, 96}, 2, 2},
        // A wider, higher screen spans more cells for the same picture.
        SpanCase{"full_hd", 15875, {}, {1920, 1080, 96, 96}, 44, 11},
        // Spans beyond 90 rows or 32 columns fall back to 45 and 16.
        SpanCase{"too_large", 200000, {}, {}, 45, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchLayout, CountersFillAPageThenOpenTheNext) {
    // 2 x 2 per page: the fifth picture opens page 2 at position 1.
    PlotPosition at{0, 0};
    const std::vector<PlotPosition> expected{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}};
    for (const PlotPosition& e : expected) {
        at = nextPosition(at, 4);
        EXPECT_EQ(at, e);
    }
    EXPECT_EQ(batchCounterText(2, 1, 4), "2:  1/4");
    EXPECT_EQ(batchCounterText(0, 0, 9), "0:  0/9");
    EXPECT_EQ(nextPosition({3, 1}, 1), (PlotPosition{4, 1})) << "one picture per page";
}

TEST(BatchLayout, PicturesGoAcrossTheColumnsFirstThenDown) {
    struct Case {
        int plot, columns;
        Cell cell;
    };
    for (const Case& c : {Case{1, 3, {1, 1}}, Case{2, 3, {1, 11}}, Case{3, 3, {1, 21}}, Case{4, 3, {30, 1}},
                          Case{6, 3, {30, 21}}, Case{9, 3, {59, 21}}, Case{2, 1, {30, 1}}})
        EXPECT_EQ(pasteCell(c.plot, c.columns, 29, 10), c.cell) << "plot " << c.plot;
    EXPECT_EQ(notesRow(2, 29), 60);
}

TEST(BatchLayout, SettingsOutOfRangeFallBack) {
    BatchReportSettings s;
    EXPECT_EQ(plotRowsOf(s), 1);
    EXPECT_EQ(plotColumnsOf(s), 1);
    EXPECT_EQ(orientationOf(s), 2) << "any value but portrait reads as landscape";
    s.PlotRows = 3, s.PlotColumns = 4, s.Orientation = 1;
    EXPECT_EQ(plotsPerPage(s), 3);
    EXPECT_EQ(orientationOf(s), 1);
}

TEST(BatchLayout, NotesOfOneCharacterAreNotWritten) {
    EXPECT_EQ(notesLine("x"), std::nullopt);
    EXPECT_EQ(notesLine(""), std::nullopt);
    EXPECT_EQ(notesLine("ok"), "Notes:  ok");
}

TEST(BatchLayout, PicturesShrinkOnlyToStayInsideTheirSpan) {
    EXPECT_DOUBLE_EQ(pictureScale(600, 400, 29, 10), 1.0);
    EXPECT_DOUBLE_EQ(pictureScale(1280, 400, 29, 10), 0.5) << "10 columns of 64 pixels";
    EXPECT_DOUBLE_EQ(pictureScale(600, 1160, 29, 10), 0.5) << "29 rows of 20 pixels";
}

TEST(BatchLayout, SheetNamesCarryThePageNumberWithinTheLimit) {
    struct Case {
        const char* base;
        int page;
        std::string name;
    };
    const std::string longBase(40, 'L');
    for (const Case& c : {Case{"Pump", 1, "Pump 1"}, Case{"Pump", 12, "Pump 12"}, Case{"", 3, "Sheet3"},
                          Case{"A/B:C*?[x]\\", 2, "A_B_C___x__ 2"}, Case{"'quoted'", 1, "_quoted' 1"},
                          Case{longBase.c_str(), 1, std::string(29, 'L') + " 1"},
                          Case{longBase.c_str(), 100, std::string(27, 'L') + " 100"}}) {
        const std::string name = sheetNameFor(c.base, c.page);
        EXPECT_EQ(name, c.name);
        EXPECT_LE(name.size(), kSheetNameMax);
    }
}

TEST(BatchLayout, HeaderTextsAreFixedWidthAndJoinedWithTheirSections) {
    EXPECT_EQ(fixedHeaderText("abc").size(), kBatchHeaderWidth);
    EXPECT_EQ(fixedHeaderText(std::string(100, 'x')), std::string(80, 'x'));
    EXPECT_EQ(usedHeaderText(fixedHeaderText("left  ")), "left");
    const std::string umlauts = std::string(79, 'a') + "\xC3\xA4";
    EXPECT_EQ(usedHeaderText(fixedHeaderText(umlauts)), std::string(79, 'a')) << "no half character";
    EXPECT_EQ(pageHeaderText({fixedHeaderText("Left"), fixedHeaderText(""), fixedHeaderText("R & D")}),
              "&LLeft&RR && D");
    const std::string amps(80, '&');
    const std::string cut = pageHeaderText({amps, amps, amps});
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.size() % 2, 0u) << "a doubled ampersand is never cut in half: " << cut.size();
}

TEST(BatchLayout, WorkbookNamesEndInXlsx) {
    struct Case {
        const char* box;
        std::optional<std::string> name;
    };
    for (const Case& c :
         {Case{"/data/r.xls", "/data/r.xlsx"}, Case{"/data/R.XLS", "/data/R.xlsx"},
          Case{"/data/r.xlsx", "/data/r.xlsx"}, Case{"/data/r.XlsX", "/data/r.XlsX"},
          Case{"/data/", std::nullopt}, Case{"/data/r.txt", std::nullopt}, Case{"/data/.xls", std::nullopt},
          Case{"/data/rxls", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(workbookFileName(c.box), c.name) << c.box;
}

} // namespace
} // namespace varnek
