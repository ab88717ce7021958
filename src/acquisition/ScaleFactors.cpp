/*
 * Combines the window's amplitude correction, the sensitivity and the integration factor into one
 * multiplier per channel. computeScaleFactors runs spectralScaleOf for channels 1 to kChannels and
 * stores the results in the LiveResults together with the noise bandwidth. integrationFactor picks
 * its case from effectiveIntegration, not from the raw setting, so a velocity channel cannot reach
 * the double-integration branch. Nothing is kept between calls, so a changed configuration takes
 * effect only when computeScaleFactors runs again.
 */
#include "acquisition/ScaleFactors.h"

#include <cmath>
#include <numbers>

namespace varnek {

WindowFactors windowFactors(int fftWindow) {
    switch (fftWindow) {
    case 1:
        return {2.0, 1.5};
    case 2:
        return {3.55, 2.96};
    case 3:
        return {2.79, 2.0};
    default:
        return {1.0, 1.0};
    }
}

UnitPair unitPair(int integrationChain) {
    switch (integrationChain) {
    case 0:
        return {386.0, 1000.0}; // g's -> ips -> mils
    case 1:
        return {386.0, 1.0}; // g's -> ips -> in
    case 2:
        return {9805.0, 1000.0}; // g's -> mm/s -> microns
    case 3:
        return {9805.0, 1.0}; // g's -> mm/s -> mm
    case 4:
        return {1000.0, 1.0}; // m/s^2 -> mm/s -> mm
    default:
        return {1.0, 1.0};
    }
}

int effectiveIntegration(const ChannelConfig& chan, int c) {
    const int integration = chan.Integration[static_cast<std::size_t>(c)];
    if (integration != 1 && integration != 2) {
        return 0;
    }
    if (integration == 2 && chan.type(c) == 'V') {
        return 1;
    }
    return integration;
}

double integrationFactor(const ChannelConfig& chan, int c) {
    const UnitPair units = unitPair(chan.IntegrationChain[static_cast<std::size_t>(c)]);
    constexpr double twoPi = 2.0 * std::numbers::pi;
    switch (effectiveIntegration(chan, c)) {
    case 1:
        if (chan.type(c) == 'V') {
            // Only a factor of 2 is added, because spectralScaleOf multiplies a velocity channel
            // by sqrt(2) afterwards; together they give peak-to-peak displacement.
            return units.v2d * 2.0 / twoPi;
        }
        // The sqrt(2) turns RMS into peak velocity. On chain 0 the result is 386 / 6.2832 x
        // 1.4142, about 86.9; the line's frequency is not divided out here.
        return units.g2v / twoPi * std::numbers::sqrt2;
    case 2:
        return units.g2v * units.v2d / (twoPi * twoPi) * 2.0 * std::numbers::sqrt2;
    default:
        return 1.0;
    }
}

double spectralScaleOf(const ConfigSet& set, int c, bool euAlreadyApplied) {
    const ChannelConfig& chan = set.chan;
    const double euPerVolt = euAlreadyApplied ? 1.0 : chan.EuPerVolt[static_cast<std::size_t>(c)];
    const double s = windowFactors(set.acq.FftWindow).amplitude * euPerVolt * integrationFactor(chan, c);
    switch (chan.type(c)) {
    case 'A':
        return s; // RMS
    case 'V':
        return s * std::numbers::sqrt2; // peak
    case 'M':
        // s is left out, so window, sensitivity and integration do not change a microphone's
        // scale, about 8.686.
        return 20.0 / std::numbers::ln10; // natural log to decibels
    default:
        return s * 2.0 * std::numbers::sqrt2; // peak to peak
    }
}

void computeScaleFactors(const ConfigSet& set, LiveResults& live, bool euAlreadyApplied) {
    live.enbw = static_cast<float>(windowFactors(set.acq.FftWindow).enbw);
    live.spectralScale[0] = 0.0f;
    for (int c = 1; c <= kChannels; ++c) {
        live.spectralScale[static_cast<std::size_t>(c)] =
            static_cast<float>(spectralScaleOf(set, c, euAlreadyApplied));
    }
}

} // namespace varnek
