#pragma once
// What the trend-drawn plots read from the display: the trend store, the current point (gSelCurrent)
// and the present time.

#include "display/TrendStore.h"

#include <cstdint>
#include <vector>

namespace varnek {

struct TrendView {
    const TrendStore& store;
    int32_t current = 0; // gSelCurrent: the shown slot, or the last live point written
    double now = 0.0;    // present local time (days), for the live strip chart and the list file

    /// Point numbers oldest first, and the place of the current point among them (-1 when absent).
    std::vector<int32_t> order() const { return store.order(); }
    static int placeOf(const std::vector<int32_t>& order, int32_t point);
    /// The trend point drawn at `place` (a cursor's point index): found through the order, since a
    /// wrapped live ring does not start at point 1; 0 when the place is not drawn.
    static int32_t pointAt(const std::vector<int32_t>& order, int place);
};

} // namespace varnek
