#pragma once
// The statistical report's grid: a header row and one row per channel and bin.

#include "analysis/BinStatistics.h"
#include "model/Station.h"

#include <array>
#include <string>

namespace varnek {

struct StatisticsGrid {
    static constexpr int kColumns = 8;
    static constexpr int kRows = 1 + kChannels * kBins; // 81
    static constexpr std::array<const char*, kColumns> kHeaders = {
        "Chnl", "Name", "Units", "Description", "Minimum", "Average", "Maximum", "Deviation"};
    /// Column widths in twips.
    static constexpr std::array<int, kColumns> kColumnWidths = {500, 1500, 800, 1500, 1000, 1000, 1000, 1000};

    /// Row of channel c and bin b: (c - 1) x 10 + b.
    static constexpr int row(int channel, int bin) { return (channel - 1) * kBins + bin; }

    std::array<std::array<std::string, kColumns>, kRows> cells;
};

/// Unit text of a bin: "Volts" for bin 2, "Degrees" for bin 4, else the channel's (integrated) units in
/// the configuration in force.
std::string binUnitText(const Station& st, int channel, int bin);

/// The grid with its headers and the values of `stats`: channel ("###"), name, units, the band name of
/// the reference tach (gRefTach), and FormatValue of minimum, average (empty when nothing was counted),
/// maximum and deviation. A channel of type U shows only its number and name.
StatisticsGrid BuildStatisticsGrid(const Station& st, const BinStatistics& stats);

} // namespace varnek
