#pragma once
// Factors that turn the square root of a line's power into the measure a channel shows: RMS for
// accelerometers, peak for velocity, peak-to-peak for displacement probes, dB for microphones; and the
// window's equivalent noise bandwidth that the spectral overall is divided by.

#include "acquisition/LiveResults.h"
#include "model/ConfigSet.h"

namespace varnek {

/// Window correction: amplitude factor (1 / coherent gain) and equivalent noise bandwidth in lines.
struct WindowFactors {
    double amplitude = 1.0;
    double enbw = 1.0;
};
WindowFactors windowFactors(int fftWindow);

/// Acceleration-to-velocity (g2v) and velocity-to-displacement (v2d) factors of a unit chain.
struct UnitPair {
    double g2v = 1.0;
    double v2d = 1.0;
};
UnitPair unitPair(int integrationChain);

/// Integration the processing applies to channel c: 0 none, 1 single, 2 double. Velocity integrates
/// only once (to displacement), so a "V" channel set to double integration is processed as single:
/// its scale, low cut, line weighting, 1x phase lead and overall all follow the single-integration
/// rules. Values other than 1 and 2 mean none.
int effectiveIntegration(const ChannelConfig& chan, int c);

/// Integration factor of channel c (1 without integration).
double integrationFactor(const ChannelConfig& chan, int c);

/// spectralScale of channel c. euAlreadyApplied is set for data that arrives in engineering units
/// (another station's), where the sensitivity is taken as 1.
double spectralScaleOf(const ConfigSet& set, int c, bool euAlreadyApplied = false);

/// Recomputes live.enbw and live.spectralScale[1..8] from a configuration.
void computeScaleFactors(const ConfigSet& set, LiveResults& live, bool euAlreadyApplied = false);

} // namespace varnek
