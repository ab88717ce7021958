// Remote text made printable: controls become visible escapes, real UTF-8 stays as it is.

#include "model/VisibleText.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(VisibleText, ControlsAndBrokenUtf8BecomeEscapesAndTextStays) {
    const struct {
        std::string in;
        std::string shown;
    } cases[] = {
        {"Pump DE 3", "Pump DE 3"},
        {"Lager Süd °C µm 泵", "Lager Süd °C µm 泵"},
        {"\x1b[2J\x1b[31mred", "\\x1B[2J\\x1B[31mred"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"del\x7f", "del\\x7F"},
        {"back\\slash", "back\\\\slash"},
        {"\xc2\x9b"
         "2J",
         "\\u009B2J"}, // C1 control in UTF-8
        {"\x9b"
         "2J",
         "\\x9B2J"},                         // the raw 8-bit CSI byte
        {"cut \xe6\xb3", "cut \\xE6\\xB3"},  // a sequence that ends early
        {"\xc0\xaf", "\\xC0\\xAF"},          // overlong slash
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"}, // a surrogate
        {"abc\u202Edef", "abc\\u202Edef"},   // right-to-left override
        {"line\u2028sep", "line\\u2028sep"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleText(c.in), c.shown) << c.in;
}

} // namespace
} // namespace varnek
