#pragma once
// The per-sample passes over one channel's block, written as plain loops without per-sample branches
// so that the compiler vectorises them: the sum behind the mean, and the DC removal that yields the
// EU time row and its extremes in one pass.

#include <span>

namespace varnek {

/// Sum of the samples in double precision, accumulated in interleaved partial sums (it may differ
/// from a strictly sequential sum in the last bits of the double, never in float precision).
double sampleSum(std::span<const float> samples);

/// Arithmetic mean of the samples; 0 for none.
double sampleMean(std::span<const float> samples);

/// Extremes of a block's time row as the overall of the probes and time-domain channels takes them:
/// maxV starts at -fullScale and minV at +fullScale; every sample is compared with both, so a
/// row's first sample counts for its minimum as well as its maximum (a rising row has the
/// peak-to-peak of its ends, not of its maximum and full scale). NaN samples count for neither.
struct TimeExtremes {
    double maxV = 0.0;
    double minV = 0.0;
};

/// The extremes of a row by that rule, taken sample by sample.
TimeExtremes extremesInOrder(std::span<const float> row, double fullScale);

/// x[i] = samples[i] - dcRef and row[i] = x[i] x euPerVolt (in double, stored as float); returns the
/// row's extremes by the rule above. x and row hold samples.size() values. With weights (a window's
/// table of as many values), windowed[i] = x[i] x weights[i] in the same pass.
TimeExtremes removeDc(std::span<const float> samples, float dcRef, double euPerVolt, double fullScale,
                      std::span<float> x, std::span<float> row, std::span<const float> weights = {},
                      std::span<float> windowed = {});

} // namespace varnek
