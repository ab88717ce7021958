/*
 * Checks the arithmetic behind amplitude and phase vectors: the phase in degrees as shown, the
 * amplitude correction for a speed between two spectrum lines, conversion between rectangular and
 * polar form, and the running average. Each function is tested on its own, the first three through
 * tables of cases. Expected phases lie from 0 up to, but not including, 360 degrees.
 */
#include "acquisition/OneXVector.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

constexpr double kPi = std::numbers::pi;

struct PhaseCase {
    double radians;
    bool negativeTrigger;
    int integration;
    double expected;
};

class ShownPhase : public ::testing::TestWithParam<PhaseCase> {};

// A negative trigger adds 180 degrees and each integration 90: 5 pi / 6 with both is 150 + 180 +
// 90 = 420, shown as 60. A negative sum gains 360, so -30 reads 330.
TEST_P(ShownPhase, AddsTheTriggerAndIntegrationLeadsAndWrapsOnce) {
    const PhaseCase& pc = GetParam();
    EXPECT_NEAR(shownPhaseDegrees(pc.radians, pc.negativeTrigger, pc.integration), pc.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownPhase,
    ::testing::Values(PhaseCase{kPi / 6, false, 0, 30.0}, PhaseCase{-kPi / 6, false, 0, 330.0},
                      PhaseCase{kPi / 6, true, 0, 210.0}, PhaseCase{kPi / 6, false, 1, 120.0},
                      PhaseCase{kPi / 6, false, 2, 210.0}, PhaseCase{kPi / 2, true, 2, 90.0},
                      PhaseCase{-kPi / 3, false, 1, 30.0}, PhaseCase{5 * kPi / 6, true, 1, 60.0},
                      PhaseCase{-5 * kPi / 6, false, 0, 210.0}));

struct ScallopCase {
    double speedRpm;
    int k;
    double expected;
};

class HanningScallop : public ::testing::TestWithParam<ScallopCase> {};

// RPM / 60 / deltaF gives the position in lines: 2437.5 RPM is 40.625 Hz, or 16.25 lines, a
// quarter line from k = 16. The side does not matter: 15.5 and 16.5 both give 1.178.
TEST_P(HanningScallop, CorrectsByTheDistanceFromTheLine) {
    const ScallopCase& sc = GetParam();
    EXPECT_NEAR(hanningScallopFactor(sc.speedRpm, sc.k, 2.5), sc.expected, 1e-12);
}

// deltaF 2.5 Hz; element 16 lies at 40 Hz (2400 RPM).
INSTANTIATE_TEST_SUITE_P(Distances, HanningScallop,
                         ::testing::Values(ScallopCase{2400.0, 16, 1.0},                 // on the line
                                           ScallopCase{2437.5, 16, 1.0 + 0.089 - 0.048}, // d = 0.25
                                           ScallopCase{2418.75, 16,
                                                       1.0 + 0.0445 - 0.024 - 0.012}, // d = 0.125
                                           ScallopCase{2475.0, 16, 1.178},            // half a line
                                           ScallopCase{2325.0, 16, 1.178}));          // either side

struct PolarCase {
    double x, y;
    double amplitude, phaseDeg;
};

class RectToPolar : public ::testing::TestWithParam<PolarCase> {};

TEST_P(RectToPolar, PlacesEveryQuadrantInZeroTo360) {
    const PolarCase& pc = GetParam();
    const PhaseVector v = toPolar({pc.x, pc.y});
    EXPECT_NEAR(v.amplitude, pc.amplitude, 1e-12);
    EXPECT_NEAR(v.phaseDeg, pc.phaseDeg, 1e-9);
    // A vector of length 0 has no direction to recover, so the way back is skipped; its 90 degrees
    // just fixes what toPolar returns.
    if (pc.amplitude > 0.0) {
        const RectVector back = toRectangular(v);
        EXPECT_NEAR(back.x, pc.x, 1e-12);
        EXPECT_NEAR(back.y, pc.y, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Quadrants, RectToPolar,
                         ::testing::Values(PolarCase{1, 0, 1, 0}, PolarCase{0, 2, 2, 90},
                                           PolarCase{-1, 0, 1, 180}, PolarCase{0, -3, 3, 270},
                                           PolarCase{1, 1, std::sqrt(2.0), 45},
                                           PolarCase{-1, 1, std::sqrt(2.0), 135},
                                           PolarCase{-1, -1, std::sqrt(2.0), 225},
                                           PolarCase{1, -1, std::sqrt(2.0), 315}, PolarCase{0, 0, 0, 90}));

// The arguments are the stored vector, the new one and the block count n; x and y are each
// averaged as (stored * (n - 1) + new) / n.
TEST(VectorAverage, AveragesComponentsNotAngles) {
    // First block of a run: the new vector replaces the stored one.
    PhaseVector v = vectorAverage({5.0, 200.0}, {1.0, 350.0}, 1);
    EXPECT_DOUBLE_EQ(v.amplitude, 1.0);
    EXPECT_DOUBLE_EQ(v.phaseDeg, 350.0);
    // Across the 0 / 360 seam the mean is near 0, not 180.
    v = vectorAverage({1.0, 350.0}, {1.0, 30.0}, 2);
    // The vectors lie 20 degrees either side of 10, so their mean is shorter than 1: cos 20
    // degrees = 0.940.
    EXPECT_NEAR(v.phaseDeg, 10.0, 1e-9);
    EXPECT_NEAR(v.amplitude, std::cos(20.0 * kPi / 180.0), 1e-12);
    // Opposite vectors cancel.
    v = vectorAverage({1.0, 0.0}, {1.0, 180.0}, 2);
    // The phase is left unchecked, as a sum of nearly zero length may point anywhere.
    EXPECT_NEAR(v.amplitude, 0.0, 1e-12);
    // Weight 1 / n for the new one.
    v = vectorAverage({3.0, 90.0}, {0.0, 0.0}, 3);
    // 3 x 2 / 3 + 0 / 3 = 2: a new vector of zero length shortens the mean without turning it.
    EXPECT_NEAR(v.amplitude, 2.0, 1e-12);
    EXPECT_NEAR(v.phaseDeg, 90.0, 1e-9);
}

} // namespace
} // namespace varnek
