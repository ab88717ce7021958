#pragma once
// Building the trend of a stored selection: one point per record from its index entry and the gauge
// values of the reference tach, with the derived gap, runout and centreline values.

#include "display/TrendStore.h"
#include "model/HistoryIndex.h"

#include <span>

namespace varnek {

/// The trend point of one stored record; `refTach` (1..3) chooses the speed.
TrendPoint storedTrendPoint(const HistoryIndex& index, const GaugeValues& gauges, int refTach,
                            const DerivedValuesPlan& plan);

/// Sizes `store` for the selection and fills every point; `indexes` and `gauges` have one entry per slot.
void rebuildTrend(TrendStore& store, std::span<const HistoryIndex> indexes,
                  std::span<const GaugeValues> gauges, int refTach, const DerivedValuesPlan& plan);

} // namespace varnek
