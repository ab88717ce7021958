/*
 * Picks a limited number of evenly spaced indices from a longer range.
 */
#include "display/EvenSpread.h"

#include <algorithm>

namespace varnek {

std::vector<std::size_t> spreadEvenly(std::size_t count, std::size_t most) {
    std::vector<std::size_t> chosen;
    if (count == 0 || most == 0)
        return chosen;
    const std::size_t n = std::min(count, most);
    for (std::size_t i = 0; i < n; ++i) {
        // With count 10 and most 4 this gives 0, 3, 6 and 9. A single index is handled apart
        // because n - 1 would be a zero divisor.
        const std::size_t at = n == 1 ? 0 : i * (count - 1) / (n - 1);
        if (chosen.empty() || chosen.back() != at)
            chosen.push_back(at);
    }
    return chosen;
}

} // namespace varnek
