/*
 * Adds the characters of the band names to the fixed size.
 */
#include "model/LimitTable.h"

namespace varnek {

std::size_t LimitTable::storedSize() const {
    std::size_t n = kFixedStoredSize;
    for (const auto& s : BandName)
        n += s.size();
    return n;
}

} // namespace varnek
