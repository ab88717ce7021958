#pragma once
// varnek-cli list and plot for the orbit of a stored record and for the trend plots (shaft centreline,
// polar, Bode, strip chart) of a range of stored records, on the same code as the display's windows.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// Whether the arguments ask for one of these kinds (--plot orbit|centreline|polar|bode|strip).
bool asksForTrendPlot(const std::vector<std::string>& args);

/// list BASE --plot bode|polar|strip|centreline [--from S --to E] --channel C [...] [--tach T] [--runout]
///      [--bin B ...] OUT
/// list BASE --plot orbit --record N --channel X --channel Y [--revs N] [--filter K] [--runout] OUT
int runTrendPlotList(const std::vector<std::string>& args, std::ostream& out);

/// plot BASE --plot orbit|centreline|polar|bode|strip ... --png OUT [--size WxH]
int runTrendPlotPicture(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
