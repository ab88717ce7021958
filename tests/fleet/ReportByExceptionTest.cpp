// Report by exception: values go out when they leave their dead band, never more often than the
// interval allows.

#include "fleet/ReportByException.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

std::vector<Metric> values(double overall, bool latch) {
    return {Metric("Overall", MetricType::Float, overall), Metric("Latch", MetricType::Boolean, latch)};
}

std::vector<std::string> names(const std::vector<Metric>& metrics) {
    std::vector<std::string> out;
    for (const Metric& m : metrics)
        out.push_back(m.name);
    return out;
}

TEST(ReportByExceptionTest, OnlyWhatLeftTheDeadBandGoesOutAndAtMostOncePerInterval) {
    ReportByException filter(1.0, 1000); // 1 %, once a second
    filter.sent("ch1", values(1.0, false), 0);
    const struct {
        int64_t atMs;
        double overall;
        bool latch;
        std::vector<std::string> due;
    } steps[] = {
        {100, 2.0, true, {}},             // inside the interval: nothing, whatever changed
        {1000, 1.005, false, {}},         // within 1 % of the last sent 1.0
        {1100, 1.02, false, {"Overall"}}, // left the band
        {1500, 5.0, false, {}},           // interval since the last report
        {2100, 1.025, true, {"Latch"}},   // 1.025 is within 1 % of 1.02; a flag on any change
        {3200, 0.0, true, {"Overall"}},
        {4300, 0.0001, true, {"Overall"}}, // from zero every change counts
    };
    for (const auto& s : steps) {
        EXPECT_EQ(names(filter.due("ch1", values(s.overall, s.latch), s.atMs)), s.due) << "at " << s.atMs;
    }
    // Another device has its own interval; a forgotten device reports everything.
    EXPECT_EQ(names(filter.due("ch2", values(1.0, false), 4300)),
              (std::vector<std::string>{"Overall", "Latch"}));
    filter.forget();
    EXPECT_TRUE(filter.ready("ch1", 4301));
    EXPECT_EQ(filter.due("ch1", values(0.0001, true), 4301).size(), 2u);
}

TEST(ReportByExceptionTest, HundredBlocksASecondGiveOneReportASecond) {
    ReportByException filter(0.0, 1000);
    int reports = 0;
    for (int block = 0; block < 1000; ++block) // ten seconds of a value that changes every block
        reports += filter.due("ch1", values(block, false), block * 10).empty() ? 0 : 1;
    EXPECT_EQ(reports, 10);
}

} // namespace
} // namespace varnek
