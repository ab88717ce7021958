#pragma once
// The trend list: the numbers behind a Bode, polar or strip-chart plot, or an orbit showing the shaft
// centreline, one row per trend point oldest first, as text with CR LF line ends.

#include "display/PlotWindow.h"
#include "display/PointListFile.h"
#include "display/ShownRecord.h"
#include "display/TrendView.h"

#include <filesystem>
#include <string>

namespace varnek {

/// Whether the window's list file is the trend list (Bode, polar, strip chart, orbit mode 2) rather
/// than the point list of the shown record.
bool writesTrendList(const PlotWindow& window);

/// Text of the trend list. `binNames` names the bands of the first trace's channel; the file is dated
/// with the trend's present time.
std::string trendListText(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                          const BinNames& binNames, const std::filesystem::path& projectBase);

} // namespace varnek
