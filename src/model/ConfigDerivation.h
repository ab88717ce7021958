#pragma once
// Values derived from the configuration: the template project, the tach list, gauge bin names,
// storage-trigger thresholds, default bands and integrated unit texts.

#include "model/ConfigSet.h"
#include "model/LimitTable.h"
#include "model/Station.h"

#include <array>
#include <string>

namespace varnek {

/// The five unit chains, index 0..4, each 15 characters: acceleration->velocity->displacement.
extern const std::array<std::string, 5> kUnitChain;

/// The configuration of a project created from nothing (stamped with the running version).
ConfigSet templateConfigSet();

/// Applies the per-type defaults of the template to channel c (units, sensitivity, range ...).
void applyChannelTypeDefaults(ChannelConfig& chan, int c, char type);

/// Pairs X and Y probes in channel order (the k-th X channel with the k-th Y channel, both ways), clears
/// the partner of every other channel and sets ProbePairCount to the larger of the X and Y counts.
void pairProbes(ConfigSet& set);

/// Gauge bin names 1..10 for the given tach count and analysis frequency (element 0 unused).
std::array<std::string, 11> gaugeBinNames(int tachCount, double analysisFreq);

/// The name of band (c, b, t) wherever it is shown: its own name with trailing spaces cut, and a band
/// never named shows its bin's name from `binNames` (1..10), so a new project's bands are labelled
/// before they are edited. The stored text stays as it is. Empty outside the table.
std::string shownBandName(const LimitTable& table, const std::array<std::string, kBins + 1>& binNames,
                          int channel, int bin, int tach);
/// shownBandName of the station's limit table and gBinName.
std::string shownBandName(const Station& station, int channel, int bin, int tach);
/// The name of bin b where no channel is meant (the View menu, limit generation): the shown band name
/// every used channel shares under tach t, else the bin's name (gBinName).
std::string shownBinName(const Station& station, int bin, int tach);

/// Sets gTachCount and gTachChannel from the K channels of gConfig (at most three), replaces a negative
/// TrigDirection or RotationDir by 1, and sets gBinName.
void InitTachs(Station& st);

/// Sets gFirstVibChannel, gDeltaTimeSecs and gDeltaSpeedRpm from gConfig.
void DeriveTriggers(Station& st);

/// Fills unset band cells of the limit table for the station's tach count and analysis frequency.
void SetDefaultBands(LimitTable& table, int tachCount, double analysisFreq);

/// gTrendBlocks: TrendMinutes x 60 x 2.56 x AnalysisFreq / BlockSize, rounded.
int32_t trendBlocks(int32_t trendMinutes, double analysisFreq, int32_t blockSize);

/// Unit text to show for a channel's values; see the integration marks "~" and "~~".
/// fallback supplies the Units used when the ConfigSet's own text is empty (normally gConfig).
std::string IntegratedUnits(const ConfigSet& set, int channel, int mode, const ConfigSet& fallback);

/// Unit text of a gauge bin's value in lists: the DC gap (bin 2) in "Vdc", the phase (bin 4) in "Deg",
/// the other bins in the channel's units.
std::string binValueUnits(const ConfigSet& config, int channel, int bin);

} // namespace varnek
