/*
 * Compares the trimming, padding, case and line-end helpers with literal results. The tests share
 * no state and can run in any order. Texts with embedded NULs carry the s suffix, because a plain
 * literal would end at its first NUL.
 */
#include "model/TextHelpers.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

using namespace std::string_literals;

TEST(TextHelpers, TrimsOnlyTheCharactersAsked) {
    EXPECT_EQ(trim("  \t12 \r\n"), "12");
    EXPECT_EQ(trim(" \t12\t ", " "), "\t12\t");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trimRight("  pump  "), "  pump");
    // Trimming stops at the first character from the end that is not in the set, so the NULs also
    // protect the space before them. kPadding contains both, and the whole mixed tail goes.
    EXPECT_EQ(trimRight("pump \0\0"s), "pump \0\0"s) << "NULs are not spaces";
    EXPECT_EQ(trimRight("pump \0 \0"s, kPadding), "pump");
    EXPECT_EQ(trimRight("\0\0"s, kPadding), "");
}

TEST(TextHelpers, FixedWidthCutsOrPads) {
    EXPECT_EQ(fixedWidth("pump", 6), "pump  ");
    EXPECT_EQ(fixedWidth("compressor", 4), "comp");
    EXPECT_EQ(fixedWidth("", 2), "  ");
}

TEST(TextHelpers, ComparesSuffixesWithoutCase) {
    EXPECT_TRUE(endsWithNoCase("/data/Pump.VNK1", ".vnk1"));
    EXPECT_TRUE(endsWithNoCase(".vnk1", ".VNK1"));
    // The suffix is one character longer than the text, so the lengths must be compared before any
    // characters are.
    EXPECT_FALSE(endsWithNoCase("vnk1", ".vnk1"));
    EXPECT_FALSE(endsWithNoCase("/data/pump.vnk2", ".vnk1"));
    EXPECT_EQ(toLower("AbC 1"), "abc 1");
    EXPECT_EQ(toUpper("f05 acq"), "F05 ACQ");
}

TEST(TextHelpers, TurnsCrLfIntoLineFeeds) {
    EXPECT_EQ(plainLineEnds("a\r\nb\r\nc"), "a\nb\nc");
    EXPECT_EQ(plainLineEnds("a\rb\r"), "a\rb\r") << "a lone CR stays";
    EXPECT_EQ(plainLineEnds("\r\n\r\n"), "\n\n");
    EXPECT_EQ(withoutTrailingCr("F01 ACQ\r"), "F01 ACQ");
    EXPECT_EQ(withoutTrailingCr("F01 ACQ"), "F01 ACQ");
    EXPECT_EQ(withoutTrailingCr("\r"), "");
}

} // namespace
} // namespace varnek
