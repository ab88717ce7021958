#pragma once
// The subcommands of varnek-cli. Each returns the process exit status: 0 done, 2 a missing or damaged
// project or bad arguments.

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace varnek::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 2;

/// Creates a project from the station's template.
int runNew(const std::filesystem::path& projectBase, std::ostream& out);
/// Prints the header, the configuration in force, the history and the alarm log of a project; without
/// a base, of the station's boot project (the template, created when missing).
int runInfo(const std::optional<std::filesystem::path>& projectBase, std::ostream& out);
/// Prints the alarm log newest first, as the viewer lists it.
int runAlarms(const std::filesystem::path& projectBase, std::ostream& out);
/// Prints one line per history record, oldest first; `from` and `to` count positions from the oldest
/// record (1 = oldest).
int runRecords(const std::filesystem::path& projectBase, std::optional<long> from, std::optional<long> to,
               std::ostream& out);

/// Rebuilds the header's history pointer from the records' time stamps when it differs from them,
/// keeping a copy of the old header beside it; prints what was done.
int runRepair(const std::filesystem::path& projectBase, std::ostream& out);

} // namespace varnek::cli
