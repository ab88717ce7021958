#include "display/TrendView.h"

#include <algorithm>

namespace varnek {

int TrendView::placeOf(const std::vector<int32_t>& order, int32_t point) {
    const auto it = std::find(order.begin(), order.end(), point);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

} // namespace varnek
