#pragma once
// The analysis subcommands of varnek-cli: text exports, the configuration report, project copies and
// statistics, on the same code as the export dialog and the statistics window. Record positions count
// from the oldest record (1 = oldest), as the dialog's record fields do; without them the whole history
// is taken. Each returns the process exit status.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace varnek::cli {

struct RecordSpan {
    std::optional<long> from; // both or neither
    std::optional<long> to;
    std::optional<int> tach;
};

/// `kind` is "gauge", "stats" or "alarms". An existing OUT is not replaced (nobody is there to say
/// yes): nothing is written and the status is 2.
int runExport(const std::string& kind, const std::filesystem::path& projectBase, const RecordSpan& span,
              const std::filesystem::path& file, std::ostream& out);
/// Writes BASE.cfg, replacing an earlier report.
int runConfigReport(const std::filesystem::path& projectBase, std::ostream& out);
/// Copies every file of the project to the project base `destination` (an existing project there is not
/// replaced).
int runCopyEntire(const std::filesystem::path& projectBase, const std::filesystem::path& destination,
                  std::ostream& out);
/// Makes a new project at `destination` from a range of records.
int runCopyPartial(const std::filesystem::path& projectBase, const std::filesystem::path& destination,
                   const RecordSpan& span, std::ostream& out);
/// Prints the statistical report's grid, tab-separated: the header row and one row per channel and bin.
int runStats(const std::filesystem::path& projectBase, const RecordSpan& span, std::ostream& out);

/// What the statistical report's limit generation would give over a range, never stored: the bins
/// `bins` ticked (Overall alone when empty), alert and danger limits at `alert` and `danger` deviations
/// (corrected as the dialog corrects them). Prints what would change, then per ticked bin of a used
/// channel: channel, band name, LO-LO, LO, HI, HI-HI, or why the bin would have no limits.
struct LimitChoices {
    std::vector<int> bins;
    int alert = 2;
    int danger = 4;
};
int runLimits(const std::filesystem::path& projectBase, const RecordSpan& span, const LimitChoices& choices,
              std::ostream& out);

} // namespace varnek::cli
