/*
 * Checks the tables of FFT window weights from three sides. The parameterised test takes an
 * integer window code through windowKindOf and compares the start, the middle and the mirror
 * symmetry of the table. A second test recomputes gain and noise bandwidth from the weights and
 * holds windowFactors to them, so table and factors must change together. The last two cover
 * applying a table to samples and rebuilding it in its own storage.
 */
#include "acquisition/SignalWindow.h"

#include "acquisition/ScaleFactors.h"

#include <gtest/gtest.h>
#include <numeric>

namespace varnek {
namespace {

struct WindowCase {
    int fftWindow;
    WindowKind kind;
    double atStart;  // w(0)
    double atMiddle; // w(N / 2)
};

class WindowShape : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowShape, TabulatesThePeriodicCosineSum) {
    const WindowCase& wc = GetParam();
    constexpr int n = 1024;
    SignalWindow w(windowKindOf(wc.fftWindow), n);
    EXPECT_EQ(w.kind(), wc.kind);
    ASSERT_EQ(w.size(), n);
    EXPECT_NEAR(w.weights()[0], wc.atStart, 1e-6);
    EXPECT_NEAR(w.weights()[n / 2], wc.atMiddle, 1e-6);
    // Periodic and symmetric about N / 2.
    for (int i = 1; i < n / 2; ++i) {
        ASSERT_NEAR(w.weights()[i], w.weights()[n - i], 1e-6) << i;
    }
}

// Codes 7 and -1 lie outside 0 to 3 and must fall back to no window. The flat top start works out
// at about -0.0418, so a weight may be negative.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WindowShape,
    ::testing::Values(WindowCase{0, WindowKind::None, 1.0, 1.0}, WindowCase{1, WindowKind::Hanning, 0.0, 1.0},
                      WindowCase{2, WindowKind::FlatTop, 0.28106391 - 0.52089721 + 0.19803990,
                                 0.28106391 + 0.52089721 + 0.19803990},
                      WindowCase{3, WindowKind::BlackmanHarris, 0.35875 - 0.48829 + 0.14128 - 0.01168, 1.0},
                      WindowCase{7, WindowKind::None, 1.0, 1.0}, WindowCase{-1, WindowKind::None, 1.0, 1.0}));

// The amplitude factors and noise bandwidths the scale factors use must belong to the tabulated windows:
// amplitude = 1 / mean(w), enbw = N sum(w^2) / sum(w)^2, to the two or three digits they are given in.
TEST(SignalWindow, MatchesTheWindowCorrectionFactors) {
    constexpr int n = 4096;
    for (int fftWindow = 0; fftWindow <= 3; ++fftWindow) {
        SignalWindow w(windowKindOf(fftWindow), n);
        const auto weights = w.weights();
        const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
        const double sumSq = std::inner_product(weights.begin(), weights.end(), weights.begin(), 0.0);
        const WindowFactors f = windowFactors(fftWindow);
        // For Hanning the mean weight is 0.5 and the mean square 0.375, which gives 2 here and
        // 0.375 / 0.25 = 1.5 below.
        EXPECT_NEAR(n / sum, f.amplitude, 0.01) << fftWindow;
        EXPECT_NEAR(n * sumSq / (sum * sum), f.enbw, 0.01) << fftWindow;
    }
}

TEST(SignalWindow, AppliesSampleBySampleAndRejectsOtherSizes) {
    SignalWindow w(WindowKind::Hanning, 8);
    std::vector<float> in(8, 2.0f), out(8);
    w.apply(in, out);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(out[i], 2.0f * w.weights()[i]);
    }
    w.apply(out, out); // in place
    // Index 4 is N / 2, where the Hanning weight is 1, so the second pass leaves 2.0 there.
    EXPECT_FLOAT_EQ(out[4], 2.0f);
    std::vector<float> shorter(7);
    EXPECT_THROW(w.apply(shorter, out), std::invalid_argument);
    EXPECT_THROW(SignalWindow(WindowKind::Hanning, 0), std::invalid_argument);
}

TEST(SignalWindow, ReconfiguresTheKindInPlace) {
    SignalWindow w(WindowKind::Hanning, 64);
    const float* storage = w.weights().data();
    w.configure(WindowKind::FlatTop, 64);
    // With the size unchanged the table is refilled where it is, so a pointer taken earlier still
    // reads the current weights.
    EXPECT_EQ(w.weights().data(), storage);
    EXPECT_NEAR(w.weights()[32], 0.28106391 + 0.52089721 + 0.19803990, 1e-6);
}

} // namespace
} // namespace varnek
