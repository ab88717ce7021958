/*
 * Starts a text export of the chosen type and afterwards shows the written file to the operator.
 * Starting only builds the operation; the caller steps it to its end. If no viewer opens the file,
 * the operator is told where it is and offered its folder.
 */
#include "analysis/TextExport.h"

#include "analysis/AlarmLogExport.h"
#include "analysis/ExportSpan.h"
#include "analysis/GaugeExport.h"
#include "analysis/StatisticsExport.h"

namespace varnek {

std::string exportFailureText(const std::string& reason) {
    return "Error:  " + reason + kNewLine + "Unable to open the text file.  OR " + kNewLine +
           "Unable to access Notepad.";
}

std::unique_ptr<SteppedOperation> startTextExport(Station& st, AsciiType type, int64_t from, int64_t to,
                                                  const std::filesystem::path& file, const Clock& clock,
                                                  UserMessages& messages) {
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as not existing, so no
    // question is asked and any trouble surfaces when the export opens its output.
    if (std::filesystem::exists(file, ec) &&
        !messages.question(std::string("The Specified file already exists") + kNewLine +
                               "Do you want to OVERWRITE the existing file?",
                           "Confirm OVERWRITE", false))
        return nullptr;
    switch (type) {
    case AsciiType::Gauge:
        return std::make_unique<ExportGaugeData>(st, from, to, file);
    case AsciiType::Statistics:
        return std::make_unique<ExportStatistics>(st, from, to, file, clock);
    case AsciiType::AlarmLog:
        // The alarm log leaves the switch because its heading dates must be worked out first.
        break;
    }
    std::string fromDate, toDate;
    // The span is resolved only when the history holds a record; otherwise both dates stay empty
    // and from and to are not checked.
    if (st.header.FifoPointer >= 1) {
        const HistoryFileReader files(st.gProjectBase);
        const ExportSpan span = exportSpan(st, files, from, to);
        fromDate = span.fromDate;
        toDate = span.toDate;
    }
    return std::make_unique<ExportAlarmLog>(st, fromDate, toDate, file);
}

// False means only that no viewer started; by then the operator has already been told, so the
// caller need not report it again.
bool showTextExport(const std::filesystem::path& file, TextViewer& viewer, UserMessages& messages) {
    if (viewer.open(file))
        return true;
    showWrittenFileElsewhere(file, viewer, messages);
    return false;
}

void showWrittenFileElsewhere(const std::filesystem::path& file, TextViewer& viewer, UserMessages& messages) {
    const std::filesystem::path folder = file.parent_path();
    // The last argument makes Yes the default here, unlike the overwrite question, where a
    // careless Enter must not replace a file.
    if (!messages.question("The file was written to" + std::string(kNewLine) + file.string() + kNewLine +
                               "No program to show it could be started here." + kNewLine + kNewLine +
                               "Open the folder that holds it?",
                           "File Written", true))
        return;
    if (!viewer.openFolder(folder))
        messages.information("The folder " + folder.string() + " could not be opened either.",
                             "File Written");
}

} // namespace varnek
