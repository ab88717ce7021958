#pragma once
// What each gauge of the main window shows for the selected bin and tach reference: which bin, the
// scale, the name and value labels (one value, the list of bins, or the peak holds) and the peak reset.
// No widgets here: the window only copies these texts and numbers into its controls.

#include "model/ConfigDerivation.h"
#include "model/GaugeSet.h"
#include "model/Station.h"

#include <functional>
#include <string>

namespace varnek {

/// The gauge selection in force: bin 1..10 and tach reference 1..3, already normalised.
struct GaugeSelection {
    int bin = 1;
    int tach = 1;
};

/// gSelectedBin as the gauges use it: any value outside 1..10 is bin 1.
int normalisedBin(int selectedBin);
/// gSelectedTach as the gauges use it: 1..number of gauge sets in use, else 1.
int normalisedTach(const Station& station, int selectedTach);

/// Gauge c is shown unless its channel is unused (type U).
bool gaugeInUse(const Station& station, int channel);
/// The bin gauge c shows: the selected bin, except that a K channel shows its speed (bin 1) unless the
/// DC gap (bin 2) is selected.
int gaugeBin(const Station& station, int channel, const GaugeSelection& sel);

struct GaugeScale {
    double minimum = 0.0;
    double maximum = 1.0;
};
/// The scale of gauge c: +- FullScaleVolts for bin 2; 0..360 for the phase bin (a K channel keeps its
/// range) and for a band measured as phase; the channel's range otherwise.
GaugeScale gaugeScale(const Station& station, int channel, const GaugeSelection& sel);

/// Unit text under the band name: "Volts" for bin 2, "Deg Lag" for bin 4, else the channel's units
/// after integration.
std::string gaugeUnitText(const Station& station, int channel, const GaugeSelection& sel);
/// The band name of the bin gauge c shows.
std::string gaugeBandName(const Station& station, int channel, const GaugeSelection& sel);
/// The main window's alarm label for LastAlarm: its time stamp, line break, channel name, two spaces and
/// band name; empty while the log is empty.
std::string alarmLabelLines(const Station& station);
/// Name label: band name, line break, unit text.
std::string gaugeNameText(const Station& station, int channel, const GaugeSelection& sel);

/// Value label for one value: FormatValue, a phase "##0.0".
std::string gaugeValueText(const Station& station, const GaugeSet& set, int channel,
                           const GaugeSelection& sel);

/// The highest latched alarm level of (channel, bin) for the selected tach in the order HI-HI, HI, LO-LO,
/// LO (1, 2, 4, 3), or 0 when no latch is set.
using LatchedLevel = std::function<int(int channel, int bin)>;

/// Value label in list mode: one line per bin (1 to 10, a K channel 1 and 2), the shown bin's line
/// starting with "* ", each "value units" followed by its limit marker ("   >>" HI-HI, "   >" HI,
/// "   <<" LO-LO, "   <" LO).
std::string gaugeListText(const Station& station, const GaugeSet& set, int channel, const GaugeSelection& sel,
                          const LatchedLevel& latched);

/// Value label while the peak holds are shown: the peak of the shown bin, line break, its time; in list
/// mode the list with peaks in place of values and without markers.
std::string gaugePeakText(const Station& station, const GaugeSet& set, int channel, const GaugeSelection& sel,
                          bool listMode);

/// Peak-hold reset of one gauge set: every bin's peak becomes the channel's RangeMin (a tach channel's
/// its FullScaleVolts), stamped with `now`.
void resetPeaks(GaugeSet& set, const ChannelConfig& chan, double now);

/// Line breaks of a stored text (CR LF) as a label shows them.
std::string labelLines(std::string text);

} // namespace varnek
