#include "acquisition/SamplePasses.h"

#include "acquisition/VectorClones.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace varnek {

namespace {

// Partial sums kept apart so that the additions do not wait on each other.
constexpr std::size_t kSumLanes = 8;

/// A float's bits as an integer that orders like the float (-0 just below +0, NaNs beyond the
/// infinities): integer maxima and minima vectorise where float ones with their NaN rules do not.
std::int32_t orderKey(float v) {
    const auto bits = std::bit_cast<std::int32_t>(v);
    return bits ^ ((bits >> 31) & 0x7fffffff);
}

float keyValue(std::int32_t key) {
    return std::bit_cast<float>(key ^ ((key >> 31) & 0x7fffffff));
}

struct KeyRange {
    std::int32_t maxKey = std::numeric_limits<std::int32_t>::min();
    std::int32_t minKey = std::numeric_limits<std::int32_t>::max();
};

/// The DC removal with the sensitivity as a Factor (float or double), and with Windowed the windowed
/// block as well; returns the range of the row's order keys.
template <class Factor, bool Windowed>
VARNEK_VECTOR_CLONES KeyRange removeDcWith(std::span<const float> samples, float dcRef, Factor euPerVolt,
                                           std::span<float> x, std::span<float> row,
                                           std::span<const float> weights, std::span<float> windowed) {
    std::int32_t maxKey = std::numeric_limits<std::int32_t>::min();
    std::int32_t minKey = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float d = samples[i] - dcRef;
        x[i] = d;
        if constexpr (Windowed) {
            windowed[i] = d * weights[i];
        }
        const auto v = static_cast<float>(d * euPerVolt);
        row[i] = v;
        const std::int32_t key = orderKey(v);
        maxKey = key > maxKey ? key : maxKey;
        minKey = key < minKey ? key : minKey;
    }
    return {maxKey, minKey};
}

template <class Factor>
KeyRange removeDcWith(std::span<const float> samples, float dcRef, Factor euPerVolt, std::span<float> x,
                      std::span<float> row, std::span<const float> weights, std::span<float> windowed) {
    if (weights.empty()) {
        return removeDcWith<Factor, false>(samples, dcRef, euPerVolt, x, row, weights, windowed);
    }
    return removeDcWith<Factor, true>(samples, dcRef, euPerVolt, x, row, weights, windowed);
}

} // namespace

VARNEK_VECTOR_CLONES double sampleSum(std::span<const float> samples) {
    double lanes[kSumLanes] = {};
    const std::size_t whole = samples.size() - samples.size() % kSumLanes;
    for (std::size_t i = 0; i < whole; i += kSumLanes) {
        for (std::size_t l = 0; l < kSumLanes; ++l) {
            lanes[l] += samples[i + l];
        }
    }
    double sum = 0.0;
    for (double lane : lanes) {
        sum += lane;
    }
    for (std::size_t i = whole; i < samples.size(); ++i) {
        sum += samples[i];
    }
    return sum;
}

TimeExtremes extremesInOrder(std::span<const float> row, double fullScale) {
    TimeExtremes e{-fullScale, fullScale};
    for (float v : row) {
        if (v > e.maxV) {
            e.maxV = v;
        }
        if (v < e.minV) {
            e.minV = v;
        }
    }
    return e;
}

double sampleMean(std::span<const float> samples) {
    return samples.empty() ? 0.0 : sampleSum(samples) / static_cast<double>(samples.size());
}

TimeExtremes removeDc(std::span<const float> samples, float dcRef, double euPerVolt, double fullScale,
                      std::span<float> x, std::span<float> row, std::span<const float> weights,
                      std::span<float> windowed) {
    const std::size_t n = samples.size();
    if (x.size() != n || row.size() != n) {
        throw std::invalid_argument("sample, difference and row sizes differ");
    }
    if (!weights.empty() && (weights.size() != n || windowed.size() != n)) {
        throw std::invalid_argument("window and block sizes differ");
    }
    if (n == 0) {
        return {-fullScale, fullScale};
    }
    KeyRange keys;
    // A sensitivity that is a float gives the same row in float arithmetic: the product of two floats
    // is exact in double, so rounding it to float once is the float product.
    const bool floatFactor = std::abs(euPerVolt) <= std::numeric_limits<float>::max() &&
                             static_cast<double>(static_cast<float>(euPerVolt)) == euPerVolt;
    if (floatFactor) {
        keys = removeDcWith(samples, dcRef, static_cast<float>(euPerVolt), x, row, weights, windowed);
    } else {
        keys = removeDcWith(samples, dcRef, euPerVolt, x, row, weights, windowed);
    }
    const std::int32_t maxKey = keys.maxKey;
    const std::int32_t minKey = keys.minKey;
    // The key range is the row's range; a row holding NaNs (which the comparisons skip) takes the
    // extremes sample by sample.
    constexpr float inf = std::numeric_limits<float>::infinity();
    const bool hasNan = maxKey > orderKey(inf) || minKey < orderKey(-inf);
    if (hasNan) {
        return extremesInOrder(row, fullScale);
    }
    const float maxValue = keyValue(maxKey);
    const float minValue = keyValue(minKey);
    return {maxValue > -fullScale ? maxValue : -fullScale, minValue < fullScale ? minValue : fullScale};
}

} // namespace varnek
