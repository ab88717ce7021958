#pragma once
// The simulated machine: the shaft speed over time and the volts each kind of sensor on it gives.
//
// Every sample is a function of its time (sample index / sample rate) and of the block it belongs to (for
// the noise), so blocks join without a seam and a block skipped by a slow reader costs nothing to step over.

#include "acquisition/SimulatorSettings.h"
#include "model/ChannelConfig.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace varnek {

/// Shaft speed as a piecewise-linear function of time: steady, one ramp followed by a steady end, or a
/// repeating cycle (run-up, hold at the top, coast-down, hold at the bottom).
class SpeedProfile {
public:
    explicit SpeedProfile(const MachineSettings& machine);

    /// Speed at a time (seconds since the start of the run; earlier times count as 0).
    double rpmAt(double seconds) const;
    /// Shaft revolutions since time 0. A tach pulse falls on every multiple of 1 / PulsesPerRev.
    double revolutionsAt(double seconds) const;

private:
    struct Segment {
        double seconds;
        double fromRpm;
        double toRpm;
    };
    double revolutionsWithinPass(double seconds) const;

    std::vector<Segment> segments_;
    bool repeats_ = false;
    double endRpm_ = 0.0; // speed after the last segment of a pass that does not repeat
    double passSeconds_ = 0.0;
    double passRevolutions_ = 0.0;
};

class MachineModel {
public:
    /// Engineering-unit peak of the tone that makes a channel implausible, in multiples of RangeMax.
    static constexpr double kImplausibleFactor = 50.0;
    /// Samples a tach pulse edge takes (straight line from base to pulse level and back).
    static constexpr double kTachEdgeSamples = 5.0;

    explicit MachineModel(SimulatorSettings settings);

    const SpeedProfile& speed() const { return speed_; }
    const SimulatorSettings& settings() const { return settings_; }

    /// Volts of channel c (1..8) for the samples firstSample, firstSample + 1 ... at sampleRate, before
    /// any clipping. The noise is drawn from a generator keyed by (seed, blockKey, channel).
    void channelBlock(const ChannelConfig& chan, int c, int64_t firstSample, double sampleRate,
                      uint64_t blockKey, std::span<float> out) const;

    /// Adds the tone of a broken input to channel c: kImplausibleFactor x RangeMax engineering units peak
    /// at a tenth of the analysis frequency, whatever the shaft does.
    void addImplausible(const ChannelConfig& chan, int c, int64_t firstSample, double sampleRate,
                        std::span<float> out) const;

    /// Whether channel type letter t carries vibration (A, V, X, Y, Z).
    static bool isVibration(char type);

private:
    struct Sample {
        double seconds;
        double revolutions; // turns since the first tach pulse (negative before it)
        double rpm;
    };
    Sample sampleAt(int64_t index, double sampleRate) const;
    const ChannelOverride& overrideFor(int c) const;

    void vibration(const ChannelConfig& chan, int c, int64_t first, double rate, uint64_t key,
                   std::span<float> out) const;
    void tach(const ChannelConfig& chan, int c, int64_t first, double rate, std::span<float> out) const;
    void staticValue(const ChannelConfig& chan, int c, int64_t first, double rate, uint64_t key,
                     std::span<float> out) const;
    void microphone(const ChannelConfig& chan, int c, int64_t first, double rate, uint64_t key,
                    std::span<float> out) const;

    /// 1x amplitude factor and extra lag (degrees) at a speed: the rotor response when a critical speed
    /// is set, else a force that grows with the square of the speed up to the reference speed.
    std::pair<double, double> oneXResponse(double rpm) const;
    double speedScale(double rpm) const;

    SimulatorSettings settings_;
    SpeedProfile speed_;
    ChannelOverride noOverride_;
};

} // namespace varnek
