#include "analysis/BatchLayout.h"

#include "model/Format.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace varnek {

namespace {

constexpr double kHimetricPerInch = 2540.0;
constexpr std::size_t kPageHeaderMax = 255;
// A4 in inches, the workbook's default margins (left and right, top and bottom), and the pixels an
// inch holds where a workbook places pictures.
constexpr double kPaperShort = 210.0 / 25.4;
constexpr double kPaperLong = 297.0 / 25.4;
constexpr double kSideMargins = 2 * 0.7;
constexpr double kTopBottomMargins = 2 * 0.75;
constexpr double kPlacePixelsPerInch = 96.0;
constexpr int kNotesRows = 2;         // a free row and the notes line
constexpr int kRowsBesidePicture = 2; // the caption row and a free row
constexpr int kColumnGap = 8;         // pixels between pictures side by side
constexpr int kCharacterPixels = 7;
constexpr int kColumnPadding = 5;

bool forbiddenInSheetName(char c) {
    return c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\' ||
           static_cast<unsigned char>(c) < 32;
}

bool endsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size())
        return false;
    return std::equal(
        tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

/// The end of the UTF-8 character that starts at byte `at` of `text`.
std::size_t characterEnd(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

/// The characters of the UTF-8 character starting with `lead` as a workbook counts them: one beyond
/// the basic plane counts two, as it does in the dialog's boxes.
std::size_t characterWidth(unsigned char lead) {
    return lead >= 0xF0 ? 2 : 1;
}

/// The length of UTF-8 `text` in characters.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = characterEnd(text, at))
        count += characterWidth(static_cast<unsigned char>(text[at]));
    return count;
}

/// Cuts UTF-8 `text` to at most `size` characters without splitting one.
void cutText(std::string& text, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = characterEnd(text, at)) {
        count += characterWidth(static_cast<unsigned char>(text[at]));
        if (count > size) {
            text.resize(at);
            return;
        }
    }
}

/// A typed "&" in a page header: "&" starts a page code, doubled it is the character itself. "&G" and
/// "&[Picture]" ask for a picture, even after a doubled "&", so before a "G" or a "[" the doubled "&" is
/// followed by bold switched on and off again, which shows nothing.
std::string_view ampersand(std::string_view rest) {
    if (!rest.empty() && (rest.front() == 'G' || rest.front() == '['))
        return "&&&B&B";
    return "&&";
}

} // namespace

int plotRowsOf(const BatchReportSettings& s) {
    return s.PlotRows >= 1 && s.PlotRows <= 3 ? s.PlotRows : 1;
}

int plotColumnsOf(const BatchReportSettings& s) {
    return s.PlotColumns >= 1 && s.PlotColumns <= 3 ? s.PlotColumns : 1;
}

int orientationOf(const BatchReportSettings& s) {
    return s.Orientation == 1 ? 1 : 2;
}

int plotsPerPage(const BatchReportSettings& s) {
    return plotRowsOf(s) * plotColumnsOf(s);
}

int32_t pixelsToHimetric(int pixels, double dpi) {
    return static_cast<int32_t>(std::lround(pixels * kHimetricPerInch / dpi));
}

PagePlaces pagePlaces(const BatchReportSettings& s) {
    const bool portrait = orientationOf(s) == 1;
    const double across = (portrait ? kPaperShort : kPaperLong) - kSideMargins;
    const double down = (portrait ? kPaperLong : kPaperShort) - kTopBottomMargins;
    const auto width = static_cast<int>(across * kPlacePixelsPerInch);
    const auto height = static_cast<int>(down * kPlacePixelsPerInch);
    PagePlaces p;
    p.columnPixels = width / plotColumnsOf(s);
    p.rowsPerPlot = (height / kRowPixels - kNotesRows) / plotRowsOf(s);
    p.pictureWidth = p.columnPixels - kColumnGap;
    p.pictureHeight = (p.rowsPerPlot - kRowsBesidePicture) * kRowPixels;
    p.columnWidth = columnWidthFor(p.columnPixels);
    return p;
}

double columnWidthFor(int pixels) {
    return static_cast<double>(pixels - kColumnPadding) / kCharacterPixels;
}

double pictureScale(int widthPixels, int heightPixels, const PagePlaces& places) {
    if (widthPixels <= 0 || heightPixels <= 0)
        return 1.0;
    return std::min({1.0, static_cast<double>(places.pictureWidth) / widthPixels,
                     static_cast<double>(places.pictureHeight) / heightPixels});
}

std::string pictureCaption(double timeStamp, int milliseconds, std::optional<double> speedRpm,
                           const std::string& record) {
    std::string caption =
        formatDate(timeStamp, "dd-mmm-yyyy hh:mm:ss") + " ." + formatNumber(milliseconds, "000");
    if (speedRpm)
        caption += "   " + FormatValue(*speedRpm) + " RPM";
    return caption + "   " + record;
}

PlotPosition nextPosition(PlotPosition last, int perPage) {
    PlotPosition next{std::max(last.page, 1), last.plot + 1};
    if (next.plot > perPage) {
        next.plot = 1;
        next.page = last.page + 1;
    }
    return next;
}

Cell pasteCell(int plot, int columns, int32_t rowsPerPlot, int32_t colsPerPlot) {
    const int r = (plot - 1) / columns + 1;
    const int c = (plot - 1) % columns + 1;
    return {(r - 1) * rowsPerPlot + 1, (c - 1) * colsPerPlot + 1};
}

Cell captionCell(Cell picture, const PagePlaces& places) {
    return {picture.row + places.rowsPerPlot - kRowsBesidePicture, picture.column};
}

int notesRow(int rows, int32_t rowsPerPlot) {
    return rows * rowsPerPlot + 2;
}

std::optional<std::string> notesLine(std::string_view notes) {
    if (characterCount(notes) < 2)
        return std::nullopt;
    std::string line = "Notes:  " + std::string(notes);
    cutText(line, kCellTextMax);
    return line;
}

std::string sheetNameFor(std::string_view base, int page) {
    const std::string number = std::to_string(page);
    std::string name = base.empty() ? std::string("Sheet") : std::string(base);
    const std::string separator = base.empty() ? "" : " ";
    cutText(name, kSheetNameMax - number.size() - separator.size());
    std::replace_if(name.begin(), name.end(), forbiddenInSheetName, '_');
    if (!name.empty() && name.front() == '\'')
        name.front() = '_'; // a name may not start with an apostrophe
    return name + separator + number;
}

std::string fixedHeaderText(std::string_view text) {
    std::string fixed(text);
    cutText(fixed, kBatchHeaderWidth);
    fixed.append(kBatchHeaderWidth - characterCount(fixed), ' ');
    return fixed;
}

std::string usedHeaderText(std::string_view stored) {
    const auto end = stored.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(stored.substr(0, end + 1));
}

std::string pageHeaderText(const std::array<std::string, 3>& texts) {
    static constexpr std::array<std::string_view, 3> kSections{"&L", "&C", "&R"};
    std::string header;
    std::size_t length = 0; // in characters
    // A workbook holds at most 255 characters per header. Each piece goes in whole or not at all, so a cut
    // never splits a character or a doubled "&".
    const auto add = [&](std::string_view piece) {
        const std::size_t n = characterCount(piece);
        if (length + n > kPageHeaderMax)
            return false;
        header += piece;
        length += n;
        return true;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string used = usedHeaderText(texts[i]);
        if (used.empty())
            continue;
        if (!add(kSections[i]))
            return header;
        for (std::size_t at = 0; at < used.size();) {
            const std::size_t end = characterEnd(used, at);
            const std::string_view character(used.data() + at, end - at);
            if (!add(character == "&" ? ampersand(std::string_view(used).substr(end)) : character))
                return header;
            at = end;
        }
    }
    return header;
}

std::optional<std::string> workbookFileName(std::string_view text) {
    const auto slash = text.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
    if (endsWithNoCase(name, ".xlsx") && name.size() > 5)
        return std::string(text);
    if (endsWithNoCase(name, ".xls") && name.size() > 4)
        return std::string(text.substr(0, text.size() - 4)) + ".xlsx";
    return std::nullopt;
}

std::string batchCounterText(int page, int plot, int perPage) {
    return std::to_string(page) + ":  " + std::to_string(plot) + "/" + std::to_string(perPage);
}

} // namespace varnek
