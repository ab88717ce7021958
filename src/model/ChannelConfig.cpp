/*
 * Works out a channel configuration's stored length and normalises its type letters.
 */
#include "model/ChannelConfig.h"

#include <cctype>

namespace varnek {

std::size_t ChannelConfig::storedSize() const {
    // The fixed part already includes each text's two-byte count, so only the characters are
    // added.
    std::size_t n = kFixedStoredSize;
    for (int c = 0; c < kChannelSlots; ++c)
        n += ChannelType[c].size() + ChannelName[c].size() + Units[c].size();
    return n;
}

char ChannelConfig::type(int c) const {
    if (c < 0 || c >= kChannelSlots || ChannelType[c].empty())
        return 'U';
    // The unsigned char cast keeps toupper defined for negative chars.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(ChannelType[c][0])));
}

} // namespace varnek
