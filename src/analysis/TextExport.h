#pragma once
// The "ASCII File" branch of the export dialog's Save: the overwrite question, the export of the chosen
// type, and opening the written file for the operator.

#include "analysis/ExportDialog.h"
#include "analysis/SteppedOperation.h"
#include "model/Clock.h"
#include "model/Station.h"
#include "model/TextViewer.h"
#include "model/UserMessages.h"

#include <filesystem>
#include <memory>
#include <string>

namespace varnek {

/// "Error:  " + reason, CR LF, "Unable to open the text file.  OR ", CR LF, "Unable to access Notepad.":
/// the message when writing a text export or opening it fails.
std::string exportFailureText(const std::string& reason);

/// Starts the text export of `type` for positions `from`..`to` (from the oldest record) into `file`.
/// When the file exists the operator is asked "The Specified file already exists" CR LF "Do you want to
/// OVERWRITE the existing file?" (title "Confirm OVERWRITE", No the default); No returns nothing. The
/// alarm-log export writes every entry; its heading shows the dates of the two records (empty when the
/// history is empty). Throws AnalysisError for a bad range or tach (nothing written).
std::unique_ptr<SteppedOperation> startTextExport(Station& st, AsciiType type, int64_t from, int64_t to,
                                                  const std::filesystem::path& file, const Clock& clock,
                                                  UserMessages& messages);

/// Opens the written file in the text viewer. When no viewer starts (a computer without a desktop file
/// opener) the file is still there: showWrittenFileElsewhere says so; returns false.
bool showTextExport(const std::filesystem::path& file, TextViewer& viewer, UserMessages& messages);

/// Tells where a file that could not be shown was written (a question, not an error) and offers to open
/// its folder; says so when the folder cannot be opened either.
void showWrittenFileElsewhere(const std::filesystem::path& file, TextViewer& viewer, UserMessages& messages);

} // namespace varnek
