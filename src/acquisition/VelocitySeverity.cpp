/*
 * Measures how strongly a channel vibrates, as velocity RMS in mm/s over a frequency band. The
 * band comes from the machine speed and analysis range, the unit scale from the channel's type and
 * unit chain, and both are passed to velocityRms. configure must run first, because it builds the
 * transform, the work buffers and the window's mean square weight that velocityRms uses.
 */
#include "acquisition/VelocitySeverity.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace varnek {

namespace {

constexpr double kStandardGravityMmPerS2 = 9806.65;
constexpr double kSlowMachineRpm = 600.0;

} // namespace

SeverityBand severityBand(double speedRpm, double analysisFreq) {
    SeverityBand band;
    // A speed of 0 or below keeps the 10 Hz lower limit. At 300 RPM with an analysis range of 500
    // Hz the band becomes 2 to 500 Hz.
    if (speedRpm > 0.0 && speedRpm < kSlowMachineRpm)
        band.lowHz = 2.0;
    if (analysisFreq > 0.0)
        band.highHz = std::min(band.highHz, analysisFreq);
    return band;
}

std::optional<VelocityScale> velocityScaleOf(const ChannelConfig& chan, int c) {
    const char type = chan.type(c);
    const int chain = chan.IntegrationChain[static_cast<std::size_t>(c)];
    if (type == 'A') {
        if (chain >= 0 && chain <= 3)
            return VelocityScale{true, kStandardGravityMmPerS2};
        return VelocityScale{true, chain == 4 ? 1000.0 : 1.0};
    }
    if (type == 'V')
        return VelocityScale{false, chain == 0 || chain == 1 ? kMillimetresPerInch : 1.0};
    return std::nullopt;
}

bool showsInchesPerSecond(const ChannelConfig& chan, int c) {
    const int chain = chan.IntegrationChain[static_cast<std::size_t>(c)];
    return chain == 0 || chain == 1;
}

VelocitySeverity::VelocitySeverity() = default;
VelocitySeverity::~VelocitySeverity() = default;
VelocitySeverity::VelocitySeverity(VelocitySeverity&&) noexcept = default;
VelocitySeverity& VelocitySeverity::operator=(VelocitySeverity&&) noexcept = default;

void VelocitySeverity::configure(int blockSize, int fftWindow) {
    if (blockSize < 2)
        throw std::invalid_argument("a severity block needs at least 2 samples, not " +
                                    std::to_string(blockSize));
    if (blockSize == blockSize_ && windowKindOf(fftWindow) == window_.kind())
        return;
    window_.configure(windowKindOf(fftWindow), blockSize);
    // A change of window alone keeps the transform and buffers, which depend only on the block
    // size; the mean square weight below is recomputed either way.
    if (blockSize != blockSize_) {
        fft_ = std::make_unique<PowerSpectrum>(blockSize);
        windowed_.assign(static_cast<std::size_t>(blockSize), 0.0f);
        power_.assign(static_cast<std::size_t>(fft_->elementCount()), 0.0f);
        blockSize_ = blockSize;
    }
    double sum = 0.0;
    for (float w : window_.weights())
        sum += static_cast<double>(w) * w;
    meanSquareWeight_ = sum / blockSize;
}

double VelocitySeverity::velocityRms(std::span<const float> x, double sampleRateHz,
                                     const VelocityScale& scale, const SeverityBand& band) {
    if (!fft_ || static_cast<int>(x.size()) != blockSize_)
        throw std::invalid_argument("a severity block of " + std::to_string(x.size()) +
                                    " samples does not fit the configured " + std::to_string(blockSize_));
    // The negated tests also catch NaN; a zero weight would otherwise be a divisor in the final
    // step.
    if (!(sampleRateHz > 0.0) || !(meanSquareWeight_ > 0.0))
        return 0.0;
    // The block's mean (a sensor's bias, an uncaptured DC reference) is no vibration, but the window
    // would spread it over the lowest lines, into the band of a coarse line spacing.
    double mean = 0.0;
    for (float v : x)
        mean += v;
    mean /= static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        windowed_[i] = static_cast<float>(x[i] - mean);
    window_.apply(windowed_, windowed_);
    fft_->autoPower(windowed_, power_);
    const double lineHz = sampleRateHz / blockSize_;
    double sum = 0.0;
    for (std::size_t k = 1; k < power_.size(); ++k) {
        const double f = static_cast<double>(k) * lineHz;
        if (f < band.lowHz || f > band.highHz)
            continue;
        double p = power_[k];
        if (scale.integrate) {
            const double w = 2.0 * std::numbers::pi * f;
            // These are powers, so integrating divides by the square of the angular frequency.
            p /= w * w;
        }
        sum += p;
    }
    // The unit factor applies to amplitude, hence after the root: 1 g RMS at 159.155 Hz (1000
    // rad/s) gives 9806.65 / 1000, about 9.81 mm/s.
    return std::sqrt(sum / meanSquareWeight_) * scale.toMmPerS;
}

} // namespace varnek
