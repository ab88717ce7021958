/*
 * Finds where the number at the front of a typed text ends, then lets strtod convert just that
 * piece, so words such as "inf" that strtod accepts by itself never reach it.
 */
#include "analysis/NumberEntry.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace varnek {

namespace {

bool isDigit(char c) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char can
    // hold.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::size_t skipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

} // namespace

std::optional<double> leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const std::size_t wholeStart = i;
    i = skipDigits(text, i);
    bool digits = i > wholeStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        i = skipDigits(text, i);
        digits = digits || i > fractionStart;
    }
    // "5." and ".5" both pass; a lone sign or point does not.
    if (!digits)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        const std::size_t exponentEnd = skipDigits(text, e);
        // The exponent counts only when digits follow, so "12e+" gives 12.
        if (exponentEnd > e)
            i = exponentEnd;
    }
    const double value = std::strtod(std::string(text.substr(begin, i - begin)).c_str(), nullptr);
    // An overflowing entry such as "1e999" converts to infinity and is treated as no number.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace varnek
