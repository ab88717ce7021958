#pragma once
// Records of a range read into a selection whose index or gauge values cannot be right are left out of
// it: readers that walk a range skip them and say how many they skipped.

#include "analysis/RecordRange.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"

#include <string>
#include <vector>

namespace varnek {

/// Removes from `indexes` and `gauges` (one element per record of `range`, in range order) every record
/// with recordDamage, keeping the order of the others. Returns one "Damaged history record N (why)"
/// line per record removed.
std::vector<std::string> dropDamagedRecords(const RecordRange& range, std::vector<HistoryIndex>& indexes,
                                            std::vector<GaugeValues>& gauges);

} // namespace varnek
