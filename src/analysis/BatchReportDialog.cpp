/*
 * Edits a private copy of the batch report settings, so the stored ones stay as they are while the
 * dialog is open. The constructor brings the copy into range, the setters and enterPlotCount()
 * change it, and confirm() adds the workbook's name; the caller reads the result through
 * settings(). Headers and footers are held at their fixed width and trimmed only for display.
 */
#include "analysis/BatchReportDialog.h"

#include "analysis/BatchLayout.h"
#include "model/NumberEntry.h"

#include <cmath>

namespace varnek {

BatchReportDialog::BatchReportDialog(const BatchReportSettings& stored,
                                     const std::filesystem::path& projectBase)
    : copy_(stored) {
    copy_.PlotRows = static_cast<int16_t>(plotRowsOf(stored));
    copy_.PlotColumns = static_cast<int16_t>(plotColumnsOf(stored));
    copy_.Orientation = static_cast<int16_t>(orientationOf(stored));
    for (std::size_t i = 0; i < 3; ++i) {
        copy_.Header[i] = fixedHeaderText(copy_.Header[i]);
        copy_.Footer[i] = fixedHeaderText(copy_.Footer[i]);
    }
    // An empty folder stays empty, since a lone separator would point to the root.
    const std::string folder = projectBase.parent_path().string();
    folder_ =
        folder.empty() ? std::string() : folder + std::string(1, std::filesystem::path::preferred_separator);
}

// `i` must be 0 to 2, as it indexes the array directly.
void BatchReportDialog::setHeader(int i, std::string_view text) {
    copy_.Header[static_cast<std::size_t>(i)] = fixedHeaderText(text);
}

void BatchReportDialog::setFooter(int i, std::string_view text) {
    copy_.Footer[static_cast<std::size_t>(i)] = fixedHeaderText(text);
}

std::string BatchReportDialog::headerText(int i) const {
    return usedHeaderText(copy_.Header[static_cast<std::size_t>(i)]);
}

std::string BatchReportDialog::footerText(int i) const {
    return usedHeaderText(copy_.Footer[static_cast<std::size_t>(i)]);
}

std::string BatchReportDialog::plotCountText(PlotCountBox box) const {
    return std::to_string(box == PlotCountBox::Rows ? copy_.PlotRows : copy_.PlotColumns);
}

std::optional<std::string> BatchReportDialog::enterPlotCount(PlotCountBox box, std::string_view text) {
    // The range is tested before rounding, so 3.4 is refused although it would round to 3, while
    // 2.5 is accepted and stored as 2.
    const double value = parseNumber(text).value_or(0.0);
    if (value < 1.0 || value > 3.0)
        return box == PlotCountBox::Rows ? "Invalid Value Entered.\r\n(1 < Rows < 3)"
                                         : "Invalid Value Entered.\r\n(1 < Columns < 3)";
    const auto whole = static_cast<int16_t>(std::nearbyint(value)); // halves to the even one
    (box == PlotCountBox::Rows ? copy_.PlotRows : copy_.PlotColumns) = whole;
    return std::nullopt;
}

std::optional<std::string> BatchReportDialog::workbookName(std::string_view fileBox) {
    return workbookFileName(fileBox);
}

std::optional<std::string> BatchReportDialog::confirm(std::string_view fileBox) {
    auto name = workbookName(fileBox);
    // A refused name leaves the copy's earlier FileName in place.
    if (name)
        copy_.FileName = *name;
    return name;
}

// The names are compared as text, so another spelling of the agreed path asks again. With the
// error code, a failed check does not throw but counts as no existing file.
bool BatchReportDialog::asksBeforeReplacing(const std::string& file) const {
    std::error_code ec;
    return file != agreed_ && std::filesystem::exists(file, ec);
}

} // namespace varnek
