// The fast value text of the gauge export must be FormatValue, character for character, and PadValue
// must line the cells up.

#include "analysis/ValueText.h"

#include "analysis/ExportText.h"
#include "model/Format.h"
#include "model/Version.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace varnek {
namespace {

// Compares appendFormatValue with FormatValue, which serves as the reference, on chosen edges,
// random values and exact halves. fast starts from an empty string, because the function appends
// to what is already there. Two smaller tests fix the padded cell texts of PadValue and the
// version text printed on reports.
std::string fast(float v) {
    std::string out;
    appendFormatValue(out, v);
    return out;
}

TEST(ValueText, MatchesFormatValueOnEdgesOfEveryPattern) {
    // The number of decimals falls as the value grows, so the risky places are just below a power
    // of ten, where rounding can carry into the next pattern: 9.9995 may round up to 10, 9.99949
    // may not. Signed zero, the smallest and very large singles, infinities and NaN are included
    // too.
    const float edges[] = {0.0f,
                           -0.0f,
                           0.5f,
                           -0.5f,
                           0.99995f,
                           0.99994f,
                           1.0f,
                           9.9995f,
                           9.99949f,
                           10.0f,
                           99.995f,
                           99.99499f,
                           100.0f,
                           999.95f,
                           999.949f,
                           1000.0f,
                           99999.5f,
                           99999.49f,
                           100000.0f,
                           123456.0f,
                           -123456.0f,
                           1e-5f,
                           -1e-5f,
                           0.00005f,
                           -0.00005f,
                           0.00015f,
                           2.5f,
                           -2.5f,
                           12345.5f,
                           -12345.5f,
                           3.4e38f,
                           1e-45f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float v : edges)
        EXPECT_EQ(fast(v), FormatValue(v)) << v;
}

TEST(ValueText, MatchesFormatValueOnRandomSingles) {
    // A fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> exponent(-6.0, 6.0);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        // Half spread by magnitude, half any bit pattern (NaNs and huge values included).
        const float v = i % 2 == 0 ? static_cast<float>((i % 4 == 0 ? -1 : 1) * std::pow(10.0, exponent(rng)))
                                   : std::bit_cast<float>(bits(rng));
        // ASSERT_EQ stops at the first difference; otherwise one mistake could print thousands of
        // failures.
        ASSERT_EQ(fast(v), FormatValue(v)) << v;
    }
}

TEST(ValueText, MatchesFormatValueOnHalfWayValues) {
    // Values that lie exactly half-way between two shown texts round away from zero.
    for (int k = 0; k < 20000; ++k) {
        // Exact in a float for every k used here. From 1000 on no decimals are shown, so 1000.5
        // lies half-way between two texts.
        const float v = static_cast<float>(k) + 0.5f;
        ASSERT_EQ(fast(v), FormatValue(v)) << v;
        ASSERT_EQ(fast(-v), FormatValue(-v)) << -v;
        // Eighths are exact in binary as well. Where two decimals are shown they give true halves:
        // k = 40 gives 10.125, between 10.12 and 10.13.
        const float quarter = static_cast<float>(k) / 4.0f + 0.125f;
        ASSERT_EQ(fast(quarter), FormatValue(quarter)) << quarter;
    }
}

TEST(ValueText, PadValueLinesUpTheGaugeCells) {
    struct Case {
        float value;
        std::string text;
    };
    // The expected texts are seven characters wide, a minus sign taking the place of a space,
    // except for exactly 0 and exactly 1, which are six wide.
    const std::vector<Case> cases{
        {0.5f, "0.5000 "}, {5.0f, "5.000  "}, {-0.5f, "-0.5000"}, {-5.0f, "-5.000 "},
        {0.0f, "0.0000"},  {1.0f, "1.000 "},  {-1.0f, "-1.000 "}, {1.5f, "1.500  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadValue(c.value), c.text) << c.value;
}

TEST(ValueText, VersionTextsOfTheReports) {
    const std::string start =
        "Varnek v." + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + ".";
    EXPECT_EQ(versionText(), start + std::to_string(kVersionRevision));
    // With true, the revision is padded to two digits: 7 becomes 07, while 12 stays as it is.
    EXPECT_EQ(versionText(true),
              start + (kVersionRevision < 10 ? "0" : "") + std::to_string(kVersionRevision));
}

} // namespace
} // namespace varnek
