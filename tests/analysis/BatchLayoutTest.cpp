// The batch report's page arithmetic: the places of pictures on a page, paste and caption cells,
// captions, counters, sheet names, page texts and the workbook's file name.

#include "analysis/BatchLayout.h"

#include "model/DateTime.h"

#include <QString>
#include <gtest/gtest.h>

namespace varnek {
namespace {

const std::string kUmlaut = "\xC3\xA4";         // two bytes, one character
const std::string kSmiley = "\xF0\x9F\x98\x80"; // four bytes, beyond the basic plane: two characters

// Builds the long inputs by character, not by byte: times(kUmlaut, 40) is 40 characters in 80
// bytes. A count of zero or less gives an empty string.
std::string times(const std::string& text, int n) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all += text;
    return all;
}

/// The length in characters as a text box counts them; -1 for a text that is no whole UTF-8.
qsizetype characters(const std::string& text) {
    // Qt puts replacement characters where the bytes are no valid UTF-8, so a text cut inside a
    // character does not come back equal and yields -1. QString::size() counts UTF-16 units, which
    // is why a smiley counts as two.
    const QString decoded = QString::fromStdString(text);
    return decoded.toStdString() == text ? decoded.size() : -1;
}

// Sets just the three fields the page arithmetic depends on. Values out of range go through
// unchanged, since some cases need them to reach the code under test.
BatchReportSettings layout(int rows, int columns, int orientation) {
    BatchReportSettings s;
    s.PlotRows = static_cast<int16_t>(rows);
    s.PlotColumns = static_cast<int16_t>(columns);
    s.Orientation = static_cast<int16_t>(orientation);
    return s;
}

// One row of the place table. The expected figures follow the settings in the order of the fields,
// as the cases are brace-initialized by position. The name becomes the suffix of the test's name,
// so it may hold letters, digits and underscores only.
struct PlaceCase {
    const char* name;
    BatchReportSettings settings;
    int columnPixels;
    int32_t rowsPerPlot;
    int pictureWidth;
    int pictureHeight;
};

class PagePlaceCases : public ::testing::TestWithParam<PlaceCase> {};

// Worked example for landscape 2 x 2: 988 / 2 gives columns of 494 pixels, and the picture stays 8
// pixels narrower at 486. The height of 649 holds 32 whole rows; less two for the notes, 30 are
// shared by two plots, 15 each. Without the two rows kept under the picture, 13 rows of 20 pixels
// leave 260.
TEST_P(PagePlaceCases, CutTheA4PageInsideItsMargins) {
    const PlaceCase& c = GetParam();
    const PagePlaces p = pagePlaces(c.settings);
    EXPECT_EQ(p.columnPixels, c.columnPixels);
    EXPECT_EQ(p.rowsPerPlot, c.rowsPerPlot);
    EXPECT_EQ(p.pictureWidth, c.pictureWidth);
    EXPECT_EQ(p.pictureHeight, c.pictureHeight);
    EXPECT_LT(p.pictureWidth, p.columnPixels) << "a picture never reaches the next column";
    // A column's width is stated in characters of 7 pixels with 5 pixels of padding added once, so
    // 494 pixels are (494 - 5) / 7 = 69.86 characters. The tolerance absorbs the division's
    // rounding.
    EXPECT_NEAR(p.columnWidth * 7.0 + 5.0, p.columnPixels, 1e-9);
    // The row count goes through plotRowsOf, not the raw setting, so that the out-of-range case is
    // measured with the one row it falls back to. Portrait 1 x 1 needs (46 + 2) * 20 = 960 of 978
    // pixels, landscape 2 x 2 (2 * 15 + 2) * 20 = 640 of 649.
    EXPECT_LE((plotRowsOf(c.settings) * p.rowsPerPlot + 2) * kRowPixels,
              orientationOf(c.settings) == 1 ? 978 : 649)
        << "the plots and the notes line fit the page's height";
}

// A4 is 8.27 x 11.69 inches; less margins of 0.7 inches left and right and 0.75 top and bottom it leaves
// 659 x 978 pixels at 96 to the inch (988 x 649 across). Rows are 20 pixels; a place keeps two rows for
// its caption and a free row, and the page two for the notes.
INSTANTIATE_TEST_SUITE_P(Cases, PagePlaceCases,
                         ::testing::Values(PlaceCase{"portrait_1x1", layout(1, 1, 1), 659, 46, 651, 880},
                                           PlaceCase{"landscape_1x1", layout(1, 1, 2), 988, 30, 980, 560},
                                           PlaceCase{"landscape_2x2", layout(2, 2, 2), 494, 15, 486, 260},
                                           PlaceCase{"portrait_3x3", layout(3, 3, 1), 219, 15, 211, 260},
                                           PlaceCase{"landscape_2x3", layout(2, 3, 2), 329, 15, 321, 260},
                                           // Settings out of range read as one by one in landscape.
                                           PlaceCase{"out_of_range", layout(7, 0, 5), 988, 30, 980, 560}),
                         [](const auto& info) { return std::string(info.param.name); });

// One factor serves both directions, so a picture keeps its proportions: the tighter of the two
// limits decides, and the factor stops at 1.
TEST(BatchLayout, PicturesShrinkOnlyToStayInsideTheirPlace) {
    const PagePlaces p = pagePlaces(layout(2, 2, 2)); // 486 x 260
    EXPECT_DOUBLE_EQ(pictureScale(486, 260, p), 1.0);
    EXPECT_DOUBLE_EQ(pictureScale(200, 150, p), 1.0) << "never enlarged";
    // Too wide only: 486 / 972 = 0.5, although the height would fit. The next case is the same for
    // the height, 260 / 520.
    EXPECT_DOUBLE_EQ(pictureScale(972, 260, p), 0.5);
    EXPECT_DOUBLE_EQ(pictureScale(486, 520, p), 0.5);
    // A picture without size must not lead to a division by zero; it counts as fitting.
    EXPECT_DOUBLE_EQ(pictureScale(0, 0, p), 1.0);
    // The caption keeps the picture's column and goes below the largest picture the place can
    // hold: 260 / 20 = 13 rows, so 16 + 13 = 29.
    EXPECT_EQ(captionCell({16, 2}, p), (Cell{29, 2})) << "under the picture's 13 rows";
}

// The time stamp carries whole seconds; the milliseconds come as a number of their own and are
// padded to three digits, so 50 reads .050 and not .50.
TEST(BatchLayout, CaptionsGiveTheTimeWithMillisecondsTheSpeedAndTheRecord) {
    const double t = toDateTime({2026, 12, 15, 10, 0, 2, 0});
    EXPECT_EQ(pictureCaption(t, 50, 1797.0, "Record 12"),
              "15-Dec-2026 10:00:02 .050   1797. RPM   Record 12");
    // Without a speed its whole part goes, blanks included, and the record text follows the time
    // directly.
    EXPECT_EQ(pictureCaption(t, 999, std::nullopt, "Live"), "15-Dec-2026 10:00:02 .999   Live");
}

// A position is a page and a place on it, both counted from 1. {0, 0} stands for a report without
// pictures, and the first step from it must give {1, 1}.
TEST(BatchLayout, CountersFillAPageThenOpenTheNext) {
    // 2 x 2 per page: the fifth picture opens page 2 at position 1.
    PlotPosition at{0, 0};
    const std::vector<PlotPosition> expected{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}};
    for (const PlotPosition& e : expected) {
        // Each result is the next input, so one wrong step also shows in those after it.
        at = nextPosition(at, 4);
        EXPECT_EQ(at, e);
    }
    // The arguments are the page, the position and the plots per page. Before the first picture
    // both counters show 0.
    EXPECT_EQ(batchCounterText(2, 1, 4), "2:  1/4");
    EXPECT_EQ(batchCounterText(0, 0, 9), "0:  0/9");
    EXPECT_EQ(nextPosition({3, 1}, 1), (PlotPosition{4, 1})) << "one picture per page";
}

// With 29 rows and 10 columns to a place, plot 6 of three across is in the second row of plots, (6
// - 1) / 3 = 1, and the third column, (6 - 1) % 3 = 2. Its cell is 1 + 1 * 29 = 30 down and 1 + 2
// * 10 = 21 across.
TEST(BatchLayout, PicturesGoAcrossTheColumnsFirstThenDown) {
    struct Case {
        int plot, columns;
        Cell cell;
    };
    for (const Case& c : {Case{1, 3, {1, 1}}, Case{2, 3, {1, 11}}, Case{3, 3, {1, 21}}, Case{4, 3, {30, 1}},
                          Case{6, 3, {30, 21}}, Case{9, 3, {59, 21}}, Case{2, 1, {30, 1}}})
        EXPECT_EQ(pasteCell(c.plot, c.columns, 29, 10), c.cell) << "plot " << c.plot;
    // Two rows of plots end in row 2 * 29 = 58; row 59 stays free and the notes go into row 60.
    EXPECT_EQ(notesRow(2, 29), 60);
}

// Rows and columns are checked each on its own, so one bad count does not discard the other.
// Untouched settings must already read as a usable page.
TEST(BatchLayout, SettingsOutOfRangeFallBack) {
    BatchReportSettings s;
    EXPECT_EQ(plotRowsOf(s), 1);
    EXPECT_EQ(plotColumnsOf(s), 1);
    EXPECT_EQ(orientationOf(s), 2) << "any value but portrait reads as landscape";
    // Three rows are in range, four columns are not and read as one, hence 3 * 1 plots per page
    // rather than 12.
    s.PlotRows = 3, s.PlotColumns = 4, s.Orientation = 1;
    EXPECT_EQ(plotsPerPage(s), 3);
    EXPECT_EQ(orientationOf(s), 1);
}

// Both limits count characters as a text box does: a single umlaut is two bytes but still one
// character and gives no line, and 20000 umlauts fit although they take 40000 bytes.
TEST(BatchLayout, NotesOfOneCharacterAreNotWrittenAndLongNotesFitTheirCell) {
    struct Case {
        const char* name;
        std::string notes;
        std::optional<std::string> line;
    };
    // The prefix has 8 characters and is part of the cell's text, so 32767 - 8 = 32759 remain for
    // the notes. Of 17000 smileys 16379 fit, using 32758; the single place left cannot take half
    // of the next one.
    const std::string prefix = "Notes:  ";
    for (const Case& c : {Case{"one", "x", std::nullopt}, Case{"empty", "", std::nullopt},
                          Case{"two", "ok", prefix + "ok"}, Case{"one_umlaut", kUmlaut, std::nullopt},
                          Case{"two_umlauts", kUmlaut + kUmlaut, prefix + kUmlaut + kUmlaut},
                          Case{"cell_full", std::string(32759, 'n'), prefix + std::string(32759, 'n')},
                          Case{"too_long", std::string(40000, 'n'), prefix + std::string(32759, 'n')},
                          Case{"umlauts_fit", times(kUmlaut, 20000), prefix + times(kUmlaut, 20000)},
                          Case{"umlauts_too_long", times(kUmlaut, 40000), prefix + times(kUmlaut, 32759)},
                          Case{"smileys_too_long", times(kSmiley, 17000), prefix + times(kSmiley, 16379)}}) {
        const auto line = notesLine(c.notes);
        EXPECT_EQ(line, c.line) << c.name;
        if (line) {
            EXPECT_LE(characters(*line), static_cast<qsizetype>(kCellTextMax)) << c.name;
        }
    }
}

// The page number is kept whole and the base name gives way: 31 characters less the two of " 1"
// leave 29, less the four of " 100" leave 27. Without a base name the sheet is called "Sheet" and
// the number, with no blank.
TEST(BatchLayout, SheetNamesCarryThePageNumberWithinTheLimit) {
    struct Case {
        std::string base;
        int page;
        std::string name;
    };
    const std::string longBase(40, 'L');
    // Characters a workbook does not allow in a sheet name become underscores one for one. An
    // apostrophe is replaced at the start only; the one at the end of 'quoted' is followed by the
    // page number and so does not end the name.
    for (const Case& c :
         {Case{"Pump", 1, "Pump 1"}, Case{"Pump", 12, "Pump 12"}, Case{"", 3, "Sheet3"},
          Case{"A/B:C*?[x]\\", 2, "A_B_C___x__ 2"}, Case{"'quoted'", 1, "_quoted' 1"},
          Case{longBase, 1, std::string(29, 'L') + " 1"}, Case{longBase, 100, std::string(27, 'L') + " 100"},
          // The limit counts characters, not bytes, and keeps them whole.
          Case{times(kUmlaut, 40), 1, times(kUmlaut, 29) + " 1"},
          Case{std::string(28, 'a') + times(kUmlaut, 2), 1, std::string(28, 'a') + kUmlaut + " 1"},
          Case{times(kSmiley, 20), 1, times(kSmiley, 14) + " 1"},
          Case{std::string(28, 'a') + kSmiley, 1, std::string(28, 'a') + " 1"}}) {
        // With 28 letters and a smiley, the 29 places for the base would split the smiley, so it
        // is dropped and the name ends up one character short of the limit.
        const std::string name = sheetNameFor(c.base, c.page);
        EXPECT_EQ(name, c.name) << c.base;
        EXPECT_LE(characters(name), static_cast<qsizetype>(kSheetNameMax));
    }
}

// Header texts are stored padded with blanks to a fixed width, and usedHeaderText takes the
// padding off again. Blanks typed at the end are lost with it: "left  " comes back as "left".
TEST(BatchLayout, HeaderTextsKeepTheirEightyCharactersWhole) {
    struct Case {
        const char* name;
        std::string typed;
        std::string used;
    };
    for (const Case& c :
         {Case{"short", "left  ", "left"}, Case{"long", std::string(100, 'x'), std::string(80, 'x')},
          Case{"umlaut_last_fits", std::string(79, 'a') + kUmlaut, std::string(79, 'a') + kUmlaut},
          Case{"umlaut_beyond", std::string(80, 'a') + kUmlaut, std::string(80, 'a')},
          Case{"umlauts", times(kUmlaut, 100), times(kUmlaut, 80)},
          Case{"smiley_half_beyond", std::string(79, 'a') + kSmiley, std::string(79, 'a')},
          Case{"smileys", times(kSmiley, 41), times(kSmiley, 40)}}) {
        // After 79 letters a smiley would need places 80 and 81. It is left out whole and the free
        // place is padded, so the stored text still has its full width.
        const std::string stored = fixedHeaderText(c.typed);
        EXPECT_EQ(characters(stored), static_cast<qsizetype>(kBatchHeaderWidth)) << c.name;
        EXPECT_EQ(usedHeaderText(stored), c.used) << c.name;
    }
}

// Each text follows its section code, &L, &C or &R. An empty text drops its code too, and a typed
// ampersand is doubled, because a single one would start a page code.
TEST(BatchLayout, HeaderTextsAreJoinedWithTheirSectionsWithinTheWorkbooksLimit) {
    EXPECT_EQ(pageHeaderText({fixedHeaderText("Left"), fixedHeaderText(""), fixedHeaderText("R & D")}),
              "&LLeft&RR && D");
    // Section codes and doubled ampersands are two characters each, so a header made of nothing
    // else has an even length unless a pair was split at the limit.
    const std::string amps(80, '&');
    const std::string cut = pageHeaderText({amps, amps, amps});
    EXPECT_LE(cut.size(), 255u);
    EXPECT_EQ(cut.size() % 2, 0u) << "a doubled ampersand is never cut in half: " << cut.size();
    // 2 + 120 + 2 + 120 + 2 characters, then the right text up to the 255th character.
    const std::string umlauts = times(kUmlaut + "&", 40);
    const std::string doubled = times(kUmlaut + "&&", 40);
    // The part before the right text is 246 characters long. The 9 that remain hold three groups
    // of an umlaut and a doubled ampersand, though the group takes 12 bytes in all.
    EXPECT_EQ(pageHeaderText({umlauts, umlauts, umlauts}),
              "&L" + doubled + "&C" + doubled + "&R" + times(kUmlaut + "&&", 3));
    // 2 + 104 + 2 + 104 + 2 + 40 characters: the next one would count two.
    const std::string smileys = times(kSmiley + "&", 26);
    const std::string smileysDoubled = times(kSmiley + "&&", 26);
    const std::string smileyCut = pageHeaderText({smileys, smileys, smileys});
    // 214 characters come before the right text. Of the 41 left, ten groups of four use 40, which
    // ends the header at 254 characters.
    EXPECT_EQ(smileyCut, "&L" + smileysDoubled + "&C" + smileysDoubled + "&R" + times(kSmiley + "&&", 10));
    EXPECT_EQ(characters(smileyCut), 254);
}

/// The text a page header shows: section codes and bold switches show nothing, "&&" shows "&", any
/// other page code shows as "?".
std::string shownText(const std::string& header) {
    // Works as a small reader of the header format, independent of the code that builds it, so
    // that a test can compare what is shown with what was typed.
    std::string shown;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] != '&') {
            shown += header[i];
            continue;
        }
        // The character after the ampersand is consumed here, so the second one of a pair is not
        // taken for the start of a new code. An ampersand at the very end has no code and shows as
        // "?", which makes a pair cut in half visible.
        const char code = i + 1 < header.size() ? header[++i] : '\0';
        if (code == '&')
            shown += '&';
        else if (code != 'L' && code != 'C' && code != 'R' && code != 'B')
            shown += '?';
    }
    return shown;
}

/// Whether the library would read a picture code in `header` (it does after a doubled "&" as well).
bool holdsPictureCode(const std::string& header) {
    // A plain search is enough and stricter than parsing: it also finds "&&G", where the second
    // ampersand of the pair meets the G.
    return header.find("&G") != std::string::npos || header.find("&[Picture]") != std::string::npos;
}

// Doubling alone would leave "&G" inside "&&G". Before a G or a bracket the header therefore gets
// &B twice, bold on and off again, which shows nothing but separates the two: "R&G" becomes
// "R&&&B&BG". Elsewhere, as in "r&g" or "a[&]", doubling is sufficient.
TEST(BatchLayout, TypedAmpersandsShowAsTypedAndNeverMakeAPictureCode) {
    struct Case {
        const char* typed;
        const char* header;
    };
    for (const Case& c :
         {Case{"R&G", "&CR&&&B&BG"}, Case{"P&G Dept", "&CP&&&B&BG Dept"},
          Case{"&[Picture]", "&C&&&B&B[Picture]"}, Case{"&&G", "&C&&&&&B&BG"}, Case{"a[&]", "&Ca[&&]"},
          Case{"r&g", "&Cr&&g"}, Case{"A&", "&CA&&"}, Case{"&B&P", "&C&&B&&P"}}) {
        // Only the centre is filled, so the expected header starts with &C and has no other
        // section.
        const std::string header =
            pageHeaderText({fixedHeaderText(""), fixedHeaderText(c.typed), fixedHeaderText("")});
        EXPECT_EQ(header, c.header) << c.typed;
        EXPECT_EQ(shownText(header), c.typed);
        EXPECT_FALSE(holdsPictureCode(header)) << header;
    }
    // Cut at the workbook's limit, the header still holds no picture code and shows the start of the text.
    const std::string codes = times("&G", 40);
    // Each "&G" grows from two characters to seven, so even one section of 40 passes the limit and
    // the cut falls among the doubled pairs and bold switches.
    const std::string cut = pageHeaderText({codes, codes, codes});
    EXPECT_LE(characters(cut), 255);
    EXPECT_FALSE(holdsPictureCode(cut)) << cut;
    // Searching backwards from position 0 can match there only, which makes this a test for a
    // common start. Two sections' worth of text is compared because the section codes themselves
    // show nothing.
    EXPECT_EQ((codes + codes).rfind(shownText(cut), 0), 0u) << cut;
}

// The ending is compared without regard to case. An .xls name gets the new ending, an .xlsx name
// stays exactly as typed, and a box with no name before the ending, another ending or no dot gives
// no file name at all.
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
