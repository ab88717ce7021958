/*
 * Works out the texts and scale of one gauge from the station's configuration, the bin and tach
 * selection and a gauge set. The name, unit, value and peak texts all take their bin from
 * gaugeBin, so the labels of one gauge describe the same bin. Current values and peak holds share
 * one list builder. The functions only read the station; resetPeaks alone changes data, in the
 * gauge set passed to it.
 */
#include "display/GaugeDisplay.h"

#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/TextHelpers.h"

namespace varnek {

namespace {

constexpr int kDcGapBin = 2;
constexpr int kPhaseBin = 4;
// The BandMeasure value that gives a band the 0 to 360 scale.
constexpr int16_t kMeasurePhase = 2;

bool isTach(const Station& st, int c) {
    return st.gConfig.chan.type(c) == 'K';
}

// The leading blanks separate the marker from the units before it. A level of 0 adds nothing to
// the line.
const char* limitMarker(int level) {
    switch (level) {
    case HiHi:
        return "   >>";
    case Hi:
        return "   >";
    case LoLo:
        return "   <<";
    case Lo:
        return "   <";
    default:
        return "";
    }
}

std::string listText(const Station& st, const GaugeValues& values, int c, const GaugeSelection& sel,
                     const LatchedLevel* latched) {
    // A tach channel lists only its speed and DC gap, so its text has two lines instead of ten.
    const int lastBin = isTach(st, c) ? kDcGapBin : kBins;
    const int shown = gaugeBin(st, c, sel);
    std::string text;
    for (int b = 1; b <= lastBin; ++b) {
        if (b > 1)
            text += '\n';
        if (b == shown)
            text += "* ";
        text += FormatValue(values.at(c, b)) + " " + binValueUnits(st.gConfig, c, b);
        // Two tests are needed: the pointer is null when peaks are listed, and calling an empty
        // std::function would throw.
        if (latched && *latched)
            text += limitMarker((*latched)(c, b));
    }
    return text;
}

} // namespace

int normalisedBin(int selectedBin) {
    return selectedBin >= 1 && selectedBin <= kBins ? selectedBin : 1;
}

// The upper bound follows the gauge sets in use: tach 3 with two sets falls back to 1, not to 2.
int normalisedTach(const Station& station, int selectedTach) {
    return selectedTach >= 1 && selectedTach <= station.gaugeSetCount() ? selectedTach : 1;
}

bool gaugeInUse(const Station& station, int channel) {
    return station.gConfig.chan.type(channel) != 'U';
}

int gaugeBin(const Station& station, int channel, const GaugeSelection& sel) {
    const int bin = normalisedBin(sel.bin);
    // A tach channel selected at bin 7, for example, shows bin 1; only bin 2 is passed through.
    if (isTach(station, channel))
        return bin == kDcGapBin ? kDcGapBin : 1;
    return bin;
}

GaugeScale gaugeScale(const Station& station, int channel, const GaugeSelection& sel) {
    const ChannelConfig& chan = station.gConfig.chan;
    const int bin = normalisedBin(sel.bin);
    const GaugeScale range{chan.RangeMin[channel], chan.RangeMax[channel]};
    // Tested first, so the DC gap has a scale symmetrical about zero on every channel type,
    // whatever the channel's range or the band's measure.
    if (bin == kDcGapBin)
        return {-chan.FullScaleVolts[channel], chan.FullScaleVolts[channel]};
    if (bin == kPhaseBin)
        return isTach(station, channel) ? range : GaugeScale{0.0, 360.0};
    // The limit table cell depends on the tach as well, so one band can be scaled as phase for one
    // tach reference and by range for another.
    const auto cell = LimitTable::cell(channel, bin, sel.tach);
    if (station.limits.table.BandMeasure[cell] == kMeasurePhase)
        return {0.0, 360.0};
    return range;
}

std::string gaugeUnitText(const Station& station, int channel, const GaugeSelection& sel) {
    const int bin = gaugeBin(station, channel, sel);
    if (bin == kDcGapBin)
        return "Volts";
    // A tach channel does not get here, because gaugeBin gives it only bin 1 or 2.
    if (bin == kPhaseBin)
        return "Deg Lag";
    return IntegratedUnits(station.gConfig, channel, 0, station.gConfig);
}

std::string gaugeBandName(const Station& station, int channel, const GaugeSelection& sel) {
    return shownBandName(station, channel, gaugeBin(station, channel, sel), sel.tach);
}

std::string alarmLabelLines(const Station& station) {
    // LastAlarm is read only once the log holds an alarm.
    if (station.header.AlarmCount == 0)
        return {};
    const AlarmRecord& a = station.LastAlarm;
    // The channel number comes from a stored record, so it is checked before it indexes the names.
    // Out of range, the name is left blank and the time and band are still shown.
    const std::string channel = a.Channel >= 1 && a.Channel <= kChannels
                                    ? station.gConfig.chan.ChannelName[a.Channel]
                                    : std::string();
    return dateTimeText(a.TimeStamp) + "\n" + channel + "  " +
           shownBandName(station, a.Channel, a.Bin, a.Tach);
}

std::string gaugeNameText(const Station& station, int channel, const GaugeSelection& sel) {
    return gaugeBandName(station, channel, sel) + "\n" + gaugeUnitText(station, channel, sel);
}

std::string gaugeValueText(const Station& station, const GaugeSet& set, int channel,
                           const GaugeSelection& sel) {
    const int bin = gaugeBin(station, channel, sel);
    // The value comes from the bin the gauge shows, which on a tach channel can differ from the
    // selected one.
    const float v = set.value.at(channel, bin);
    if (bin == kPhaseBin)
        return formatNumber(v, "##0.0");
    return FormatValue(v);
}

std::string gaugeListText(const Station& station, const GaugeSet& set, int channel, const GaugeSelection& sel,
                          const LatchedLevel& latched) {
    return listText(station, set.value, channel, sel, &latched);
}

std::string gaugePeakText(const Station& station, const GaugeSet& set, int channel, const GaugeSelection& sel,
                          bool listMode) {
    // Passing no latch function leaves the limit markers out, since the latches describe current
    // alarms rather than held peaks.
    if (listMode)
        return listText(station, set.peak, channel, sel, nullptr);
    const int bin = gaugeBin(station, channel, sel);
    return FormatValue(set.peak.at(channel, bin)) + "\n" + dateTimeText(set.peakTimeAt(channel, bin));
}

void resetPeaks(GaugeSet& set, const ChannelConfig& chan, double now) {
    for (int c = 1; c <= kChannels; ++c) {
        // The range belongs to the channel and not to a band, so all ten bins restart from the
        // same value.
        const double floor = chan.type(c) == 'K' ? chan.FullScaleVolts[c] : chan.RangeMin[c];
        for (int b = 1; b <= kBins; ++b) {
            set.peak.at(c, b) = static_cast<float>(floor);
            // Peak and time are reset together, because gaugePeakText shows them as a pair and
            // would otherwise date the new peak with an old time.
            set.peakTimeAt(c, b) = now;
        }
    }
}

std::string labelLines(std::string text) {
    return plainLineEnds(text);
}

} // namespace varnek
