/*
 * Compares the text made from numbers and dates with exact expected strings. formatNumber and
 * formatDate follow a pattern given by the caller, FormatValue chooses the decimals from the size
 * of the value, and FormatValuesAlike makes that choice once for a whole list. NumberText takes no
 * pattern; its layout depends on the argument's type. Spaces, signs and a trailing point are part
 * of each expected string.
 */
#include "model/Format.h"

#include "model/DateTime.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace varnek {
namespace {

struct PatternCase {
    double value;
    // A '0' always prints a digit, while a '#' prints one only if the number has a digit there: 7
    // with "#00" gives "07", and 0 with "##" gives nothing at all.
    const char* pattern;
    const char* expected;
};

// Rounding has to work on the decimal digits of the value, not on its exact binary form. The
// double nearest to 3.05 lies slightly below it, so rounding the stored value would give -3.0 for
// -3.05 where "-3.1" is expected.
TEST(FormatNumber, PatternTable) {
    // Rounding comes before layout, since a carry can change it: 999999.6 becomes 1000000 and is
    // then grouped as "1,000,000", and 9.9996e5 rounds its mantissa up to 10.000, which must
    // become "1.000E+06". In the same way 2.999 with "##0.0#" rounds to 3.00 and then drops one
    // zero. "E+" prints a sign for every exponent, "E-" only for negative ones.
    const PatternCase cases[] = {
        // Four decimals: rounding at the last place, half away from zero on the value as written.
        {0.5, "0.0000", "0.5000"},
        {0.99999, "0.0000", "1.0000"},
        {0.00005, "0.0000", "0.0001"},
        {0.00004999, "0.0000", "0.0000"},
        {-0.25, "0.0000", "-0.2500"},
        {-0.00005, "0.0000", "-0.0001"},
        {-0.00001, "0.0000", "0.0000"}, // rounds to zero: no sign
        // A carry that adds an integer digit.
        {9.9995, "#0.000", "10.000"},
        {9.9994, "#0.000", "9.999"},
        {0.5, "#0.000", "0.500"},
        {-9.9995, "#0.000", "-10.000"},
        {99.995, "##0.00", "100.00"},
        {999.95, "####0.0", "1000.0"},
        {-3.05, "####0.0", "-3.1"},
        // No digit place after the point: the point stays.
        {99999.5, "######0.", "100000."},
        {12, "######0.", "12."},
        {0.4, "######0.", "0."},
        {2, "#0.", "2."},
        {2.5, "#0", "3"},
        {-2.5, "#0", "-3"},
        // Integers wider than the pattern show all digits.
        {123456, "#0", "123456"},
        {1234.4, "##", "1234"},
        // Leading zeros only where the pattern has '0'.
        {0, "#0", "0"},
        {0, "##", ""},
        {0.3, "##", ""},
        {-0.3, "##", ""},
        {0, "0", "0"},
        {5, "00", "05"},
        {5, "000", "005"},
        {42, "000", "042"},
        {1234, "000", "1234"},
        {7, "#00", "07"},
        {0.5, "#.00", ".50"},
        {-0.5, "#.00", "-.50"},
        // Thousands grouping.
        {123456789, "###,##0", "123,456,789"},
        {1234, "###,##0", "1,234"},
        {999, "###,##0", "999"},
        {0, "###,##0", "0"},
        {-1234567, "###,##0", "-1,234,567"},
        {999999.6, "###,##0", "1,000,000"},
        // Optional decimals drop trailing zeros only.
        {2, "##0.0#", "2.0"},
        {2.5, "##0.0#", "2.5"},
        {2.25, "##0.0#", "2.25"},
        {2.255, "##0.0#", "2.26"},
        {2.999, "##0.0#", "3.0"},
        // Literal text is copied through.
        {3, "0. ", "3. "},
        {12, "#0      ", "12      "},
        {3, "  ##", "  3"},
        {11, "  ##", "  11"},
        {4, "##. ", "4. "},
        // Exponent form: one mantissa digit, exponent padded to the places after the sign.
        {1e5, "#0.000E+00", "1.000E+05"},
        {123456, "#0.000E+00", "1.235E+05"},
        {-123456, "#0.000E+00", "-1.235E+05"},
        {9.9996e5, "#0.000E+00", "1.000E+06"},
        {0.000123, "#0.000E+00", "1.230E-04"},
        {1e123, "#0.000E+00", "1.000E+123"},
        {0, "#0.000E+00", "0.000E+00"},
        {1e5, "0.0E-00", "1.0E05"},
        {1e-5, "0.0E-00", "1.0E-05"},
        {1e5, "0.00e+0", "1.00e+5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern), c.expected) << c.value << " with \"" << c.pattern << '"';
}

TEST(FormatNumber, NonFiniteValuesGiveWords) {
    const double inf = std::numeric_limits<double>::infinity();
    // One pattern of each kind: fixed, exponent, grouped, and one that prints nothing for zero.
    // The words must appear whatever the pattern asks for.
    for (const char* pattern : {"0.0000", "#0.000E+00", "###,##0", "##"}) {
        EXPECT_EQ(formatNumber(std::nan(""), pattern), "NaN");
        EXPECT_EQ(formatNumber(inf, pattern), "Inf");
        EXPECT_EQ(formatNumber(-inf, pattern), "-Inf");
    }
}

// The plain number has no zero before the point, and unlike NumberText it puts no space in front
// of a positive value.
TEST(FormatNumber, PatternWithoutDigitPlacesGivesPlainNumber) {
    EXPECT_EQ(formatNumber(2.5, ""), "2.5");
    EXPECT_EQ(formatNumber(-0.25, ""), "-.25");
}

TEST(FormatNumber, HugeValuesInFixedPatternsShowEveryDigit) {
    const std::string text = formatNumber(1e20, "######0.");
    EXPECT_EQ(text, "100000000000000000000.");
    // 10^300 has 301 digits. Only the length is compared, which leaves open what the digits beyond
    // a double's precision look like.
    EXPECT_EQ(formatNumber(1e300, "#0").size(), 301u);
}

// Also used by the NumberText test for doubles further down.
struct ValueCase {
    double value;
    const char* expected;
};

// The pattern is chosen from the magnitude before rounding: four decimals below 1, three below 10,
// two below 100, one below 1000, a bare point below 100000 and exponent form from there on. So
// 99999.5 gives "100000." although 100000 itself gives "1.000E+05", and 9.9999 gives "10.000"
// while 10 gives "10.00". The sign plays no part.
TEST(FormatValue, PatternFollowsMagnitude) {
    const ValueCase cases[] = {
        {0, "0.0000"},       {0.5, "0.5000"},      {0.99994, "0.9999"},
        {0.99999, "1.0000"}, // below 1, so still four decimals
        {1, "1.000"},        {5, "5.000"},         {9.9999, "10.000"},
        {10, "10.00"},       {99.99, "99.99"},     {100, "100.0"},
        {999.9, "999.9"},    {1000, "1000."},      {12345.4, "12345."},
        {99999.4, "99999."}, {99999.5, "100000."}, {100000, "1.000E+05"},
        {1e5, "1.000E+05"},  {2.5e9, "2.500E+09"}, {-0.25, "-0.2500"},
        {-5, "-5.000"},      {-50, "-50.00"},      {-500, "-500.0"},
        {-5000, "-5000."},   {-1e5, "-1.000E+05"}, {-0.00001, "0.0000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.value), c.expected) << c.value;
}

// Largest means largest in magnitude: -150 gives its whole list one decimal, so 2.5 stays "2.5"
// where FormatValue alone would give "2.500". NaN takes no part in the choice, which leaves 1.5 to
// decide in its list, and an empty list gives an empty result.
TEST(FormatValuesAlike, TheLargestValueChoosesTheDecimalsOfAll) {
    struct Case {
        std::vector<double> values;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{0.6, 0.8, 1.2, 12.0}, {"0.60", "0.80", "1.20", "12.00"}},
        {{0.0, 0.5, 0.75, 0.9}, {"0.0000", "0.5000", "0.7500", "0.9000"}},
        {{-150.0, 0.0, 2.5, 9.0}, {"-150.0", "0.0", "2.5", "9.0"}},
        {{std::nan(""), 1.5}, {"NaN", "1.500"}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatValuesAlike(c.values), c.expected) << c.values.size();
}

TEST(FormatValue, NonFiniteValuesGiveWords) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatValue(std::nan("")), "NaN");
    EXPECT_EQ(FormatValue(inf), "Inf");
    EXPECT_EQ(FormatValue(-inf), "-Inf");
}

// A number that is not negative gets a space in the sign's place, and negative zero counts as
// such. Floats show at most seven significant digits: 9999999 is still written out, 1e7 switches
// to exponent form, and 12345678 is rounded to 1.234568E+07.
TEST(NumberText, SingleValues) {
    const struct {
        // Must stay a float, because the argument type selects the rules. Held as a double, 1/3
        // would print fifteen digits instead of seven.
        float value;
        const char* expected;
    } cases[] = {
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {0.0f, " 0"},
        {-0.0f, " 0"},
        {1.0f / 3.0f, " .3333333"},
        {-0.25f, "-.25"},
        {3.0f, " 3"},
        {100.0f, " 100"},
        {-100.0f, "-100"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {1e7f, " 1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {0.0001f, " .0001"},
        {1e-5f, " 1E-05"},
        {1.5e-5f, " 1.5E-05"},
        {0.1f, " .1"}, // the float's binary tail stays below the seventh digit
        {2.75f, " 2.75"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

// Doubles follow the same layout with fifteen significant digits, so 1e7 is written out here and
// exponent form begins at 1e15. Small values do not gain from this: 1e-5 is in exponent form for
// both types.
TEST(NumberText, DoubleValues) {
    const ValueCase cases[] = {
        {0.5, " .5"},       {-0.5, "-.5"},    {0.0, " 0"},    {1.0 / 3.0, " .333333333333333"},
        {1e7, " 10000000"}, {100, " 100"},    {-100, "-100"}, {123456789012345.0, " 123456789012345"},
        {1e15, " 1E+15"},   {1e-5, " 1E-05"}, {0.1, " .1"},   {-1234.5678, "-1234.5678"},
        {1e100, " 1E+100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.expected) << c.value;
}

TEST(NumberText, OtherTypes) {
    EXPECT_EQ(NumberText(true), "True");
    EXPECT_EQ(NumberText(false), "False");
    EXPECT_EQ(NumberText(7), " 7");
    EXPECT_EQ(NumberText(-7), "-7");
    // Larger than 2147483647, the largest 32-bit signed value, so this fails if the number is
    // narrowed on the way.
    EXPECT_EQ(NumberText(std::int64_t{3000000000}), " 3000000000");
    const double inf = std::numeric_limits<double>::infinity();
    // Here the words keep the leading space of a number that is not negative, unlike the words
    // from formatNumber and FormatValue.
    EXPECT_EQ(NumberText(inf), " Inf");
    EXPECT_EQ(NumberText(-inf), "-Inf");
    EXPECT_EQ(NumberText(std::nan("")), " NaN");
}

TEST(FormatDate, EachPattern) {
    // Month, day, hour, minute and second are all different, so swapped fields would show, and all
    // are single digits, so missing zero padding would too. In the patterns "mmm" is the month and
    // "mm" the minutes.
    const double t = toDateTime({2023, 3, 5, 7, 8, 9, 0});
    EXPECT_EQ(formatDate(t, "dd-mmm-yyyy hh:mm:ss"), "05-Mar-2023 07:08:09");
    EXPECT_EQ(formatDate(t, "dd-mmm-yyyy"), "05-Mar-2023");
    EXPECT_EQ(formatDate(t, "hh:mm:ss"), "07:08:09");
    EXPECT_EQ(formatDate(t, "dd-mmm hh:mm:ss"), "05-Mar 07:08:09");
    EXPECT_EQ(dateTimeText(t), "05-Mar-2023 07:08:09");
}

TEST(FormatDate, ZeroIsTheEpoch) {
    EXPECT_EQ(dateTimeText(0.0), "30-Dec-1899 00:00:00");
}

TEST(FormatDate, EveryMonthAbbreviation) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Day 28 exists in every month. The last second of the day makes any rounding upwards visible
    // as a changed date.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(formatDate(toDateTime({2024, m, 28, 23, 59, 59, 0}), "dd-mmm-yyyy hh:mm:ss"),
                  std::string("28-") + months[m - 1] + "-2024 23:59:59");
}

// Rounding to the nearest second would turn the first time into midnight on 1 January 2021,
// changing every part of the date.
TEST(FormatDate, MillisecondsAreCutNotRounded) {
    // The milliseconds are shown from their own field, so the seconds must not absorb them.
    EXPECT_EQ(formatDate(toDateTime({2020, 12, 31, 23, 59, 59, 999}), "dd-mmm-yyyy hh:mm:ss"),
              "31-Dec-2020 23:59:59");
    // A time a hair below a whole second (binary noise) still reads as that second.
    const double almost = toDateTime({2020, 1, 1, 10, 0, 1, 0}) - 1e-12;
    EXPECT_EQ(formatDate(almost, "hh:mm:ss"), "10:00:01");
}

} // namespace
} // namespace varnek
