/*
 * Finds a record's place in the age order, widens it to a clipped range and reads that range into
 * the station's selection, which is written only after the last read, so that a read that throws
 * leaves the old selection whole.
 */
#include "display/AlarmSelection.h"

#include <algorithm>

namespace varnek {

int32_t selectAroundAlarm(Station& st, const HistoryFifo& history, int32_t record) {
    const std::vector<int32_t> order = history.recordsInAgeOrder();
    const auto found = std::find(order.begin(), order.end(), record);
    if (found == order.end())
        return 0;
    const auto position = static_cast<int64_t>(found - order.begin());
    const int64_t before = std::max<int64_t>(0, st.displayPrefs.PreAlarmRecords);
    const int64_t after = std::max<int64_t>(0, st.displayPrefs.PostAlarmRecords);
    const int64_t first = std::max<int64_t>(0, position - before);
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(order.size()) - 1, position + after);
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires; a tach count of 0
    // gives tach 1.
    const int tach = std::clamp<int>(st.gRefTach, 1, std::max<int>(1, st.gTachCount));
    std::vector<HistoryIndex> index;
    std::vector<GaugeValues> gauges;
    for (int64_t p = first; p <= last; ++p) {
        const int32_t n = order[static_cast<std::size_t>(p)];
        index.push_back(history.ReadIndex(n));
        gauges.push_back(history.ReadGaugeValues(n, tach));
    }
    st.gSelIndex = std::move(index);
    st.gSelGauges = std::move(gauges);
    st.gSelCount = static_cast<int32_t>(st.gSelIndex.size());
    // Slots count from 1, which leaves 0 for "not found": position 10 with 3 records before it
    // gives first = 7 and slot 4.
    st.gSelCurrent = static_cast<int32_t>(position - first + 1);
    st.gDataSource = kDataSourceAlarmFile;
    return st.gSelCurrent;
}

} // namespace varnek
