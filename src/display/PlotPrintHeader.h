#pragma once
// The header printed above a plot: what it shows and of which record, so that a page taken from the
// printer still says project, record time, speed and channels.

#include "display/PlotData.h"
#include "display/ShownRecord.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varnek {

/// The header lines: the plot's caption, "Project: " + the project base path, "Record: " + the shown
/// record's time "dd-mmm-yyyy hh:mm:ss . 000", "Speed: " + the reference speed (one decimal) + " RPM" (or "No
/// Tach"), and "Channel: " (or "Channels: ") with the number and whole name of every trace.
std::vector<std::string> plotPrintHeader(const std::filesystem::path& projectBase, const ShownRecord& shown,
                                         const PlotData& plot);

} // namespace varnek
