#pragma once
// How one spectral line's amplitude follows from its power: the square root times the channel's
// spectral scale (decibels for a microphone), divided by the frequency once or twice for integration.
// Shared by live block processing and the spectra recomputed from stored waveforms.

#include <cmath>

namespace varnek {

/// The settings of one channel that shape its lines.
struct LineRule {
    double scale = 1.0;     // spectralScale of the channel
    double euPerVolt = 1.0; // 1 for waveforms already in engineering units
    bool microphone = false;
    int integration = 0; // 0 none, 1 single, 2 double
};

inline constexpr double kMicReferencePa = 0.00002; // 20 micropascal, 0 dB

/// Amplitude of a line of power p lying at f Hz. A microphone line of no power shows 0 instead of minus
/// infinity.
inline double lineAmplitude(double p, double f, const LineRule& rule) {
    double a = 0.0;
    if (rule.microphone) {
        const double level = std::sqrt(p) * rule.euPerVolt / kMicReferencePa;
        a = p > 0.0 && level > 0.0 ? rule.scale * std::log(level) : 0.0;
    } else {
        a = std::sqrt(p) * rule.scale;
    }
    if (rule.integration == 1) {
        a /= f;
    } else if (rule.integration == 2) {
        a /= f * f;
    }
    return a;
}

} // namespace varnek
