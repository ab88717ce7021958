#pragma once
// The tach pass that opens every block: for each tach reference its DC level, its speed from the
// pulse-to-pulse periods, its 1x line, the speed-range permissions for storage and alarms and the
// speed-change storage trigger.

#include "acquisition/LiveResults.h"
#include "model/Station.h"

#include <span>
#include <vector>

namespace varnek {

/// What the pulse detector needs to know about one tach channel.
struct TachSettings {
    double analysisFreq = 0.0;  // Hz; the sample rate is 2.56 times this
    double trigVolts = 0.0;     // trigger level, compared with samples x euPerVolt
    bool positiveSlope = false; // TrigDirection 1 (POS); 0 is NEG
    double pulsesPerRev = 1.0;
    double rangeMin = 0.0; // RPM
    double rangeMax = 0.0; // RPM
    double euPerVolt = 1.0;
};

/// Samples that must pass after a pulse before the next one is accepted: a quarter of the pulse period
/// at the top of the speed range, round(round(fs x 60) / round(rangeMax x 4 x pulsesPerRev)). 0 (no
/// hold-off) when the range gives no pulse rate.
int holdoffSamples(double analysisFreq, double rangeMax, double pulsesPerRev);

/// Speed of one block.
struct SpeedReading {
    double rpm = 0.0;    // mean of the pulse-to-pulse speeds; 0 with fewer than two pulses
    double maxRpm = 0.0; // highest pulse-to-pulse speed (from rangeMin up); 0 with fewer than two pulses
    double minRpm = 0.0; // lowest pulse-to-pulse speed (from rangeMax down); 0 likewise
    int intervals = 0;   // pulse-to-pulse periods measured
};

/// Finds the trigger crossings of one block and measures the speed. Writes samples x euPerVolt into
/// timeRow (same length as samples). A crossing counts only once the signal has gone back past 90 % of
/// the trigger level since the previous one (from the start of the block too) and the hold-off has
/// passed; its time is interpolated between the two samples around the trigger level.
SpeedReading measureSpeed(std::span<const float> samples, const TachSettings& settings,
                          std::span<float> timeRow);

/// Speed of a stored tach waveform (already in engineering units): every crossing after the signal has
/// been back on the other side of the trigger level counts, with no hold-off.
SpeedReading measureStoredSpeed(std::span<const float> samples, const TachSettings& settings);

/// Settings of tach channel c from a configuration; a PulsesPerRev of 0 counts as 1.
TachSettings tachSettingsOf(const ConfigSet& set, int c);
/// Settings of tach channel c for stored waveforms: sensitivity 1, and a PulsesPerRev of 0 or less
/// replaced by the channel's LegacyPulses when that is positive, else by 1.
TachSettings storedTachSettingsOf(const ConfigSet& set, int c);

class TachProcessor {
public:
    /// Allocates one tach buffer of blockSize samples per tach reference (at least one).
    void configure(int blockSize, int tachCount);

    int bufferCount() const { return bufferCount_; }
    /// Raw samples (volts) of tach reference t = 1.. of the last processed block.
    std::span<const float> buffer(int t) const;

    /// Runs the tach pass on a raw block (BlockSize x 8 volts, channel-major) with averaging weight
    /// avgCount. Writes bins 1 and 2 of the tach channels in every tach reference's gauge set, the tach
    /// rows of TimeBlock, Speed / SpeedMax / SpeedMin / OneXLine of station.CurrentIndex, and sets (never
    /// clears) gStoreAllowed, gAlarmAllowed and gStoreNow. A PulsesPerRev of 0 is set to 1 in gConfig.
    void process(Station& station, std::span<const float> rawBlock, int avgCount, LiveResults& live);

private:
    void processTach(Station& station, int t, std::span<const float> rawBlock, int avgCount,
                     LiveResults& live);

    int blockSize_ = 0;
    int bufferCount_ = 0;
    std::vector<float> buffers_; // bufferCount_ x blockSize_
};

} // namespace varnek
