#include "display/TrendRebuild.h"

#include <algorithm>

namespace varnek {

TrendPoint storedTrendPoint(const HistoryIndex& index, const GaugeValues& gauges, const TrendReferences& r) {
    TrendPoint p;
    p.stamp = index.TimeStamp;
    p.msec = index.Milliseconds;
    p.speed = index.Speed[static_cast<std::size_t>(std::clamp(r.refTach, 1, kMaxTachs) - 1)];
    p.gauges = gauges;
    computeDerivedValues(p, r.refs, r.view, r.refTachChannel);
    return p;
}

void rebuildTrend(TrendStore& store, std::span<const HistoryIndex> indexes,
                  std::span<const GaugeValues> gauges, const TrendReferences& r) {
    const auto count = static_cast<int32_t>(std::min(indexes.size(), gauges.size()));
    store.sizeForSelection(count);
    for (int32_t k = 1; k <= count; ++k)
        store.setPoint(k, storedTrendPoint(indexes[static_cast<std::size_t>(k - 1)],
                                           gauges[static_cast<std::size_t>(k - 1)], r));
    store.rebuilt();
}

} // namespace varnek
