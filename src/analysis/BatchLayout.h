#pragma once
// The arithmetic of the batch report's pages: the places of the pictures on a page, the cell each
// picture and its caption go to, the page and position counters, sheet names, page texts and the
// workbook's file name. Pure functions of the settings, so they are tested on their own.

#include "model/BatchReportState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

/// The screen the pictures are taken on: its size in pixels and its resolution in pixels per inch.
struct ScreenMetrics {
    int widthPixels = 1024;
    int heightPixels = 768;
    double dpiX = 96.0;
    double dpiY = 96.0;
};

/// PlotRows, PlotColumns and Orientation as the report reads them (out-of-range values fall back).
int plotRowsOf(const BatchReportSettings& s);
int plotColumnsOf(const BatchReportSettings& s);
int orientationOf(const BatchReportSettings& s); // 1 portrait, 2 landscape
int plotsPerPage(const BatchReportSettings& s);

/// A length in pixels in hundredths of a millimetre, at `dpi`.
int32_t pixelsToHimetric(int pixels, double dpi);

/// Where the pictures of a page go: A4 paper in the page's orientation, inside the workbook's margins,
/// cut into PlotRows x PlotColumns places above the notes line. A place is one worksheet column of its
/// own width and a run of rows of 20 pixels (15 points): the picture's rows, its caption row and a free
/// row. A picture anchored inside one column keeps its own size in any spreadsheet program, whatever
/// width that program gives a character of the column width; rows are measured in points everywhere.
struct PagePlaces {
    int columnPixels = 0;    // width of a place's worksheet column
    int32_t rowsPerPlot = 0; // worksheet rows from one plot row to the next
    int pictureWidth = 0;    // the largest picture a place shows at its own size, in pixels
    int pictureHeight = 0;
    double columnWidth = 0.0; // columnPixels in the workbook's character widths
};
inline constexpr int kRowPixels = 20;
/// The places of pages laid out by `s`.
PagePlaces pagePlaces(const BatchReportSettings& s);
/// A column `pixels` wide in character widths, as the workbook's writer counts them: seven pixels a
/// character and five of padding.
double columnWidthFor(int pixels);
/// The scale (at most 1) that keeps a picture of `widthPixels` x `heightPixels` inside its place.
double pictureScale(int widthPixels, int heightPixels, const PagePlaces& places);

/// The picture's caption: its record's time with milliseconds, the reference tach's speed (when the
/// project has a tach) and what names the record ("Record 12", "Live").
std::string pictureCaption(double timeStamp, int milliseconds, std::optional<double> speedRpm,
                           const std::string& record);

/// Page and position of a picture.
struct PlotPosition {
    int page = 0;
    int plot = 0;
    friend bool operator==(const PlotPosition&, const PlotPosition&) = default;
};
/// The position after `last` on pages of `perPage` pictures: the next place, or position 1 of a new page.
PlotPosition nextPosition(PlotPosition last, int perPage);

/// A worksheet cell, 1-based as the operator counts.
struct Cell {
    int row = 1;
    int column = 1;
    friend bool operator==(const Cell&, const Cell&) = default;
};
/// Where the picture at `plot` goes: across the columns first, then down the rows.
Cell pasteCell(int plot, int columns, int32_t rowsPerPlot, int32_t colsPerPlot);
/// The caption's cell: the row under the place's picture rows, in the picture's column.
Cell captionCell(Cell picture, const PagePlaces& places);
/// The row of the notes line: under the last row of pictures, one row left free.
int notesRow(int rows, int32_t rowsPerPlot);
// Lengths of texts are counted in characters, as the dialog's boxes and a workbook count them: a
// character beyond the basic plane counts two. A cut never splits a character.

/// The most characters a worksheet cell holds.
inline constexpr std::size_t kCellTextMax = 32767;
/// The notes line, or nothing for a note shorter than two characters; a long note is cut so that the
/// line fits its cell.
std::optional<std::string> notesLine(std::string_view notes);

/// The longest worksheet name a workbook accepts.
inline constexpr std::size_t kSheetNameMax = 31;
/// The name of page `page`: `base`, a blank and the page number, or "Sheet" and the number for an empty
/// base. Characters a worksheet name may not hold become "_"; a long base is cut so that the page number
/// stays (names of different pages never clash).
std::string sheetNameFor(std::string_view base, int page);

/// A header or footer text as stored: cut or padded with blanks to its 80 characters. Texts are UTF-8
/// (the workbook's encoding).
std::string fixedHeaderText(std::string_view text);
/// The same as the page shows it: trailing blanks removed.
std::string usedHeaderText(std::string_view stored);
/// The three texts as one page header or footer (left, centre, right); "&" written as itself, the whole
/// cut to the 255 characters a workbook keeps. The text never holds a picture code ("&G", "&[Picture]"):
/// a typed "&" before "G" or "[" is kept apart from it by page codes that show nothing.
std::string pageHeaderText(const std::array<std::string, 3>& texts);

/// The workbook's file name from the file box: a name ending in ".xlsx" as it is, one ending in ".xls"
/// ending in ".xlsx" instead (the workbook is always written in the newer format), else nothing.
std::optional<std::string> workbookFileName(std::string_view text);

/// The counter of the display: page, colon, two blanks, position, "/", pictures per page ("2:  3/4").
std::string batchCounterText(int page, int plot, int perPage);

} // namespace varnek
