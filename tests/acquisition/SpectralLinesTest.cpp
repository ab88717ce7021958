/*
 * Checks that spectral lines formed straight from a complex transform equal those formed from its
 * power array. Each parameter set transforms one noise block and hands the result to both routes,
 * then compares lines, spectra and sums exactly. The sum is also recomputed here line by line, so
 * an error in it shared by both routes still shows. The last test expects an exception when there
 * are fewer elements than lines.
 */
#include "acquisition/SpectralLines.h"

#include "acquisition/LineNumbers.h"
#include "acquisition/PowerSpectrum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace varnek {
namespace {

// lineCount must not exceed the transform's element count, since line i reads element i - 1. Lines
// up to and including cutoffLine count as zero, so 0 cuts nothing.
struct LinesCase {
    const char* name;
    int blockSize;
    int lineCount;
    int cutoffLine;
    bool microphone;
    int integration;
};

class LinesFromTheTransform : public ::testing::TestWithParam<LinesCase> {};

// The live processing forms the lines straight from the transform, the stored-block analysis from
// the power array: both give the same lines and the same sum, bit for bit.
TEST_P(LinesFromTheTransform, MatchPowerThenLines) {
    const LinesCase& lc = GetParam();
    // Seeded from the case, so a failure repeats with the same samples.
    std::mt19937 rng(static_cast<unsigned>(lc.blockSize + lc.cutoffLine));
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> block(static_cast<std::size_t>(lc.blockSize));
    for (float& v : block) {
        v = noise(rng);
    }
    block[3] = 0.0f;
    PowerSpectrum ps(lc.blockSize);
    std::vector<std::complex<float>> transform(static_cast<std::size_t>(ps.elementCount()));
    ps.transform(block, transform);
    transform[5] = {0.0f, 0.0f}; // a silent line

    const LineScaling scaling{lc.microphone, 2.7, 10.0, lc.integration, 2.5};
    const auto lines = static_cast<std::size_t>(lc.lineCount);
    std::vector<float> power(transform.size());
    PowerSpectrum::powerOf(transform, lc.blockSize, power);
    // Line i sits at index i, leaving slot 0 out of the comparison; the spectrum holds the same
    // line at i - 1.
    std::vector<float> viaPower(lines + 1), spectrumViaPower(lines);
    const double sumViaPower = formLines(power, lc.cutoffLine, scaling, viaPower, spectrumViaPower);

    std::vector<float> direct(lines + 1), spectrumDirect(lines);
    const double sumDirect =
        formLinesOf(transform, lc.blockSize, lc.cutoffLine, scaling, direct, spectrumDirect);
    EXPECT_EQ(sumDirect, sumViaPower);
    for (std::size_t i = 1; i <= lines; ++i) {
        ASSERT_EQ(direct[i], viaPower[i]) << i;
        ASSERT_EQ(spectrumDirect[i - 1], direct[i]) << i;
        ASSERT_EQ(spectrumViaPower[i - 1], viaPower[i]) << i;
    }

    // The sum is the one of the lines taken in order, to float precision.
    double inOrder = 0.0;
    for (std::size_t i = 1; i <= lines; ++i) {
        if (lc.microphone) {
            // A microphone adds the bare power: neither the 2.7 factor nor the integration enters,
            // even when the case sets one.
            inOrder += static_cast<int>(i) <= lc.cutoffLine ? 0.0 : power[i - 1];
        } else {
            double a = static_cast<int>(i) <= lc.cutoffLine ? 0.0 : std::sqrt(double{power[i - 1]}) * 2.7;
            const double f = static_cast<double>(i) * 2.5;
            a = lc.integration == 1 ? a / f : lc.integration == 2 ? a / (f * f) : a;
            inOrder += a * a;
        }
    }
    EXPECT_EQ(static_cast<float>(sumDirect), static_cast<float>(inOrder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesFromTheTransform,
    ::testing::Values(LinesCase{"plain", 1024, 400, 1, false, 0}, LinesCase{"single", 1024, 400, 3, false, 1},
                      LinesCase{"double", 1024, 400, 7, false, 2},
                      LinesCase{"microphone", 1024, 400, 2, true, 0},
                      LinesCase{"microphoneIntegrated", 1024, 400, 2, true, 1},
                      LinesCase{"noCut", 1024, 400, 0, false, 0},
                      LinesCase{"cutBeyondTheLines", 1024, 400, 450, false, 0},
                      // Up to the last element, N / 2, which takes the edge factor like element 0.
                      LinesCase{"toNyquist", 64, 33, 0, false, 1}, LinesCase{"oddBlock", 63, 32, 0, false, 0},
                      LinesCase{"short", 16, 6, 1, false, 2}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

TEST(LinesFromTheTransform, RefuseTooFewElements) {
    std::vector<std::complex<float>> transform(10);
    std::vector<float> lines(12);
    // Twelve slots ask for 11 lines, one more than the 10 elements of a block of 18 (18 / 2 + 1).
    EXPECT_THROW(formLinesOf(transform, 18, 1, LineScaling{}, lines), std::invalid_argument);
    std::vector<float> power(10);
    EXPECT_THROW(formLines(power, 1, LineScaling{}, lines), std::invalid_argument);
}

} // namespace
} // namespace varnek
