#pragma once
// The rules of the batch report dialog: the copy of the settings it edits, the file box's first text,
// the checks of the plot counts as they are left, the file name check of OK and the question before an
// existing workbook is replaced.

#include "model/BatchReportState.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr const char* kBatchInvalidFileMessage =
    "Invalid File Format.\r\nYou must specify an XLS file.";
inline constexpr const char* kBatchOverwriteQuestion =
    "The Specified file already exists\r\nDo you want to OVERWRITE the existing file?";
inline constexpr const char* kBatchOverwriteTitle = "Confirm OVERWRITE";
inline constexpr const char* kBatchFileFilter = "Excel File (*.xlsx *.xls)";

enum class PlotCountBox { Rows, Columns }; // txtPPR, txtPPC

class BatchReportDialog {
public:
    /// A copy of `stored` with plot counts and orientation brought into range.
    BatchReportDialog(const BatchReportSettings& stored, const std::filesystem::path& projectBase);

    const BatchReportSettings& settings() const { return copy_; }
    /// The file box's first text: the project's folder with a closing separator (an earlier file name is
    /// not shown again).
    const std::string& startFolder() const { return folder_; }

    void setHeader(int i, std::string_view text);
    void setFooter(int i, std::string_view text);
    /// A header or footer as its box shows it (trailing blanks removed).
    std::string headerText(int i) const;
    std::string footerText(int i) const;
    void setNotes(std::string_view text) { copy_.Notes = text; }
    void setSheetName(std::string_view text) { copy_.SheetName = text; }
    void setOrientation(int option) { copy_.Orientation = static_cast<int16_t>(option == 1 ? 1 : 2); }

    /// A plot count box's text ("#").
    std::string plotCountText(PlotCountBox box) const;
    /// Leaving a plot count box: 1 to 3 (text that is no number counts as 0), rounded halves to even and
    /// stored; the message of a refused entry (nothing stored), nothing when accepted.
    std::optional<std::string> enterPlotCount(PlotCountBox box, std::string_view text);

    /// The workbook name OK would take from the file box, or nothing for a refused name.
    static std::optional<std::string> workbookName(std::string_view fileBox);
    /// OK: stores the workbook's name in the copy and returns it; nothing (the invalid-format message is
    /// kBatchInvalidFileMessage) for a refused name.
    std::optional<std::string> confirm(std::string_view fileBox);

    /// Whether writing `file` needs the operator's yes: it exists and Browse did not ask about it already.
    bool asksBeforeReplacing(const std::string& file) const;
    /// Browse asked about `file` (or chose a new one): OK does not ask again.
    void replacingAgreed(const std::string& file) { agreed_ = file; }

private:
    BatchReportSettings copy_;
    std::string folder_;
    std::string agreed_;
};

} // namespace varnek
