#pragma once
// The text of `varnek-cli info`.

#include "model/Station.h"

#include <iosfwd>

namespace varnek::cli {

void printHeader(const Station& st, std::ostream& out);
void printConfiguration(const Station& st, std::ostream& out);
void printHistoryState(const Station& st, std::ostream& out);
void printAlarmLogState(const Station& st, std::ostream& out);

} // namespace varnek::cli
