#pragma once
// varnek-cli list and plot with --plot waterfall: the waterfall of a range of stored records (one row
// per record, the newest record of the range as the current spectrum), as its list file or picture.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// Whether the arguments hold "--plot waterfall".
bool asksForWaterfall(const std::vector<std::string>& args);

/// list BASE --plot waterfall [--from S --to E] --channel C [--tach T] [--unit hz|kcpm|order] OUT
int runWaterfallList(const std::vector<std::string>& args, std::ostream& out);

/// plot BASE --plot waterfall [--from S --to E] --channel C [...] --png OUT [--size WxH]
int runWaterfallPicture(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
