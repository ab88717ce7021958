/*
 * Checks the one-sided auto power and the cross phase of a real block against closed forms. Tones
 * that complete whole cycles put their power in one element, while a constant plus a Nyquist tone,
 * and then noise, pin down the end elements and the total. autoPower() takes the caller's block
 * directly; the other route fills input(), calls execute() and then reads output(), in that order,
 * and must give the same floats.
 */
#include "acquisition/PowerSpectrum.h"

#include "SyntheticBlock.h"

#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace varnek {
namespace {

using test::addCosine;

constexpr int kN = 1024;

struct ToneCase {
    double amplitude;
    int element;
    double phaseRad;
};

class AutoPowerOfTone : public ::testing::TestWithParam<ToneCase> {};

TEST_P(AutoPowerOfTone, GivesHalfTheSquaredPeakInItsElementOnly) {
    const ToneCase& tc = GetParam();
    std::vector<float> block(kN, 0.0f);
    // The period is 1024 / element samples, 16 for element 64, so the block holds whole cycles and
    // nothing leaks into neighbouring elements.
    addCosine(block, tc.amplitude, static_cast<double>(kN) / tc.element, 0.0, tc.phaseRad);
    PowerSpectrum ps(kN);
    std::vector<float> power(ps.elementCount());
    ps.autoPower(block, power);
    const double expected = tc.amplitude * tc.amplitude / 2.0;
    for (int k = 0; k < ps.elementCount(); ++k) {
        if (k == tc.element) {
            EXPECT_NEAR(power[k], expected, expected * 1e-5);
        } else {
            // The absolute 1e-10 leaves room for rounding where the relative part gets tiny: at
            // amplitude 0.25 that part is only about 3e-11.
            ASSERT_NEAR(power[k], 0.0, expected * 1e-9 + 1e-10) << k;
        }
    }
}

// Elements 1 and 511 bound the range where half the squared peak holds; 0 and 512 have no mirrored
// partner to fold in.
INSTANTIATE_TEST_SUITE_P(Tones, AutoPowerOfTone,
                         ::testing::Values(ToneCase{1.0, 64, 0.0}, ToneCase{3.0, 1, 1.0},
                                           ToneCase{0.25, 400, -2.0}, ToneCase{2.0, 511, 0.5}));

TEST(PowerSpectrum, KeepsDcAndNyquistSingleAndSumsToTheMeanSquare) {
    std::vector<float> block(kN);
    for (int i = 0; i < kN; ++i) {
        block[i] = 1.5f + (i % 2 == 0 ? 0.5f : -0.5f); // DC 1.5 plus a Nyquist tone of peak 0.5
    }
    PowerSpectrum ps(kN);
    ASSERT_EQ(ps.elementCount(), kN / 2 + 1);
    std::vector<float> power(ps.elementCount());
    ps.autoPower(block, power);
    EXPECT_NEAR(power[0], 2.25, 1e-5);
    EXPECT_NEAR(power[kN / 2], 0.25, 1e-5);

    std::mt19937 gen(7);
    std::normal_distribution<float> noise(0.3f, 2.0f);
    double meanSquare = 0.0;
    for (float& s : block) {
        s = noise(gen);
        meanSquare += static_cast<double>(s) * s / kN;
    }
    ps.autoPower(block, power);
    double total = 0.0;
    for (float p : power) {
        total += p;
    }
    // By Parseval's theorem the one-sided powers add up to the mean square, which fails if an
    // interior element is not doubled or an end element is.
    EXPECT_NEAR(total, meanSquare, meanSquare * 1e-4);
}

TEST(PowerSpectrum, CrossPhaseIsTheSecondMinusTheFirst) {
    constexpr int k = 40;
    std::vector<float> first(kN, 0.0f), second(kN, 0.0f);
    addCosine(first, 1.0, static_cast<double>(kN) / k, 0.0, 0.3);
    addCosine(second, 2.0, static_cast<double>(kN) / k, 0.0, 1.1);
    PowerSpectrum ps(kN);
    std::vector<float> phase(ps.elementCount());
    ps.crossPhase(first, second, phase);
    // 1.1 - 0.3 = 0.8 rad; the unequal amplitudes must not affect the phase, and swapping the
    // blocks flips its sign.
    EXPECT_NEAR(phase[k], 0.8, 1e-4);
    ps.crossPhase(second, first, phase);
    EXPECT_NEAR(phase[k], -0.8, 1e-4);

    // The element-wise helper agrees with the whole-spectrum call.
    std::vector<std::complex<float>> a(ps.elementCount()), b(ps.elementCount());
    ps.transform(first, a);
    ps.transform(second, b);
    EXPECT_NEAR(PowerSpectrum::crossPhaseOf(a[k], b[k]), 0.8, 1e-4);
}

TEST(PowerSpectrum, RejectsBlocksOfAnotherSize) {
    PowerSpectrum ps(64);
    // 33 = 64 / 2 + 1 is the right output size, so the 32-sample block alone causes the refusal.
    std::vector<float> block(32), power(33);
    EXPECT_THROW(ps.autoPower(block, power), std::invalid_argument);
    std::vector<std::complex<float>> shortSpectrum(10);
    std::vector<float> right(64);
    EXPECT_THROW(ps.transform(right, shortSpectrum), std::invalid_argument);
    EXPECT_THROW(PowerSpectrum(1), std::invalid_argument);
}

TEST(PowerSpectrum, ZeroCopyPathMatchesTheCopyingOne) {
    std::vector<float> block(kN, 0.0f);
    addCosine(block, 1.0, 16.0);
    PowerSpectrum ps(kN);
    std::vector<float> viaCopy(ps.elementCount()), viaBuffers(ps.elementCount());
    ps.autoPower(block, viaCopy);
    std::copy(block.begin(), block.end(), ps.input().begin());
    ps.execute();
    PowerSpectrum::powerOf(ps.output(), kN, viaBuffers);
    EXPECT_EQ(viaCopy, viaBuffers);

    // The object moved to must still transform correctly; ps is not used after this.
    PowerSpectrum moved(std::move(ps));
    moved.autoPower(block, viaBuffers);
    EXPECT_EQ(viaCopy, viaBuffers);
}

} // namespace
} // namespace varnek
