#pragma once
// varnek-cli severity: the severity zone and condition indicators of every bearing-housing channel of
// one stored record.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// severity BASE --record N [--group 1|2] [--support rigid|flexible]
int runSeverity(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
