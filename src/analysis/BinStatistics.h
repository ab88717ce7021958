#pragma once
// Count, minimum, mean, maximum and standard deviation of every gauge bin of every channel over a
// range of history records. The 1x phase bin holds angle statistics (see PhaseStatistics).

#include "model/Numbering.h"

#include <array>
#include <cstdint>

namespace varnek {

struct BinStatistics {
    template <typename T> using Table = std::array<std::array<T, kChannelSlots>, kBins + 1>;

    // Indexed [bin 1..10][channel 1..8]; bin 0 and channel 0 are not used.
    Table<int32_t> StatCount{};
    Table<float> StatMin{};
    Table<float> StatAvg{};
    Table<float> StatMax{};
    Table<float> StatDev{}; // sample standard deviation

    int32_t count(int channel, int bin) const { return StatCount[idx(bin)][idx(channel)]; }
    float minimum(int channel, int bin) const { return StatMin[idx(bin)][idx(channel)]; }
    float average(int channel, int bin) const { return StatAvg[idx(bin)][idx(channel)]; }
    float maximum(int channel, int bin) const { return StatMax[idx(bin)][idx(channel)]; }
    float deviation(int channel, int bin) const { return StatDev[idx(bin)][idx(channel)]; }

    friend bool operator==(const BinStatistics&, const BinStatistics&) = default;

private:
    static std::size_t idx(int i) { return static_cast<std::size_t>(i); }
};

} // namespace varnek
