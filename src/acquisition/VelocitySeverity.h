#pragma once
// Broadband velocity RMS of a bearing-housing channel, the measure its severity zone is judged on. The
// block is windowed with the project's window and transformed; acceleration lines are integrated to
// velocity in the frequency domain; the lines inside the band are summed and divided by the window's
// mean square weight, so that a tone (with its leakage) and broadband noise both give their true RMS.
// Buffers and the transform plan are made in configure and reused for every block.

#include "acquisition/PowerSpectrum.h"
#include "acquisition/SignalWindow.h"
#include "model/ChannelConfig.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace varnek {

/// Frequency band of the severity measure in Hz.
struct SeverityBand {
    double lowHz = 10.0;
    double highHz = 1000.0;
};

/// 10 to 1000 Hz; 2 to 1000 Hz for a machine turning (above 0) below 600 RPM. The top is cut to the
/// analysis range when that ends below 1000 Hz.
SeverityBand severityBand(double speedRpm, double analysisFreq);

/// How a channel's engineering unit becomes velocity in mm/s.
struct VelocityScale {
    bool integrate = false; // an acceleration: divide each line by 2 pi f
    double toMmPerS = 1.0;  // mm/s (per EU/s after integration) per EU
};

/// The scale of channel c: an accelerometer in g (unit chains 0 to 3) or m/s^2 (chain 4), a velocity
/// pickup in in/s (chains 0, 1) or mm/s (chains 2 to 4). Other chains take the unit as mm/s^2 or mm/s.
/// Nothing for channel types other than A and V.
std::optional<VelocityScale> velocityScaleOf(const ChannelConfig& chan, int c);

/// Whether channel c shows its velocity in in/s (an imperial unit chain) rather than mm/s.
bool showsInchesPerSecond(const ChannelConfig& chan, int c);

inline constexpr double kMillimetresPerInch = 25.4;

class VelocitySeverity {
public:
    VelocitySeverity();
    ~VelocitySeverity();
    VelocitySeverity(VelocitySeverity&&) noexcept;
    VelocitySeverity& operator=(VelocitySeverity&&) noexcept;

    /// Prepares blocks of blockSize samples windowed by fftWindow (an AcqConfig FftWindow value).
    /// Nothing is redone when both are unchanged. Throws std::invalid_argument for a block size below 2.
    void configure(int blockSize, int fftWindow);
    int blockSize() const { return blockSize_; }

    /// Velocity RMS in mm/s over `band` of the block x (blockSize() samples in the channel's unit),
    /// sampled at sampleRateHz. Throws std::invalid_argument when x does not fit the configuration.
    double velocityRms(std::span<const float> x, double sampleRateHz, const VelocityScale& scale,
                       const SeverityBand& band);

private:
    int blockSize_ = 0;
    double meanSquareWeight_ = 1.0;
    SignalWindow window_;
    std::unique_ptr<PowerSpectrum> fft_;
    std::vector<float> windowed_;
    std::vector<float> power_;
};

} // namespace varnek
