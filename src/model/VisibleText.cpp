/*
 * Walks the text byte by byte and decides for each position whether to copy or escape it. Bytes
 * below 0x80 are judged directly; others are first decoded as a UTF-8 sequence, which is then
 * copied whole, escaped as a code point, or, if malformed, escaped one byte at a time.
 */
#include "model/VisibleText.h"

#include <cstdint>
#include <cstdio>

namespace varnek {

namespace {

std::string hexEscape(const char* prefix, unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, digits, value);
    return buffer;
}

/// Length of the well-formed UTF-8 sequence at `text[i]` and its code point; 0 when it is not one.
std::size_t utf8Sequence(std::string_view text, std::size_t i, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t lowest = 0;
    // C0 and C1 could only start overlong forms of ASCII, and leads above F4 exceed U+10FFFF, so
    // neither is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, codePoint = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, codePoint = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, codePoint = lead & 0x07u, lowest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before its missing bytes are read.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        // Each continuation byte adds six bits: E2 80 A8 gives 0x2, 0x80, then 0x2028.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // Rejects overlong forms such as E0 80 80, which decodes to 0, below the 0x800 that three
    // bytes require.
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

bool hiddenCharacter(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string visibleText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += hexEscape("\\x", byte, 2);
            ++i;
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
        } else {
            char32_t codePoint = 0;
            const std::size_t length = utf8Sequence(text, i, codePoint);
            if (length == 0) {
                out += hexEscape("\\x", byte, 2);
                // Advances by a single byte, so a valid character right after a broken lead is
                // still recognised.
                ++i;
            } else if (hiddenCharacter(codePoint)) {
                // Four digits suffice, as the highest hidden character is U+2069.
                out += hexEscape("\\u", static_cast<unsigned>(codePoint), 4);
                i += length;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    return out;
}

} // namespace varnek
