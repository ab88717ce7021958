#pragma once
// Building the trend of a stored selection: one point per record from its index entry and the gauge
// values of the reference tach, with the derived gap, runout and centreline values.

#include "display/TrendStore.h"
#include "model/HistoryIndex.h"

#include <span>

namespace varnek {

/// The references and the configuration the derived values are computed with.
struct TrendReferences {
    const ConfigSet& refs; // gConfig with live references, else the shown record's
    const ConfigSet& view; // the shown record's configuration
    int refTach = 1;       // 1..3
    int refTachChannel = 0;
};

/// The trend point of one stored record.
TrendPoint storedTrendPoint(const HistoryIndex& index, const GaugeValues& gauges, const TrendReferences& r);

/// Sizes `store` for the selection and fills every point; `indexes` and `gauges` have one entry per slot.
void rebuildTrend(TrendStore& store, std::span<const HistoryIndex> indexes,
                  std::span<const GaugeValues> gauges, const TrendReferences& r);

} // namespace varnek
