#include "model/DateTime.h"

#include <gtest/gtest.h>
#include <limits>

namespace varnek {
namespace {

CivilTime civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return CivilTime{y, mo, d, h, mi, s, ms};
}

struct DateCase {
    double dateTime;
    CivilTime time;
};

class DateTimeEpoch : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeEpoch, ConvertsBothWays) {
    const DateCase& c = GetParam();
    EXPECT_EQ(fromDateTime(c.dateTime), c.time);
    EXPECT_DOUBLE_EQ(toDateTime(c.time), c.dateTime);
}

INSTANTIATE_TEST_SUITE_P(
    WholeAndHalfDays, DateTimeEpoch,
    ::testing::Values(DateCase{0.0, civil(1899, 12, 30)}, DateCase{1.0, civil(1899, 12, 31)},
                      DateCase{2.0, civil(1900, 1, 1)}, DateCase{0.5, civil(1899, 12, 30, 12)},
                      // 1900 is not a leap year: 1 March follows 28 February.
                      DateCase{61.0, civil(1900, 3, 1)}, DateCase{60.0, civil(1900, 2, 28)},
                      DateCase{36526.0, civil(2000, 1, 1)}, DateCase{36585.0, civil(2000, 2, 29)},
                      DateCase{46023.0, civil(2026, 1, 1)}, DateCase{46023.75, civil(2026, 1, 1, 18)}));

TEST(DateTime, KeepsMillisecondsOfARecentTimeStamp) {
    const CivilTime t = civil(2026, 7, 14, 13, 45, 27, 382);
    const double d = toDateTime(t);
    EXPECT_GT(d, 46023.0);
    EXPECT_LT(d, 46388.0);
    EXPECT_EQ(fromDateTime(d), t);
}

TEST(DateTime, EveryMillisecondOfASecondSurvivesTheRoundTrip) {
    for (int ms = 0; ms < 1000; ++ms) {
        const CivilTime t = civil(2026, 12, 31, 23, 59, 59, ms);
        ASSERT_EQ(fromDateTime(toDateTime(t)), t) << "ms " << ms;
    }
}

TEST(DateTime, FractionsNearMidnightRoundToTheNearestMillisecond) {
    const double msDay = 1.0 / 86400000.0;
    const double day = 46023.0; // 1 Jan 2026
    // Less than half a millisecond before midnight belongs to the next day.
    EXPECT_EQ(fromDateTime(day + 1.0 - 0.4 * msDay), civil(2026, 1, 2));
    // More than half a millisecond before midnight is the last millisecond of the day.
    EXPECT_EQ(fromDateTime(day + 1.0 - 0.6 * msDay), civil(2026, 1, 1, 23, 59, 59, 999));
    // Just after midnight stays on the new day.
    EXPECT_EQ(fromDateTime(day + 0.4 * msDay), civil(2026, 1, 1));
    // 1 - 1e-12 is within a nanosecond of the next day.
    EXPECT_EQ(fromDateTime(1.0 - 1e-12), civil(1899, 12, 31));
}

TEST(DateTime, NonFiniteValuesReadAsTheEpoch) {
    EXPECT_EQ(fromDateTime(std::numeric_limits<double>::quiet_NaN()), civil(1899, 12, 30));
    EXPECT_EQ(fromDateTime(std::numeric_limits<double>::infinity()), civil(1899, 12, 30));
}

} // namespace
} // namespace varnek
