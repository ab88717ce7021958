#pragma once
// Shared state of limit checking: the alarm latches. Station inherits it, so the members are reached
// under their own names (station.gAlarmLatch).

#include "model/Numbering.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace varnek {

/// One flag per channel 1..8, gauge bin 1..10, level 1..4 (1 HI-HI, 2 HI, 3 LO, 4 LO-LO) and tach
/// reference 1..3. A set flag means the value was beyond that limit at the last check and the crossing
/// has already been dealt with, so a lasting exceedance gives one event.
class AlarmLatches {
public:
    /// Indices outside the ranges above throw std::out_of_range.
    bool& operator()(int channel, int bin, int level, int tach) {
        return flags_.at(index(channel, bin, level, tach));
    }
    bool operator()(int channel, int bin, int level, int tach) const {
        return flags_.at(index(channel, bin, level, tach));
    }

    void clear() { flags_.fill(false); }
    bool anySet() const {
        return std::ranges::any_of(flags_, [](bool f) { return f; });
    }

    friend bool operator==(const AlarmLatches&, const AlarmLatches&) = default;

private:
    static constexpr std::size_t kCount = static_cast<std::size_t>(kChannels * kBins * kLevels * kMaxTachs);

    static std::size_t index(int channel, int bin, int level, int tach) {
        if (channel < 1 || channel > kChannels || bin < 1 || bin > kBins || level < 1 || level > kLevels ||
            tach < 1 || tach > kMaxTachs)
            return kCount; // at() reports it
        return static_cast<std::size_t>(
            ((((tach - 1) * kLevels + (level - 1)) * kBins + (bin - 1)) * kChannels) + (channel - 1));
    }

    std::array<bool, kCount> flags_{};
};

struct AlarmState {
    AlarmLatches gAlarmLatch;
};

} // namespace varnek
