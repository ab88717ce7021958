#pragma once
// Reading a written workbook back: an .xlsx file is a zip of XML parts; the system's unzip takes one
// part out. Tests check sheets, page set-up and picture anchors in that XML.

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace varnek::test {

/// The text of `part` (e.g. "xl/workbook.xml") of the workbook `file`; empty when it has no such part.
std::string xlsxPart(const std::filesystem::path& file, const std::string& part);

/// The worksheet names in workbook order.
std::vector<std::string> xlsxSheetNames(const std::filesystem::path& file);

/// The top-left cells (1-based row, column) of the pictures of drawing `n` (sheet n's pictures).
std::vector<std::pair<int, int>> xlsxPictureAnchors(const std::filesystem::path& file, int n);

/// Where a picture is anchored: 0-based columns and rows as the drawing part holds them, offsets in EMU
/// (914400 to the inch, 9525 to a pixel at 96 to the inch).
struct PictureAnchor {
    int fromColumn = 0;
    long fromColumnOffset = 0;
    int fromRow = 0;
    long fromRowOffset = 0;
    int toColumn = 0;
    long toColumnOffset = 0;
    int toRow = 0;
    long toRowOffset = 0;
};
/// The anchors of the pictures of drawing `n`, in the drawing's order.
std::vector<PictureAnchor> xlsxPictureExtents(const std::filesystem::path& file, int n);

/// How many times `needle` occurs in `text`.
int occurrences(const std::string& text, const std::string& needle);

} // namespace varnek::test
