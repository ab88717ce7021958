/*
 * Checks how a channel's spectral scale is built from the window's amplitude factor, the
 * sensitivity, the unit conversions of integration and the RMS, peak or peak-to-peak measure. The
 * table lookups are tested first, then spectralScaleOf() on whole configurations, and
 * computeScaleFactors() must store the same values in the live results as floats. The last test
 * covers the rounding that turns block sizes and frequencies into line counts and line numbers.
 */
#include "acquisition/ScaleFactors.h"

#include "acquisition/LineNumbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSqrt2 = std::numbers::sqrt2;

TEST(ScaleFactors, WindowAndUnitTables) {
    EXPECT_DOUBLE_EQ(windowFactors(0).amplitude, 1.0);
    EXPECT_DOUBLE_EQ(windowFactors(0).enbw, 1.0);
    EXPECT_DOUBLE_EQ(windowFactors(1).amplitude, 2.0);
    EXPECT_DOUBLE_EQ(windowFactors(1).enbw, 1.5);
    EXPECT_DOUBLE_EQ(windowFactors(2).amplitude, 3.55);
    EXPECT_DOUBLE_EQ(windowFactors(2).enbw, 2.96);
    EXPECT_DOUBLE_EQ(windowFactors(3).amplitude, 2.79);
    EXPECT_DOUBLE_EQ(windowFactors(3).enbw, 2.0);
    // An index outside 0 to 3 gets amplitude 1, the same as window 0.
    EXPECT_DOUBLE_EQ(windowFactors(9).amplitude, 1.0);

    // Indexed by chain: g2v multiplies when acceleration becomes velocity, v2d when velocity
    // becomes displacement.
    const std::array<UnitPair, 6> expected{UnitPair{386, 1000}, UnitPair{386, 1},  UnitPair{9805, 1000},
                                           UnitPair{9805, 1},   UnitPair{1000, 1}, UnitPair{1, 1}};
    for (int chain = 0; chain <= 5; ++chain) {
        EXPECT_DOUBLE_EQ(unitPair(chain).g2v, expected[chain].g2v) << chain;
        EXPECT_DOUBLE_EQ(unitPair(chain).v2d, expected[chain].v2d) << chain;
    }
    EXPECT_DOUBLE_EQ(unitPair(-1).g2v, 1.0);
}

struct ScaleCase {
    const char* type;
    int integration;
    int chain;
    int fftWindow;
    double expected; // for EuPerVolt 10
};

class SpectralScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SpectralScale, CombinesWindowSensitivityIntegrationAndMeasure) {
    const ScaleCase& sc = GetParam();
    ConfigSet set;
    set.acq.FftWindow = static_cast<int16_t>(sc.fftWindow);
    set.chan.ChannelType[3] = sc.type;
    set.chan.EuPerVolt[3] = 10.0;
    set.chan.Integration[3] = static_cast<int16_t>(sc.integration);
    set.chan.IntegrationChain[3] = static_cast<int16_t>(sc.chain);
    // The tolerance is relative to the expected value, since the scales range from below 10 to
    // over a million.
    EXPECT_NEAR(spectralScaleOf(set, 3), sc.expected, sc.expected * 1e-12);

    LiveResults live;
    computeScaleFactors(set, live);
    EXPECT_FLOAT_EQ(live.spectralScale[3], static_cast<float>(sc.expected));
    EXPECT_FLOAT_EQ(live.enbw, static_cast<float>(windowFactors(sc.fftWindow).enbw));
}

// The measure follows the quantity after integration: acceleration is RMS, velocity takes sqrt 2
// and displacement 2 sqrt 2. Each integration also divides by 2 pi. So "A" integrated once on
// chain 0 gives 2 x 10 x 386 / 2 pi x sqrt 2, about 1737.6. For "M" neither the window's 3.55 nor
// the sensitivity of 10 enters: 20 / ln 10 is about 8.686.
INSTANTIATE_TEST_SUITE_P(
    Types, SpectralScale,
    ::testing::Values(ScaleCase{"A", 0, 0, 1, 2.0 * 10.0},                          // RMS
                      ScaleCase{"V", 0, 0, 1, 2.0 * 10.0 * kSqrt2},                 // peak
                      ScaleCase{"X", 0, 0, 1, 2.0 * 10.0 * 2.0 * kSqrt2},           // peak to peak
                      ScaleCase{"S", 0, 0, 0, 10.0 * 2.0 * kSqrt2},                 // any other type
                      ScaleCase{"M", 0, 0, 2, 20.0 / std::numbers::ln10},           // natural log to dB
                      ScaleCase{"A", 1, 0, 1, 2.0 * 10.0 * 386.0 / kTwoPi* kSqrt2}, // g's -> ips
                      ScaleCase{"A", 2, 2, 3,
                                2.79 * 10.0 * 9805.0 * 1000.0 / (kTwoPi * kTwoPi) * 2.0 * kSqrt2},
                      ScaleCase{"V", 1, 0, 1, 2.0 * 10.0 * 1000.0 * 2.0 / kTwoPi* kSqrt2}, // ips -> mils
                      // Velocity integrates once only: double integration takes the single-integration scale.
                      ScaleCase{"V", 2, 0, 1, 2.0 * 10.0 * 1000.0 * 2.0 / kTwoPi* kSqrt2},
                      ScaleCase{"A", 7, 0, 0, 10.0})); // an unknown integration is none

TEST(ScaleFactors, DataInEngineeringUnitsIgnoresTheSensitivity) {
    ConfigSet set;
    set.acq.FftWindow = 1;
    set.chan.ChannelType[1] = "A";
    set.chan.EuPerVolt[1] = 10.0;
    // With the flag set, only the window's 2.0 remains; with the sensitivity of 10 it would be 20.
    EXPECT_DOUBLE_EQ(spectralScaleOf(set, 1, true), 2.0);
}

TEST(ScaleFactors, EffectiveIntegration) {
    ChannelConfig chan;
    chan.ChannelType[1] = "A";
    chan.ChannelType[2] = "V";
    for (int16_t integ : {0, 1, 2, 3, -1}) {
        chan.Integration[1] = integ;
        chan.Integration[2] = integ;
        EXPECT_EQ(effectiveIntegration(chan, 1), integ == 1 || integ == 2 ? integ : 0);
        // Velocity has one integration left before displacement, so 2 is reduced to 1; 3 and -1
        // count as none for both types.
        EXPECT_EQ(effectiveIntegration(chan, 2), integ == 1 || integ == 2 ? 1 : 0);
    }
}

TEST(LineNumbers, RoundHalvesToEven) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    // Only exact ties go to the even neighbour; 2.51 is past the tie and rounds up as usual.
    EXPECT_EQ(roundHalfEven(2.51), 3);
    // Values beyond int's range are clamped and NaN becomes 0, because converting either straight
    // to int is undefined behaviour.
    EXPECT_EQ(roundHalfEven(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);

    // The line count is the block size / 2.56: 1024 / 2.56 = 400.
    EXPECT_EQ(lineCountOf(1024), 400);
    EXPECT_EQ(lineCountOf(8192), 3200);
    EXPECT_EQ(lineCountOf(512), 200);
    // 1000 Hz over 400 lines: 6.25 Hz is line 2.5 -> 2, 8.75 Hz is line 3.5 -> 4; never below line 1.
    EXPECT_EQ(cutoffLineOf(6.25, 1000.0, 400), 2);
    EXPECT_EQ(cutoffLineOf(8.75, 1000.0, 400), 4);
    EXPECT_EQ(cutoffLineOf(0.0, 1000.0, 400), 1);
    EXPECT_EQ(cutoffLineOf(3.0, 1000.0, 400), 1);
}

} // namespace
} // namespace varnek
