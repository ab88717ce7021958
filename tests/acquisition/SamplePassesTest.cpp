/*
 * Compares the combined pass over a block of samples with the same results worked out one sample
 * at a time. removeDc() subtracts a reference, scales the result into a second row, optionally
 * writes a windowed block, and returns the extremes of the scaled row; extremesInOrder() serves as
 * the reference for those extremes and is itself checked against literal rows. The sum and mean
 * helpers are compared with a sequential double sum. Fixed seeds make the noise inputs repeatable
 * from run to run.
 */
#include "acquisition/SamplePasses.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace varnek {
namespace {

// NaN compares unequal to itself, so a plain == would fail on the row that carries a NaN through
// the pass.
bool sameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The name becomes part of the test's name, so it must be unique among the rows and hold only
// letters, digits or underscores.
struct ExtremesCase {
    const char* name;
    std::vector<float> samples;
    double fullScale;
};

class RemoveDc : public ::testing::TestWithParam<ExtremesCase> {};

// Each row with a sensitivity that is a float (the row is computed in float) and one that is not.
// The single pass must give the extremes the rule gives sample by sample.
TEST_P(RemoveDc, KeepsTheExtremesRuleAndWritesBothRows) {
    const ExtremesCase& ec = GetParam();
    const std::size_t n = ec.samples.size();
    constexpr float dcRef = 0.25f;
    for (double euPerVolt : {3.0, 0.1}) {
        std::vector<float> x(n);
        std::vector<float> row(n);
        const TimeExtremes e = removeDc(ec.samples, dcRef, euPerVolt, ec.fullScale, x, row);

        std::vector<float> expectedRow(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The subtraction is done in float and the product in double before rounding back. For
            // 3.0 a float product rounds to the same value, because two 24-bit significands
            // multiply exactly in double; for 0.1 it could differ, since 0.1f is not 0.1.
            expectedRow[i] = static_cast<float>(static_cast<double>(ec.samples[i] - dcRef) * euPerVolt);
            ASSERT_TRUE(sameFloat(x[i], ec.samples[i] - dcRef)) << i;
            ASSERT_TRUE(sameFloat(row[i], expectedRow[i])) << i << " at " << euPerVolt;
        }
        const TimeExtremes expected = extremesInOrder(expectedRow, ec.fullScale);
        EXPECT_EQ(e.maxV, expected.maxV) << euPerVolt;
        EXPECT_EQ(e.minV, expected.minV) << euPerVolt;

        // With a window the same pass also writes the windowed block; nothing else changes.
        std::vector<float> weights(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The weights run from 0.25 to 1.0 in steps that are exact in binary. Their cycle of 7
            // does not line up with groups of 4 or 8 samples, so a weight applied to the wrong
            // sample shows.
            weights[i] = 0.25f + 0.125f * static_cast<float>(i % 7);
        }
        std::vector<float> windowedX(n), windowedRow(n), windowed(n);
        const TimeExtremes w =
            removeDc(ec.samples, dcRef, euPerVolt, ec.fullScale, windowedX, windowedRow, weights, windowed);
        EXPECT_EQ(w.maxV, e.maxV);
        EXPECT_EQ(w.minV, e.minV);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(sameFloat(windowedX[i], x[i])) << i;
            ASSERT_TRUE(sameFloat(windowedRow[i], row[i])) << i;
            // The window applies to the samples with DC removed, before the sensitivity: windowed
            // holds x times weight, not row times weight.
            ASSERT_TRUE(sameFloat(windowed[i], x[i] * weights[i])) << i;
        }
    }
}

std::vector<float> ramp(int n, float start, float step) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Computed from the index rather than by repeated addition, so rounding errors do not
        // build up along the row.
        v[static_cast<std::size_t>(i)] = start + step * static_cast<float>(i);
    }
    return v;
}

std::vector<float> noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> d(0.0f, 1.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& s : v) {
        s = d(rng);
    }
    return v;
}

// Takes the vector by value, so the caller's copy stays as it was; i must be below the size, as
// the index is not checked.
std::vector<float> withValue(std::vector<float> v, std::size_t i, float value) {
    v[i] = value;
    return v;
}

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// 1027 samples leave a remainder of 3 after groups of 4, 8 or 16. The first-sample cases put -9 or
// 9 well outside unit noise: with the 0.25 reference, -9 becomes -27.75 at sensitivity 3.0, larger
// in magnitude than the full scale of 20, but -0.925 at 0.1.
INSTANTIATE_TEST_SUITE_P(
    Rows, RemoveDc,
    ::testing::Values(ExtremesCase{"noise", noise(1027, 1), 20.0},
                      ExtremesCase{"rising", ramp(64, -1.0f, 0.01f), 20.0},
                      ExtremesCase{"falling", ramp(64, 1.0f, -0.01f), 20.0},
                      ExtremesCase{"firstIsMinimum", withValue(noise(256, 2), 0, -9.0f), 20.0},
                      ExtremesCase{"firstIsMaximum", withValue(noise(256, 3), 0, 9.0f), 20.0},
                      ExtremesCase{"beyondFullScale", noise(100, 4), 0.5},
                      ExtremesCase{"nanSkipped", withValue(noise(300, 5), 7, kNan), 20.0},
                      ExtremesCase{"constant", std::vector<float>(40, 1.5f), 20.0},
                      ExtremesCase{"single", std::vector<float>{2.0f}, 20.0},
                      ExtremesCase{"empty", std::vector<float>{}, 20.0}),
    [](const ::testing::TestParamInfo<ExtremesCase>& info) { return info.param.name; });

// A sample that raises maxV still counts for minV: a rising row's minimum is its first sample, not
// the full scale it started from.
TEST(TimeExtremes, EverySampleCountsForBothExtremes) {
    struct Case {
        const char* name;
        std::vector<float> row;
        float maxV;
        float minV;
    };
    const Case cases[] = {
        {"rising", {-1.0f, -0.5f, 0.0f, 0.5f}, 0.5f, -1.0f},
        {"falling", {0.5f, 0.0f, -0.5f}, 0.5f, -0.5f},
        {"firstIsMinimum", {-9.0f, 1.0f, -2.0f, 3.0f}, 3.0f, -9.0f},
        {"single", {2.0f}, 2.0f, 2.0f},
        {"nanSkipped", {kNan, -1.0f, 1.0f}, 1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        const TimeExtremes e = extremesInOrder(c.row, 20.0);
        EXPECT_EQ(e.maxV, c.maxV) << c.name;
        EXPECT_EQ(e.minV, c.minV) << c.name;
        std::vector<float> x(c.row.size());
        std::vector<float> row(c.row.size());
        // A zero reference and unit sensitivity leave the row unchanged, so the pass must return
        // the same literals as extremesInOrder().
        const TimeExtremes pass = removeDc(c.row, 0.0f, 1.0, 20.0, x, row);
        EXPECT_EQ(pass.maxV, c.maxV) << c.name;
        EXPECT_EQ(pass.minV, c.minV) << c.name;
    }
}

// Each call has a single span one sample short, so each size check is tested on its own.
TEST(RemoveDc, RefusesRowsOrAWindowOfAnotherSize) {
    const std::vector<float> samples(16, 1.0f);
    std::vector<float> x(16), row(16), shortRow(15), windowed(16), shortWindowed(15);
    const std::vector<float> weights(16, 0.5f), shortWeights(15, 0.5f);
    EXPECT_THROW(removeDc(samples, 0.0f, 1.0, 20.0, x, shortRow), std::invalid_argument);
    EXPECT_THROW(removeDc(samples, 0.0f, 1.0, 20.0, x, row, shortWeights, windowed), std::invalid_argument);
    EXPECT_THROW(removeDc(samples, 0.0f, 1.0, 20.0, x, row, weights, shortWindowed), std::invalid_argument);
}

TEST(SampleMean, MatchesTheSequentialMeanInFloatPrecision) {
    // Covers the empty block, sizes just below, at and above 8, and 8193, one past a power of two.
    for (int n : {0, 1, 7, 8, 9, 1024, 8193}) {
        const std::vector<float> v = noise(n, static_cast<unsigned>(n));
        double sum = 0.0;
        for (float s : v) {
            sum += s;
        }
        // An empty block has mean 0; dividing here would give 0 / 0, a NaN.
        const double expected = n == 0 ? 0.0 : sum / n;
        // Adding in another order may change the last bits of a double sum, so the means are
        // compared after rounding to float.
        EXPECT_EQ(static_cast<float>(sampleMean(v)), static_cast<float>(expected)) << n;
        // The tolerance is relative for sums above 1 in magnitude and absolute below, where noise
        // may cancel to nearly zero.
        EXPECT_NEAR(sampleSum(v), sum, 1e-12 * std::max(1.0, std::abs(sum))) << n;
    }
}

} // namespace
} // namespace varnek
