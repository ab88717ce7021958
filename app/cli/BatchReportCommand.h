#pragma once
// varnek-cli report batch: the windows of a plot set drawn for each record of a range, one picture per
// record, laid out page by page in a workbook as the display's batch report does.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// report batch BASE --plot-set K --from S --to E [--rows R --columns C --landscape] OUT.xlsx
/// (the words after "report batch"). Returns the process exit status.
int runBatchReport(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
