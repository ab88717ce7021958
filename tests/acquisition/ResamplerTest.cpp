#include "acquisition/Resampler.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace varnek {
namespace {

struct Fit {
    double amplitude = 0.0;
    double residualRms = 0.0; // what is left once the tone (and any DC) is taken out
};

/// Least-squares fit of a tone of known frequency over a whole number of its cycles.
Fit fitTone(const std::vector<float>& x, std::size_t first, std::size_t count, double hz, double rate) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    double c = 0.0, s = 0.0, mean = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        c += x[i] * std::cos(w * i);
        s += x[i] * std::sin(w * i);
        mean += x[i];
    }
    c *= 2.0 / count;
    s *= 2.0 / count;
    mean /= count;
    double residual = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        const double r = x[i] - mean - c * std::cos(w * i) - s * std::sin(w * i);
        residual += r * r;
    }
    return {std::hypot(c, s), std::sqrt(residual / count)};
}

std::vector<float> tone(std::size_t n, double hz, double rate, double amplitude) {
    std::vector<float> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return x;
}

double dB(double ratio) {
    return 20.0 * std::log10(ratio);
}

/// Feeds the input in uneven pieces, as capture reads deliver it.
std::vector<float> inPieces(Resampler& r, const std::vector<float>& input) {
    std::vector<float> out;
    const std::size_t pieces[] = {1, 7, 1000, 4096, 333, 12000};
    std::size_t at = 0;
    for (std::size_t k = 0; at < input.size(); ++k) {
        const std::size_t n = std::min(pieces[k % std::size(pieces)] * r.channels(), input.size() - at);
        r.process(std::span<const float>(input.data() + at, n), out);
        at += n;
    }
    return out;
}

TEST(ResamplerTest, ToneFrom48kHzTo5120HzKeepsItsAmplitudeAndLeavesNoImage) {
    // 1000 Hz is in the band kept; 3500 Hz lies above the new Nyquist frequency and would fold to 1620 Hz.
    const double in = 48000.0, out = 5120.0;
    Resampler r(in, out, 1);
    const std::vector<float> y = inPieces(r, tone(48000 * 4, 1000.0, in, 0.5));
    ASSERT_GE(y.size(), 5120u * 3);
    // 2.5 s after the first second: 2500 whole cycles, far from the converter's start.
    const Fit fit = fitTone(y, 5120, 12800, 1000.0, out);
    EXPECT_NEAR(dB(fit.amplitude / 0.5), 0.0, 0.1);
    EXPECT_LT(dB(fit.residualRms * std::sqrt(2.0) / fit.amplitude), -90.0);

    Resampler folding(in, out, 1);
    const std::vector<float> z = inPieces(folding, tone(48000 * 4, 3500.0, in, 0.5));
    double rms = 0.0;
    for (std::size_t i = 5120; i < 5120 + 12800; ++i)
        rms += z[i] * z[i];
    EXPECT_LT(dB(std::sqrt(rms / 12800) * std::sqrt(2.0) / 0.5), -90.0);
}

TEST(ResamplerTest, PiecesGiveTheSameStreamAsOneCallAndTimeIsAligned) {
    const double in = 44100.0, out = 25600.0;
    std::vector<float> input;
    for (int i = 0; i < 44100; ++i)
        for (int c = 0; c < 3; ++c)
            input.push_back(static_cast<float>(std::sin(0.001 * i * (c + 1)) * (c + 1) / 4.0));
    Resampler whole(in, out, 3);
    std::vector<float> once;
    whole.process(input, once);
    Resampler pieces(in, out, 3);
    const std::vector<float> chunked = inPieces(pieces, input);
    ASSERT_EQ(once.size(), chunked.size());
    for (std::size_t i = 0; i < once.size(); ++i)
        ASSERT_EQ(once[i], chunked[i]) << "sample " << i;

    // An impulse at input time t comes out at output time t.
    Resampler impulse(48000.0, 5120.0, 1);
    std::vector<float> spike(48000, 0.0f), y;
    spike[4800] = 1.0f; // 0.1 s
    impulse.process(spike, y);
    impulse.flush(y);
    const auto peak =
        std::max_element(y.begin(), y.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(peak - y.begin(), 512);
    EXPECT_NEAR(static_cast<double>(y.size()), 5120.0, 2.0);
}

TEST(ResamplerTest, EqualRatesPassThroughAndBadRatesAreRefused) {
    Resampler same(5120.0, 5120.0, 2);
    EXPECT_TRUE(same.passesThrough());
    const std::vector<float> x{0.1f, -0.2f, 0.3f, -0.4f};
    std::vector<float> y;
    same.process(x, y);
    EXPECT_EQ(y, x);
    EXPECT_EQ(same.delayFrames(), 0.0);
    EXPECT_THROW(Resampler(0.0, 5120.0, 1), std::invalid_argument);
    EXPECT_THROW(Resampler(48000.0, -1.0, 1), std::invalid_argument);
    EXPECT_THROW(Resampler(48000.0, 5120.0, 0), std::invalid_argument);
}

} // namespace
} // namespace varnek
