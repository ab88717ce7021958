#pragma once
// The arithmetic of the batch report's pages: how many worksheet rows and columns one picture spans,
// the cell each picture goes to, the page and position counters, sheet names, page texts and the
// workbook's file name. Pure functions of the settings and the screen, so they are tested on their own.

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

/// Height and width of a worksheet's first cell: points and character widths.
struct CellMetrics {
    double rowHeightPoints = 15.0;
    double columnWidthChars = 8.43;
};

/// PlotRows, PlotColumns and Orientation as the report reads them (out-of-range values fall back).
int plotRowsOf(const BatchReportSettings& s);
int plotColumnsOf(const BatchReportSettings& s);
int orientationOf(const BatchReportSettings& s); // 1 portrait, 2 landscape
int plotsPerPage(const BatchReportSettings& s);

/// A length in pixels in hundredths of a millimetre, at `dpi`.
int32_t pixelsToHimetric(int pixels, double dpi);

/// Worksheet rows spanned by a picture `captureHeight` hundredths of a millimetre high (1..90, else 45).
int32_t rowsPerPlot(int32_t captureHeight, const CellMetrics& cell, const ScreenMetrics& screen);
/// Worksheet columns spanned by a picture `captureWidth` wide (1..32, else 16).
int32_t colsPerPlot(int32_t captureWidth, const CellMetrics& cell, const ScreenMetrics& screen);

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
/// The scale (at most 1) that keeps a picture of `widthPixels` x `heightPixels` inside the rows and
/// columns it spans, so that neighbours never overlap (default cells: 20 x 64 pixels).
double pictureScale(int widthPixels, int heightPixels, int32_t rowsPerPlot, int32_t colsPerPlot);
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
