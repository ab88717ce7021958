/*
 * Checks band edges and moves band definitions between cells of a LimitTable, whose parallel
 * arrays share one index made from channel, band and tach, all counted from 1. An edge is measured
 * against a limit that depends on the analysis frequency and, for order bands, on the tach's
 * speed. The default and copy functions write definition arrays only.
 */
#include "config/BandRules.h"

#include "model/ConfigDerivation.h"
#include "model/NumberEntry.h"
#include "model/Numbering.h"

#include <stdexcept>

namespace varnek {

namespace {

// Stops a bad channel or tach before LimitTable::cell turns it into an index. It throws instead of
// returning a FieldResult because these numbers are not typed text.
void checkCell(int channel, int tach) {
    if (channel < 1 || channel > kChannels || tach < 1 || tach > kMaxTachs)
        throw std::out_of_range("band cell of channel " + std::to_string(channel) + ", tach " +
                                std::to_string(tach) + " does not exist");
}

// Both copy functions rely on this list of arrays; setDefaultBandEdges has its own, without
// BandName.
void copyDefinition(const LimitTable& from, std::size_t i, LimitTable& to, std::size_t j) {
    to.BandName[j] = from.BandName[i];
    to.BandLow[j] = from.BandLow[i];
    to.BandHigh[j] = from.BandHigh[i];
    to.BandMeasure[j] = from.BandMeasure[i];
    to.BandDefined[j] = from.BandDefined[i];
    to.BandUnits[j] = from.BandUnits[i];
}

} // namespace

std::string bandGridCaption(int channel) {
    return "Spectral Bands Defined for Channel " + std::to_string(channel);
}

double tachMaxRpm(const ChannelConfig& chan, int tach) {
    // With K channels 3 and 7, tach 2 returns RangeMax[7]. A tach of 0 or less matches nothing, as
    // seen is at least 1 when compared.
    int seen = 0;
    for (int c = 1; c <= kChannels; ++c) {
        if (chan.type(c) != 'K')
            continue;
        if (++seen == tach)
            return chan.RangeMax[c];
    }
    return 0.0;
}

double bandEdgeLimit(int16_t bandUnits, double analysisFreq, double tachMaxRpm) {
    if (bandUnits != kOrderBand)
        return analysisFreq;
    if (tachMaxRpm <= 0.0)
        return 0.0;
    // At 1000 Hz and 3000 RPM the tach turns 50 times a second, so the limit is 20 orders.
    return analysisFreq / (tachMaxRpm / 60.0);
}

FieldResult<float> checkBandEdge(std::string_view text, int16_t bandUnits, double analysisFreq,
                                 double tachMaxRpm) {
    const std::string limitText = plainNumber(bandEdgeLimit(bandUnits, analysisFreq, tachMaxRpm));
    // Compare with the limit as the message shows it, so the number named there is itself accepted.
    const double limit = parseNumber(limitText).value_or(0.0);
    const auto v = parseSingle(text);
    if (!v || *v < 0.0 || *v > limit)
        return FieldResult<float>::reject("Invalid Value Entered.\r\n0. < Frequency < " + limitText);
    return FieldResult<float>::accept(static_cast<float>(*v));
}

void setDefaultBandEdges(LimitTable& table, int channel, int tach, int tachCount, double analysisFreq) {
    checkCell(channel, tach);
    // The project-wide default bands, applied to this channel and tach only: a scratch table with these
    // cells marked undefined receives them, and they are copied back.
    LimitTable scratch = table;
    // The flags are cleared in the copy, so the caller's table stays unchanged until the defaults
    // are ready.
    for (int b = 5; b <= kBins; ++b)
        scratch.BandDefined[LimitTable::cell(channel, b, tach)] = false;
    SetDefaultBands(scratch, tachCount, analysisFreq);
    // Takes over just these cells; whatever else SetDefaultBands filled in the scratch table is
    // dropped.
    for (int b = 5; b <= kBins; ++b) {
        const std::size_t i = LimitTable::cell(channel, b, tach);
        table.BandLow[i] = scratch.BandLow[i];
        table.BandHigh[i] = scratch.BandHigh[i];
        table.BandMeasure[i] = scratch.BandMeasure[i];
        table.BandUnits[i] = scratch.BandUnits[i];
        table.BandDefined[i] = scratch.BandDefined[i];
    }
}

void copyBandDefinitions(LimitTable& table, int fromChannel, int toChannel, int tach) {
    checkCell(fromChannel, tach);
    checkCell(toChannel, tach);
    // Comes after both checks, so an invalid channel throws even when the two are equal.
    if (fromChannel == toChannel)
        return;
    for (int b = 1; b <= kBins; ++b)
        copyDefinition(table, LimitTable::cell(fromChannel, b, tach), table,
                       LimitTable::cell(toChannel, b, tach));
}

void copyAllBandDefinitions(const LimitTable& from, LimitTable& to) {
    for (std::size_t i = 0; i < LimitTable::kCells; ++i)
        copyDefinition(from, i, to, i);
}

} // namespace varnek
