/*
 * Filters two parallel vectors in place: undamaged records move down over the gaps, and both
 * vectors are then cut to the same length.
 */
#include "analysis/DamagedRecords.h"

#include "model/RecordDamage.h"

#include <algorithm>

namespace varnek {

std::vector<std::string> dropDamagedRecords(const RecordRange& range, std::vector<HistoryIndex>& indexes,
                                            std::vector<GaugeValues>& gauges) {
    std::vector<std::string> dropped;
    // Elements beyond the shorter vector have no partner; the final resize removes them without a
    // line.
    const std::size_t count = std::min(indexes.size(), gauges.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto why = recordDamage(indexes[i], gauges[i])) {
            dropped.push_back(
                damagedRecordLine("history record", range.record(static_cast<int64_t>(i) + 1), *why));
            continue;
        }
        // kept never exceeds i, so no unread element is overwritten.
        indexes[kept] = indexes[i];
        gauges[kept] = gauges[i];
        ++kept;
    }
    indexes.resize(kept);
    gauges.resize(kept);
    return dropped;
}

} // namespace varnek
