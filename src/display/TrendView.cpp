/*
 * Maps point numbers to places in the drawing order and back: in 3, 4, 1, 2, point 1 has place 2.
 */
#include "display/TrendView.h"

#include <algorithm>

namespace varnek {

int TrendView::placeOf(const std::vector<int32_t>& order, int32_t point) {
    const auto it = std::find(order.begin(), order.end(), point);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

int32_t TrendView::pointAt(const std::vector<int32_t>& order, int place) {
    // 0 can mean none because point numbers start at 1.
    return place >= 0 && static_cast<std::size_t>(place) < order.size()
               ? order[static_cast<std::size_t>(place)]
               : 0;
}

} // namespace varnek
