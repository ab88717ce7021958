#include "analysis/ValueText.h"

#include "model/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace varnek {

namespace {

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

/// Decimal places of FormatValue's pattern for a magnitude below 100000.
int decimalsFor(double magnitude) {
    if (magnitude < 1.0)
        return 4;
    if (magnitude < 10.0)
        return 3;
    if (magnitude < 100.0)
        return 2;
    if (magnitude < 1000.0)
        return 1;
    return 0;
}

} // namespace

void appendFormatValue(std::string& out, float v) {
    const double x = v;
    const double magnitude = std::fabs(x);
    if (!std::isfinite(x) || magnitude >= 100000.0) {
        out += FormatValue(x); // exponent form, NaN and infinities: rare, leave them to the general code
        return;
    }
    // A Single times 10^d (d <= 4) needs at most 24 + 10 significant bits, so the product is exact in a
    // Double and rounding it half away from zero gives exactly what the decimal rounding of FormatValue
    // gives: a Single is never close enough to a half-way point for its 15-digit decimal form to
    // differ from its exact value at four decimals.
    const int decimals = decimalsFor(magnitude);
    const double scaled = magnitude * kPowersOfTen[decimals];
    const auto rounded = static_cast<uint64_t>(std::floor(scaled + 0.5));
    const auto unit = static_cast<uint64_t>(kPowersOfTen[decimals]);

    std::array<char, 32> text{};
    char* p = text.data();
    char* const end = text.data() + text.size();
    if (x < 0.0 && rounded != 0)
        *p++ = '-';
    p = std::to_chars(p, end, rounded / unit).ptr;
    *p++ = '.';
    if (decimals > 0) {
        std::array<char, 8> fraction{};
        const char* last =
            std::to_chars(fraction.data(), fraction.data() + fraction.size(), rounded % unit).ptr;
        const auto digits = static_cast<int>(last - fraction.data());
        for (int i = digits; i < decimals; ++i)
            *p++ = '0';
        p = std::copy(static_cast<const char*>(fraction.data()), last, p);
    }
    out.append(text.data(), static_cast<std::size_t>(p - text.data()));
}

} // namespace varnek
