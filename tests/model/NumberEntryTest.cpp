/*
 * Checks how typed text becomes numbers and how numbers become text for number boxes. parseNumber
 * and parseSingle accept a text only as a whole, while leadingNumber takes the number at the start
 * and ignores what follows. All three answer with an empty optional instead of an error value. The
 * parsing cases sit in tables that run as parameterized tests, so a new case is one more table
 * row.
 */
#include "model/NumberEntry.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace varnek {
namespace {

// An expected nullopt means that the text must be refused; comparing optionals checks refusal and
// value in one step.
struct ParseCase {
    const char* text;
    Grouping grouping;
    std::optional<double> expected;
};

class ParseNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumber, ReadsOnlyWholeNumbers) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseNumber(c.text, c.grouping), c.expected) << "text \"" << c.text << "\"";
}

// With Grouping::Thousands the first group has one to three digits and each later one exactly
// three, so "12,345,678.5" passes while "1,00" and "1234,567" do not. Separators stay optional:
// "1000" is accepted too. "1e999" is refused because it exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumber,
    ::testing::Values(
        ParseCase{"12", Grouping::None, 12.0}, ParseCase{"  -3.5 ", Grouping::None, -3.5},
        ParseCase{"+7", Grouping::None, 7.0}, ParseCase{".5", Grouping::None, 0.5},
        ParseCase{"5.", Grouping::None, 5.0}, ParseCase{"1e3", Grouping::None, 1000.0},
        ParseCase{"", Grouping::None, std::nullopt}, ParseCase{"   ", Grouping::None, std::nullopt},
        ParseCase{"abc", Grouping::None, std::nullopt}, ParseCase{"12abc", Grouping::None, std::nullopt},
        ParseCase{"inf", Grouping::None, std::nullopt}, ParseCase{"nan", Grouping::None, std::nullopt},
        ParseCase{"1e999", Grouping::None, std::nullopt}, ParseCase{"-", Grouping::None, std::nullopt},
        // Separators only where the box shows them.
        ParseCase{"1,000", Grouping::None, std::nullopt}, ParseCase{"1,000", Grouping::Thousands, 1000.0},
        ParseCase{"12,345,678.5", Grouping::Thousands, 12345678.5},
        ParseCase{"-1,234", Grouping::Thousands, -1234.0}, ParseCase{"1000", Grouping::Thousands, 1000.0},
        ParseCase{"1,00", Grouping::Thousands, std::nullopt},
        ParseCase{",100", Grouping::Thousands, std::nullopt},
        ParseCase{"1234,567", Grouping::Thousands, std::nullopt},
        ParseCase{"1,,000", Grouping::Thousands, std::nullopt}));

// The largest Single is about 3.4e38, so 3e38 fits and 4e38 does not. The comparison with the
// double 3e38 also shows that the result is not rounded to Single precision.
TEST(ParseSingle, RefusesNumbersBeyondTheSingleRange) {
    EXPECT_EQ(parseSingle("3e38"), 3e38);
    EXPECT_EQ(parseSingle("4e38"), std::nullopt);
    EXPECT_EQ(parseSingle("-4e38"), std::nullopt);
}

// A value below one is shown without its leading zero: 0.5 gives ".5".
TEST(PlainNumber, ShowsBoundsWithoutLeadingSpace) {
    EXPECT_EQ(plainNumber(20.0f), "20");
    EXPECT_EQ(plainNumber(-20.0f), "-20");
    EXPECT_EQ(plainNumber(0.5f), ".5");
    EXPECT_EQ(plainNumber(0.1f), ".1"); // a Single shows its 7 digits, not 0.100000001
    EXPECT_EQ(plainNumber(2000.0), "2000");
    // 5000 / 60 has no exact double, so the quotient may differ from 24 in its last bits; the text
    // must still read "24".
    EXPECT_EQ(plainNumber(2000.0 / (5000.0 / 60.0)), "24");
}

// The negative case matters: rounding half up would give -2 for -2.5.
TEST(RoundWhole, HalvesAwayFromZero) {
    EXPECT_EQ(roundWhole(2.5), 3.0);
    EXPECT_EQ(roundWhole(-2.5), -3.0);
    EXPECT_EQ(roundWhole(2.49), 2.0);
}

struct LeadingCase {
    const char* text;
    std::optional<double> expected;
};

class LeadingNumber : public ::testing::TestWithParam<LeadingCase> {};

// The text goes into the failure message in quotes, which makes blanks and an empty text visible.
TEST_P(LeadingNumber, ReadsTheNumberAtTheStartOfABox) {
    const LeadingCase& c = GetParam();
    EXPECT_EQ(leadingNumber(c.text), c.expected) << "text \"" << c.text << "\"";
}

// An exponent counts only when it has digits: "2e3Hz" gives 2000 but "2e" gives 2. "-." has no
// digit and "rpm 12" does not start with a number, so both give nothing, and "1e999" is refused
// rather than read as infinity.
INSTANTIATE_TEST_SUITE_P(Texts, LeadingNumber,
                         ::testing::Values(LeadingCase{"12.5 rpm", 12.5}, LeadingCase{"  -3", -3.0},
                                           LeadingCase{"+.5x", 0.5}, LeadingCase{"2e3Hz", 2000.0},
                                           LeadingCase{"2e", 2.0}, LeadingCase{"7.", 7.0},
                                           LeadingCase{"", std::nullopt}, LeadingCase{"rpm 12", std::nullopt},
                                           LeadingCase{"-.", std::nullopt},
                                           LeadingCase{"1e999", std::nullopt}));

} // namespace
} // namespace varnek
