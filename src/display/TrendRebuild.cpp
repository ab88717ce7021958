/*
 * Turns stored records into trend points: the measured values are copied first, then the plan
 * derives gap, runout and centreline values from them.
 */
#include "display/TrendRebuild.h"

#include <algorithm>

namespace varnek {

namespace {

void fillStoredPoint(TrendPoint& p, const HistoryIndex& index, const GaugeValues& gauges, int refTach,
                     const DerivedValuesPlan& plan) {
    p.stamp = index.TimeStamp;
    p.msec = index.Milliseconds;
    // `refTach` counts from 1 and is clamped, so 0 reads the first speed.
    p.speed = index.Speed[static_cast<std::size_t>(std::clamp(refTach, 1, kMaxTachs) - 1)];
    p.gauges = gauges;
    // Has to follow the gauge copy, since the derived values are computed from `p.gauges`.
    plan.apply(p);
}

} // namespace

TrendPoint storedTrendPoint(const HistoryIndex& index, const GaugeValues& gauges, int refTach,
                            const DerivedValuesPlan& plan) {
    TrendPoint p;
    fillStoredPoint(p, index, gauges, refTach, plan);
    return p;
}

void rebuildTrend(TrendStore& store, std::span<const HistoryIndex> indexes,
                  std::span<const GaugeValues> gauges, int refTach, const DerivedValuesPlan& plan) {
    // The shorter span sets the count, so neither is read past its end.
    const auto count = static_cast<int32_t>(std::min(indexes.size(), gauges.size()));
    store.fillSelection(count, [&](int32_t k, TrendPoint& p) {
        const auto i = static_cast<std::size_t>(k - 1);
        fillStoredPoint(p, indexes[i], gauges[i], refTach, plan);
    });
}

} // namespace varnek
