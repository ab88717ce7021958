/*
 * Translates between the codes stored for a channel and the texts shown for them by searching the
 * choice tables of the header from front to back.
 */
#include "config/ChannelColumns.h"

#include <cctype>

namespace varnek {

std::string_view channelColumnHeader(ChannelColumn column) {
    return kChannelColumnHeaders[static_cast<std::size_t>(column)];
}

std::string channelTypeText(char code) {
    for (const auto& choice : kChannelTypeChoices)
        if (choice.code == code)
            return std::string(choice.text);
    return std::string(1, code);
}

// Full texts must match exactly and are tried first; only a lone letter is upper-cased. "x" gives
// 'X', "accel" gives 0.
char channelTypeCode(std::string_view text) {
    for (const auto& choice : kChannelTypeChoices)
        if (choice.text == text)
            return choice.code;
    if (text.size() == 1) {
        const char code = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        for (const auto& choice : kChannelTypeChoices)
            if (choice.code == code)
                return code;
    }
    return 0;
}

// The letter must be upper case: 'a' falls to the default and gets the empty list.
std::vector<std::string_view> unitChoices(char type) {
    switch (type) {
    case 'A':
        return {"g's", "m/s^2"};
    case 'V':
        return {"ips", "mmps"};
    case 'X':
    case 'Y':
    case 'Z':
        return {"mils", "microns"};
    case 'S':
        return {"deg C", "deg F", "psi", "amps", "general"};
    case 'K':
        return {"RPM"};
    case 'M':
        return {"dB"};
    default:
        return {};
    }
}

} // namespace varnek
