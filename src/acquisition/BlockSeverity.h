#pragma once
// The severity reading of one block: for every bearing-housing channel its broadband velocity RMS, the
// zone that value falls in for the machine class, and the channel's condition indicators. Used live on
// each processed block and for stored records alike, from the waveforms in engineering units.

#include "acquisition/ConditionIndicators.h"
#include "acquisition/VelocitySeverity.h"
#include "model/ConfigSet.h"
#include "model/MachineClass.h"
#include "model/SeverityZone.h"

#include <span>
#include <vector>

namespace varnek {

struct ChannelSeverity {
    int channel = 0;
    SeverityBand band;
    double velocityMmPerS = 0.0;
    bool inchesPerSecond = false; // the channel shows velocity in in/s
    SeverityZone zone = SeverityZone::A;
    ConditionIndicators indicators; // in the channel's own unit

    /// The velocity in the unit the channel shows (mm/s or in/s).
    double shownVelocity() const;
    /// "mm/s" or "in/s".
    const char* velocityUnit() const;
};

class BlockSeverity {
public:
    /// The reading of `block` (8 x BlockSize samples, channel by channel, EU) taken with `set` while
    /// the reference tach turned at speedRpm (0 without a tach), one entry per bearing-housing channel
    /// in channel order. Buffers are kept for the next block of the same size. Throws
    /// std::invalid_argument when the block does not fit the configuration.
    std::vector<ChannelSeverity> read(const ConfigSet& set, std::span<const float> block, double speedRpm,
                                      const MachineClass& machine);

private:
    VelocitySeverity velocity_;
};

/// "10-1000 Hz".
std::string bandText(const SeverityBand& band);

/// The first line of a channel's reading:
/// "ch C: V mm/s RMS 10-1000 Hz, zone Z (group G, rigid)".
std::string severityLine(const ChannelSeverity& reading, const MachineClass& machine);
/// Its indicators: "  true RMS X U, peak X U, crest factor X, kurtosis X" with the channel's unit U.
std::string indicatorLine(const ChannelSeverity& reading, const std::string& units);

} // namespace varnek
