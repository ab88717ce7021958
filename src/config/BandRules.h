#pragma once
// Rules of the spectral-band tab of the configuration dialog: the grid's columns and lists, the upper
// limit of a band edge for Hz and order bands, Set Defaults of one channel's bands, and Copy / Paste
// Channel of band definitions.

#include "config/FieldResult.h"
#include "model/ChannelConfig.h"
#include "model/LimitTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnek {

enum class BandColumn { Band, Name, RangeLow, RangeHigh, Units, Find };
inline constexpr std::array<std::string_view, 6> kBandColumnHeaders = {
    "Band", "Spectral Band Name", "Range Low", "Range High", "Units ", "Find "};
/// List position = BandUnits (0 Orders, 1 Hz).
inline constexpr std::array<std::string_view, 2> kBandUnitChoices = {"Orders", "Freq (Hz)"};
/// List position = BandMeasure (0 Peak, 1 Overall, 2 Phase).
inline constexpr std::array<std::string_view, 3> kBandFindChoices = {"Peak", "Overall", "Phase"};

inline constexpr int16_t kOrderBand = 0;
inline constexpr int16_t kHzBand = 1;

/// "Spectral Bands Defined for Channel " and the channel number.
std::string bandGridCaption(int channel);

/// Max RPM (RangeMax) of the channel of tach reference t: the t-th K channel in channel order;
/// 0 when there is no such tach.
double tachMaxRpm(const ChannelConfig& chan, int tach);

/// The highest band edge: the analysis frequency for Hz bands; for order bands the analysis frequency
/// divided by the tach's running speed in revolutions per second (Max RPM / 60), so a faster tach
/// allows fewer orders. An order band without a tach speed (no tach, Max RPM 0) allows only 0.
double bandEdgeLimit(int16_t bandUnits, double analysisFreq, double tachMaxRpm);

/// A band edge typed into "Range Low" or "Range High": 0 <= v <= the limit.
FieldResult<float> checkBandEdge(std::string_view text, int16_t bandUnits, double analysisFreq,
                                 double tachMaxRpm);

/// "Set Defaults" of the band tab for bands 5..10 of one channel and tach reference, all "Peak": with
/// tachs the orders 0.4-0.6, 1.8-2.2 ... 5.8-6.2; without, six Hz bands of width analysisFreq / 6.
/// Names and limits are left alone.
void setDefaultBandEdges(LimitTable& table, int channel, int tach, int tachCount, double analysisFreq);

/// "Paste Channel" of the band tab: the band definitions (name, edges, units, find, defined flag) of
/// bands 1..10 of one channel copied to another under the same tach reference; limits stay.
void copyBandDefinitions(LimitTable& table, int fromChannel, int toChannel, int tach);

/// Every band definition of `from` written into `to`, the limits of `to` kept (Save of the dialog,
/// while the limit editor may have changed the live limits meanwhile).
void copyAllBandDefinitions(const LimitTable& from, LimitTable& to);

} // namespace varnek
