// Circular statistics of the 1x phase bin.

#include "analysis/PhaseStatistics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

TEST(PhaseStatistics, KnownAnswers) {
    struct Case {
        const char* what;
        std::vector<double> degrees;
        PhaseStatistics expected;
    };
    const std::vector<Case> cases{
        {"no values", {}, {0.0, 0.0, 0.0, 0.0}},
        {"one value", {123.0}, {123.0, 123.0, 123.0, 0.0}},
        {"360 is 0", {360.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
        // Symmetric about 0: mean 0, the arc runs from 359 over 0 to 1.
        {"close to 0 on both sides", {359.0, 1.0}, {359.0, 1.0, 0.0, 1.41425}},
        {"spread across the wrap", {350.0, 10.0, 0.0}, {350.0, 10.0, 0.0, 10.0127}},
        {"far from the wrap", {80.0, 100.0}, {80.0, 100.0, 90.0, 14.1783}},
        {"negative angles", {-10.0, 10.0}, {350.0, 10.0, 0.0, 14.1783}},
        {"the arc leaves out the widest gap", {10.0, 100.0, 200.0}, {10.0, 200.0, 98.947, 112.678}},
    };
    for (const auto& c : cases) {
        const PhaseStatistics got = phaseStatistics(c.degrees);
        EXPECT_NEAR(got.minimum, c.expected.minimum, 1e-9) << c.what;
        EXPECT_NEAR(got.maximum, c.expected.maximum, 1e-9) << c.what;
        // 360 and 0 are the same mean.
        EXPECT_NEAR(std::remainder(got.mean - c.expected.mean, 360.0), 0.0, 0.1) << c.what;
        EXPECT_NEAR(got.deviation, c.expected.deviation, 0.1) << c.what;
    }
}

// Opposite angles cancel, so the mean vector has almost no length and its direction is arbitrary.
// The test therefore asks only for a finite, large deviation and a mean inside 0..360.
TEST(PhaseStatistics, OppositeValuesKeepAFiniteDeviation) {
    const std::vector<double> opposite{0.0, 180.0};
    const PhaseStatistics got = phaseStatistics(opposite);
    EXPECT_TRUE(std::isfinite(got.deviation));
    EXPECT_GT(got.deviation, 180.0);
    EXPECT_TRUE(got.mean >= 0.0 && got.mean < 360.0);
}

} // namespace
} // namespace varnek
