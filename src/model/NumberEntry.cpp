/*
 * Turns typed text into finite doubles and formats numbers back without a leading space.
 * parseNumber accepts a text only when the whole of it is a number, after withoutSeparators has
 * dropped the thousands commas if asked to; parseSingle adds the float range check on top.
 * leadingNumber instead takes the number at the start and ignores the rest. Text that gives no
 * number comes back as an empty optional, not as an exception.
 */
#include "model/NumberEntry.h"

#include "model/Format.h"
#include "model/TextHelpers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace varnek {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// Removes the thousands separators of the integer part; nothing when they do not separate groups of
// three digits ("1,000" and "12,345,678.5" are numbers, "1,00" and ",100" are not).
std::optional<std::string> withoutSeparators(std::string_view text) {
    std::size_t start = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        start = 1;
    std::size_t end = start;
    while (end < text.size() && (isDigit(text[end]) || text[end] == ','))
        ++end;
    const std::string_view integer = text.substr(start, end - start);
    if (integer.find(',') == std::string_view::npos)
        return std::string(text);

    std::string digits;
    std::size_t group = 0;
    bool firstGroup = true;
    for (char c : integer) {
        if (c == ',') {
            // A comma closes a group: the first may hold one to three digits, later ones exactly
            // three. 12,345,678 passes, while 1234,567 fails at its comma with a group of 4.
            if (group == 0 || group > 3 || (!firstGroup && group != 3))
                return std::nullopt;
            firstGroup = false;
            group = 0;
        } else {
            digits.push_back(c);
            ++group;
        }
    }
    // The last group has no comma after it, so it is checked here; 1,00 ends with 2 digits and is
    // refused.
    if (group != 3)
        return std::nullopt;
    return std::string(text.substr(0, start)) + digits + std::string(text.substr(end));
}

std::string withoutLeadingSpace(std::string text) {
    if (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    return text;
}

} // namespace

std::optional<double> parseNumber(std::string_view text, Grouping grouping) {
    text = trim(text);
    std::string plain(text);
    if (grouping == Grouping::Thousands) {
        auto stripped = withoutSeparators(text);
        if (!stripped)
            return std::nullopt;
        plain = *stripped;
    }
    std::string_view digits = plain;
    bool negative = false;
    // from_chars takes no plus sign, so the sign is removed here and applied at the end. A second
    // sign, as in +-5, then fails the first-character test below.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars also reads "inf" and "nan"; a field value must start with a digit or the point.
    if (digits.empty() || !(isDigit(digits.front()) || digits.front() == '.'))
        return std::nullopt;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses trailing text such as 12x, and ec covers values outside the double
    // range such as 1e400.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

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
    if (!digits)
        return std::nullopt;
    // An exponent counts only if a digit follows it: 5e3 gives 5000, but in 5em the scan stays
    // before the e and gives 5.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        const std::size_t exponentEnd = skipDigits(text, e);
        if (exponentEnd > e)
            i = exponentEnd;
    }
    // Only the scanned characters are copied: strtod needs a terminated string and would read 0x10
    // as hexadecimal, where the scan stops at the x and gives 0.
    const double value = std::strtod(std::string(text.substr(begin, i - begin)).c_str(), nullptr);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

bool fitsSingle(double x) {
    // NaN and infinity fail this comparison too, so neither fits.
    return std::fabs(x) <= static_cast<double>(std::numeric_limits<float>::max());
}

std::optional<double> parseSingle(std::string_view text, Grouping grouping) {
    const auto value = parseNumber(text, grouping);
    if (value && !fitsSingle(*value))
        return std::nullopt;
    return value;
}

double roundWhole(double x) {
    return std::round(x);
}

std::string plainNumber(float x) {
    return withoutLeadingSpace(NumberText(x));
}

std::string plainNumber(double x) {
    return withoutLeadingSpace(NumberText(x));
}

} // namespace varnek
