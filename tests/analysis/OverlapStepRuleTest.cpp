// The smallest overlap speed step: one spectral line of speed or a thousandth of the records' speed
// span, whichever is smaller.

#include "analysis/OverlapStepRule.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

TEST(OverlapStepRule, SmallestStepIsALineOfSpeedOrAThousandthOfTheSpan) {
    AcqConfig acq;
    acq.AnalysisFreq = 2000.0; // 800 lines of 2.5 Hz: one line is 150 RPM
    acq.BlockSize = 2048;
    const struct {
        std::vector<double> speeds;
        double smallest;
    } cases[] = {
        {{0.0, 1500.0, 3000.0}, 3.0},           // a run-up: a thousandth of 3000 RPM
        {{3000.0, 3000.0}, 0.0},                // no change of speed: any step
        {{0.0, 1e9}, 150.0},                    // absurd speeds: one line at most
        {{1000.0, NAN, 2000.0, INFINITY}, 1.0}, // what is not a speed is left out
        {{}, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(smallestOverlapStep(acq, c.speeds), c.smallest) << c.speeds.size();
    EXPECT_TRUE(overlapStepAllowed(0.0, 3.0)) << "0: no speed steps";
    EXPECT_TRUE(overlapStepAllowed(3.0, 3.0));
    EXPECT_FALSE(overlapStepAllowed(1e-30, 3.0));
    EXPECT_FALSE(overlapStepAllowed(-1.0, 3.0));
}

} // namespace
} // namespace varnek
