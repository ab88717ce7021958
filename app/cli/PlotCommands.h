#pragma once
// varnek-cli list and plot: the plot list file and the picture of a plot window showing one stored
// record, on the same code as the display's windows. Each returns the process exit status.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// list BASE --plot spectrum|time --record N --channel C [...] [--tach T] [--unit hz|kcpm|order]
///      [--revs full|1|2|5|10] [--filter K] OUT
int runPlotList(const std::vector<std::string>& args, std::ostream& out);

/// plot BASE --plot spectrum|time --record N --channel C [...] --png OUT [--size WxH] (and the options
/// of list). Needs the window library; without it the command says so.
int runPlotPicture(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
