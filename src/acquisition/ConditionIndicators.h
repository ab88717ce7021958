#pragma once
// Condition indicators of a waveform, beside the gauge values: the true RMS, the peak, the crest
// factor and the kurtosis. All are taken about the block's mean, so a sensor's bias or an uncaptured
// DC reference does not count as vibration.

#include <span>

namespace varnek {

struct ConditionIndicators {
    double trueRms = 0.0;     // sqrt of the mean square about the mean
    double peak = 0.0;        // largest distance from the mean
    double crestFactor = 0.0; // peak / RMS; 0 for a flat block
    double kurtosis = 0.0;    // fourth central moment / variance squared: 1.5 for a sine, 3 for noise;
                              // 0 for a flat block
};

/// Indicators of the samples x (engineering units). An empty block gives all zeros.
ConditionIndicators conditionIndicators(std::span<const float> x);

} // namespace varnek
