/*
 * Fills the statistical report's grid from finished statistics, one row per channel and bin below
 * the headers, and supplies the unit texts that the text export uses too.
 */
#include "analysis/StatisticsGrid.h"

#include "model/ConfigDerivation.h"
#include "model/Format.h"

namespace varnek {

std::string binUnitText(const Station& st, int channel, int bin) {
    if (bin == 2)
        return "Volts";
    if (bin == 4)
        return "Degrees";
    return IntegratedUnits(st.gConfig, channel, 1, st.gConfig);
}

StatisticsGrid BuildStatisticsGrid(const Station& st, const BinStatistics& stats) {
    StatisticsGrid grid;
    for (int col = 0; col < StatisticsGrid::kColumns; ++col)
        grid.cells[0][static_cast<std::size_t>(col)] =
            StatisticsGrid::kHeaders[static_cast<std::size_t>(col)];
    // A reference tach outside 1..kMaxTachs falls back to 1, so the band name lookup gets a tach
    // in range.
    const int tach = st.gRefTach >= 1 && st.gRefTach <= kMaxTachs ? st.gRefTach : 1;
    for (int c = 1; c <= kChannels; ++c) {
        const bool unused = st.gConfig.chan.type(c) == 'U';
        for (int b = 1; b <= kBins; ++b) {
            // Row 0 holds the headers, so channel 1 bin 1 lands in row 1 and channel 2 bin 3 in
            // row 13.
            auto& cells = grid.cells[static_cast<std::size_t>(StatisticsGrid::row(c, b))];
            cells[0] = formatNumber(c, "###");
            cells[1] = st.gConfig.chan.ChannelName[static_cast<std::size_t>(c)];
            if (unused)
                continue;
            cells[2] = binUnitText(st, c, b);
            cells[3] = shownBandName(st, c, b, tach);
            cells[4] = FormatValue(stats.minimum(c, b));
            // With a count of zero there is no average to show, so the cell stays empty.
            cells[5] = stats.count(c, b) == 0 ? std::string() : FormatValue(stats.average(c, b));
            cells[6] = FormatValue(stats.maximum(c, b));
            cells[7] = FormatValue(stats.deviation(c, b));
        }
    }
    return grid;
}

} // namespace varnek
