#pragma once
// Time data for stored records of the template project (sample rate 5120 per second): a signal of the
// test's choosing on channels 1..7 and one tach pulse per revolution at 1500 RPM on channel 8.

#include "model/Numbering.h"

#include <cmath>
#include <functional>
#include <vector>

namespace varnek::test {

/// 8 x blockSize samples, channel by channel; `signal(c, seconds)` gives channel c's value.
inline std::vector<float> storedBlock(int blockSize, const std::function<double(int, double)>& signal) {
    constexpr double kSampleRate = 5120.0;
    constexpr double kSamplesPerRevolution = kSampleRate * 60.0 / 1500.0;
    const auto n = static_cast<std::size_t>(blockSize);
    std::vector<float> time(n * kChannels, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 1; c < kChannels; ++c)
            time[static_cast<std::size_t>(c - 1) * n + i] =
                static_cast<float>(signal(c, static_cast<double>(i) / kSampleRate));
        time[(kChannels - 1) * n + i] =
            std::fmod(static_cast<double>(i), kSamplesPerRevolution) < 5.0 ? 5.0f : 0.0f;
    }
    return time;
}

} // namespace varnek::test
