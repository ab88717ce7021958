#include "model/Format.h"

#include "model/DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace varnek {

namespace {

// A non-negative decimal number: the integer `digits` times 10^exponent. Zero has no digits.
struct Decimal {
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    // Power of ten of the leading digit.
    int leadingPower() const { return exponent + static_cast<int>(digits.size()) - 1; }
};

void normalise(Decimal& d) {
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d = {};
        return;
    }
    d.digits.erase(0, first);
    const auto last = d.digits.find_last_not_of('0');
    d.exponent += static_cast<int>(d.digits.size() - 1 - last);
    d.digits.resize(last + 1);
}

// |x| to 15 significant digits, the precision a Double reliably carries. Rounding works on this text so
// that a value such as 9.9995 rounds the way it reads rather than the way its binary form lies.
Decimal decimalOf(double x) {
    std::array<char, 48> buf{};
    std::snprintf(buf.data(), buf.size(), "%.14e", std::fabs(x)); // d.dddddddddddddde+XX
    Decimal d;
    d.digits.push_back(buf[0]);
    d.digits.append(buf.data() + 2, 14);
    d.exponent = std::atoi(buf.data() + 17) - 14;
    normalise(d);
    return d;
}

// Adds one to a digit string, growing it on a carry out of the leading digit.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Rounds half away from zero so that no digit remains below 10^minExponent.
void roundTo(Decimal& d, int minExponent) {
    if (d.isZero() || d.exponent >= minExponent)
        return;
    const auto drop = static_cast<std::size_t>(minExponent - d.exponent);
    if (drop > d.digits.size()) {
        d = {};
        return;
    }
    const bool up = d.digits[d.digits.size() - drop] >= '5';
    d.digits.resize(d.digits.size() - drop);
    d.exponent = minExponent;
    if (up)
        increment(d.digits);
    normalise(d);
}

// Digits before the decimal point, empty for a value below one.
std::string integerDigits(const Decimal& d) {
    if (d.isZero() || d.leadingPower() < 0)
        return {};
    if (d.exponent >= 0)
        return d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
    return d.digits.substr(0, static_cast<std::size_t>(d.leadingPower() + 1));
}

// The first `count` digits after the decimal point.
std::string fractionDigits(const Decimal& d, int count) {
    std::string out(static_cast<std::size_t>(count), '0');
    for (std::size_t i = 0; i < d.digits.size(); ++i) {
        const int power = d.exponent + static_cast<int>(d.digits.size() - 1 - i);
        if (power < 0 && -power <= count)
            out[static_cast<std::size_t>(-power - 1)] = d.digits[i];
    }
    return out;
}

bool isPlaceholder(char c) {
    return c == '0' || c == '#';
}

bool isExponentAt(std::string_view p, std::size_t i) {
    return (p[i] == 'E' || p[i] == 'e') && i + 1 < p.size() && (p[i + 1] == '+' || p[i + 1] == '-');
}

// What a numeric pattern asks for. Positions index into the pattern text.
struct NumberPattern {
    static constexpr std::size_t none = std::string_view::npos;
    std::size_t point = none;      // the decimal point
    std::size_t exponentAt = none; // the 'E' or 'e' of an exponent
    int integerPlaces = 0;
    int integerZeros = 0; // integer digits always shown: placeholders from the first '0' to the point
    int fractionPlaces = 0;
    int exponentZeros = 0;
    bool grouping = false;
    std::vector<bool> fractionOptional; // per fraction placeholder: '#' (dropped when a trailing zero)
};

NumberPattern parsePattern(std::string_view p) {
    NumberPattern np;
    int firstIntegerZero = -1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (isExponentAt(p, i)) {
            np.exponentAt = i;
            for (std::size_t j = i + 2; j < p.size() && isPlaceholder(p[j]); ++j)
                if (p[j] == '0')
                    ++np.exponentZeros;
            break;
        }
        if (c == '.' && np.point == NumberPattern::none) {
            np.point = i;
        } else if (isPlaceholder(c)) {
            if (np.point == NumberPattern::none) {
                if (c == '0' && firstIntegerZero < 0)
                    firstIntegerZero = np.integerPlaces;
                ++np.integerPlaces;
            } else {
                ++np.fractionPlaces;
                np.fractionOptional.push_back(c == '#');
            }
        } else if (c == ',' && np.point == NumberPattern::none) {
            np.grouping = true;
        }
    }
    if (firstIntegerZero >= 0)
        np.integerZeros = np.integerPlaces - firstIntegerZero;
    return np;
}

// Writes the mantissa digits into the pattern's places and copies its literal characters.
class PatternWriter {
public:
    PatternWriter(std::string_view pattern, const NumberPattern& np, std::string integer,
                  std::string fraction)
        : pattern_(pattern), np_(np), integer_(std::move(integer)), fraction_(std::move(fraction)) {
        if (static_cast<int>(integer_.size()) < np_.integerZeros)
            integer_.insert(0, static_cast<std::size_t>(np_.integerZeros) - integer_.size(), '0');
        // Trailing '#' places after the point show nothing for a zero digit.
        shownFraction_ = np_.fractionPlaces;
        while (shownFraction_ > 0 && np_.fractionOptional[static_cast<std::size_t>(shownFraction_ - 1)] &&
               fraction_[static_cast<std::size_t>(shownFraction_ - 1)] == '0')
            --shownFraction_;
    }

    // Writes the pattern up to (not including) `end`.
    std::string write(std::size_t end) {
        std::string out;
        int integerPlace = 0;
        int fractionPlace = 0;
        for (std::size_t i = 0; i < end; ++i) {
            const char c = pattern_[i];
            const bool beforePoint = np_.point == NumberPattern::none || i < np_.point;
            if (i == np_.point) {
                out += '.';
            } else if (isPlaceholder(c) && beforePoint) {
                writeIntegerPlace(out, integerPlace++);
            } else if (isPlaceholder(c)) {
                if (fractionPlace < shownFraction_)
                    out += fraction_[static_cast<std::size_t>(fractionPlace)];
                ++fractionPlace;
            } else if (c == ',' && beforePoint) {
                // grouping, placed with the digits
            } else {
                out += c;
            }
        }
        return out;
    }

private:
    // Digits fill the places from the right; the leftmost place also takes every digit that has no place.
    void writeIntegerPlace(std::string& out, int place) {
        const int size = static_cast<int>(integer_.size());
        const int index = place + size - np_.integerPlaces;
        for (int i = place == 0 ? 0 : index; i <= index; ++i) {
            if (i < 0)
                continue;
            out += integer_[static_cast<std::size_t>(i)];
            const int power = size - 1 - i;
            if (np_.grouping && power > 0 && power % 3 == 0)
                out += ',';
        }
    }

    std::string_view pattern_;
    const NumberPattern& np_;
    std::string integer_;
    std::string fraction_;
    int shownFraction_ = 0;
};

std::string formatFixed(double x, std::string_view pattern, const NumberPattern& np) {
    Decimal d = decimalOf(x);
    roundTo(d, -np.fractionPlaces);
    // A value that rounds to zero in the pattern shows no sign: "-0.0000" would claim a sign the shown
    // digits do not carry.
    const bool negative = x < 0 && !d.isZero();
    PatternWriter writer(pattern, np, integerDigits(d), fractionDigits(d, np.fractionPlaces));
    return (negative ? "-" : "") + writer.write(pattern.size());
}

std::string formatScientific(double x, std::string_view pattern, const NumberPattern& np) {
    // The mantissa carries one integer digit, or as many as the pattern's '0' places demand.
    const int mantissaDigits = std::max(1, np.integerZeros);
    Decimal d = decimalOf(x);
    int shownExponent = 0;
    if (!d.isZero()) {
        roundTo(d, d.leadingPower() - (mantissaDigits + np.fractionPlaces) + 1);
        shownExponent = d.leadingPower() - (mantissaDigits - 1);
        d.exponent -= shownExponent;
    }
    const bool negative = x < 0 && !d.isZero();
    PatternWriter writer(pattern, np, integerDigits(d), fractionDigits(d, np.fractionPlaces));
    std::string out = (negative ? "-" : "") + writer.write(np.exponentAt);

    const char sign = pattern[np.exponentAt + 1];
    out += pattern[np.exponentAt];
    if (shownExponent < 0)
        out += '-';
    else if (sign == '+')
        out += '+';
    std::string exponentText = std::to_string(std::abs(shownExponent));
    if (static_cast<int>(exponentText.size()) < np.exponentZeros)
        exponentText.insert(0, static_cast<std::size_t>(np.exponentZeros) - exponentText.size(), '0');
    out += exponentText;

    std::size_t rest = np.exponentAt + 2;
    while (rest < pattern.size() && isPlaceholder(pattern[rest]))
        ++rest;
    out += pattern.substr(rest);
    return out;
}

std::string nonFiniteText(double x) {
    if (std::isnan(x))
        return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

// Plain decimal text with `digits` significant digits: the C general form switches to the exponent form
// when the decimal exponent is below -4 or at least `digits`, so every value from 0.0001 up to the last
// whole number the type holds exactly prints plainly.
std::string numberText(double x, int digits) {
    if (!std::isfinite(x)) {
        const std::string word = nonFiniteText(x);
        return word.front() == '-' ? word : " " + word;
    }
    if (x == 0)
        return " 0"; // also for -0.0
    std::array<char, 48> buf{};
    std::snprintf(buf.data(), buf.size(), "%.*G", digits, x);
    std::string s = buf.data();
    if (s.starts_with("0."))
        s.erase(0, 1);
    else if (s.starts_with("-0."))
        s.erase(1, 1);
    if (s.front() != '-')
        s.insert(0, 1, ' ');
    return s;
}

constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string padded(int value, std::size_t width) {
    std::string s = std::to_string(value);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return s;
}

} // namespace

std::string_view valuePattern(double x) {
    const double a = std::fabs(x);
    if (a < 1)
        return "0.0000";
    if (a < 10)
        return "#0.000";
    if (a < 100)
        return "##0.00";
    if (a < 1000)
        return "####0.0";
    if (a < 100000)
        return "######0.";
    return "#0.000E+00";
}

std::string FormatValue(double x) {
    if (!std::isfinite(x))
        return nonFiniteText(x);
    return formatNumber(x, valuePattern(x));
}

std::vector<std::string> FormatValuesAlike(std::span<const double> values) {
    double largest = 0.0;
    for (double x : values)
        if (std::isfinite(x))
            largest = std::max(largest, std::fabs(x));
    const std::string_view pattern = valuePattern(largest);
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (double x : values)
        texts.push_back(formatNumber(x, pattern));
    return texts;
}

std::string formatNumber(double x, std::string_view pattern) {
    if (!std::isfinite(x))
        return nonFiniteText(x);
    const NumberPattern np = parsePattern(pattern);
    if (np.exponentAt != NumberPattern::none)
        return formatScientific(x, pattern, np);
    if (np.integerPlaces == 0 && np.fractionPlaces == 0 && np.point == NumberPattern::none) {
        // A pattern without any digit place: the general text of the number, then the literal text.
        std::string general = numberText(x, 15);
        if (general.front() == ' ')
            general.erase(0, 1);
        return general + std::string(pattern);
    }
    return formatFixed(x, pattern, np);
}

std::string NumberText(float x) {
    return numberText(static_cast<double>(x), 7);
}

std::string NumberText(double x) {
    return numberText(x, 15);
}

std::string NumberText(bool b) {
    return b ? "True" : "False";
}

std::string NumberText(int x) {
    return x < 0 ? std::to_string(x) : " " + std::to_string(x);
}

std::string NumberText(std::int64_t x) {
    return x < 0 ? std::to_string(x) : " " + std::to_string(x);
}

std::string formatDate(double dateTime, std::string_view pattern) {
    // Whole seconds: the milliseconds (kept and shown separately) are cut off, not rounded into the
    // seconds, so a time stamp and its millisecond field always read together.
    const CivilTime t = fromDateTime(dateTime);
    std::string out;
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        std::size_t run = 1;
        while (i + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + run])) == static_cast<unsigned char>(c))
            ++run;
        bool hour = false;
        switch (c) {
        case 'd':
            out += padded(t.day, run >= 2 ? 2 : 1);
            break;
        case 'm':
            if (run >= 3)
                out += kMonthAbbrev[static_cast<std::size_t>(t.month - 1)];
            else if (afterHour)
                out += padded(t.minute, run);
            else
                out += padded(t.month, run);
            break;
        case 'y':
            out += run >= 3 ? padded(t.year, 4) : padded(t.year % 100, 2);
            break;
        case 'h':
            out += padded(t.hour, run >= 2 ? 2 : 1);
            hour = true;
            break;
        case 'n':
            out += padded(t.minute, run >= 2 ? 2 : 1);
            break;
        case 's':
            out += padded(t.second, run >= 2 ? 2 : 1);
            break;
        default:
            out.append(pattern.substr(i, run));
            break;
        }
        // "mm" means minutes right after an hour, with only separators between.
        if (hour)
            afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = false;
        i += run;
    }
    return out;
}

std::string dateTimeText(double dateTime) {
    return formatDate(dateTime, "dd-mmm-yyyy hh:mm:ss");
}

} // namespace varnek
