// The serial-number box's increment after each stored record.

#include "ui/widgets/SerialNumberEdit.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(SerialNumber, IncrementKeepsTheWidthOfTheTrailingNumber) {
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"SN0041", "SN0042"}, Case{"SN0099", "SN0100"}, Case{"99", "100"},
                          Case{"PUMP", "PUMP1"}, Case{"", "1"}, Case{"A-9", "A-10"}})
        EXPECT_EQ(incrementedSerialNumber(c.from, 20), c.to) << c.from;
    // Never longer than the field.
    EXPECT_EQ(incrementedSerialNumber("99999", 5), "00000");
}

} // namespace
} // namespace varnek
