#pragma once
// varnek-cli plotsets and baseline: what a project's saved screens and its baseline record hold. Each
// returns the process exit status.

#include <filesystem>
#include <iosfwd>

namespace varnek::cli {

/// plotsets BASE: each of the five plot sets with its windows (kind, channels, unit, scale, options,
/// geometry in twips), marked when it was never saved or is damaged.
int runPlotSets(const std::filesystem::path& base, std::ostream& out);

/// baseline BASE: the stored baseline record's time, speeds and configuration summary.
int runBaseline(const std::filesystem::path& base, std::ostream& out);

} // namespace varnek::cli
