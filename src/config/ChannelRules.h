#pragma once
// Rules of the channel grid of the configuration dialog: the defaults a type change sets, the range
// of every numeric column with its message, the probe pairing, the tach limit and the checks run
// before the channels are saved.

#include "config/ChannelColumns.h"
#include "config/FieldResult.h"
#include "model/ChannelConfig.h"
#include "model/UserMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr const char* kTooManyTachsMessage = "You can only have a maximum of three tachs!";
inline constexpr const char* kRemoveAllTachsQuestion =
    "WARNING! Removing all Tachs will make VARNEK unstable if you \r\n"
    "have already taken data with a Tach. We recommend that you start\r\n"
    "a New Project. Do You still Wish to Continue?";

/// The defaults a type change (or "Set Defaults" on the channel tab) gives row c: every type gets
/// Min 0, FSV 20, Trig Volt -1, Trig Dir NEG, no integration, unit chain 0, Offset 0, Rotation CCW,
/// zero 1x references and gap voltage, Trig/Rev 0; then the type sets name, units, Max and mV/EU
/// (a tach keeps its sensitivity and gets Trig/Rev 1; probes get their angle and Gap Volt -9).
/// Paired To, Brg Clear and the overall-change settings are left as they are.
void setChannelTypeDefaults(ChannelConfig& chan, int c, char type);

/// mV/EU as the grid shows it: 1000 / EuPerVolt (0 when EuPerVolt is 0).
double millivoltsPerEu(const ChannelConfig& chan, int c);

/// Whether the column holds a number typed into the cell (rather than text or a list choice).
bool isNumericChannelColumn(ChannelColumn column);

/// Checks a number for a numeric column of row c, in the unit the grid shows (mV/EU for the
/// sensitivity); the row's own FSV, Min and Max bound Gap Volt, Trig Volt and 1xA Ref. Columns without
/// a range accept every number. Throws std::invalid_argument for a column that is not numeric.
FieldResult<double> checkChannelValue(ChannelColumn column, const ChannelConfig& chan, int c, double value);
/// The same for typed text; a text that is not a number gets the column's range message, or
/// kNotANumberMessage where the column has no range.
FieldResult<double> checkChannelEntry(ChannelColumn column, const ChannelConfig& chan, int c,
                                      std::string_view text);

/// Number of K rows.
int tachRowCount(const ChannelConfig& chan);
/// Whether row c may become a tach: at most three rows may be K.
EditResult checkTachAllowed(const ChannelConfig& chan, int c);

/// "Paired To" of row r set to k: k in 1..8 also makes r the partner of k; 0 clears row r only (the
/// former partner keeps its pairing). Throws std::out_of_range for k outside 0..8.
void setProbePair(ChannelConfig& chan, int r, int k);
/// After row r changed type: a pairing that no longer joins an X with a Y is undone on both rows; an
/// unpaired X (or Y) row is paired with the one unpaired Y (or X) row when exactly one exists, so two
/// probes set up one after the other make an orbit without touching "Paired To".
void pairProbeAfterTypeChange(ChannelConfig& chan, int r);
/// "Brg Clear" of row r; a paired row passes the value on to its partner.
void setBearingClearance(ChannelConfig& chan, int r, double value);
/// ProbePairCount stored on Save: the channels with a partner, halved (an odd count rounds down).
int16_t probePairCount(const ChannelConfig& chan);

/// The message when the channels to be saved hold more than three tachs; nothing when they are fine.
std::optional<std::string> tachCountProblem(const ChannelConfig& edited);
/// Whether Save must ask kRemoveAllTachsQuestion: history records exist, the live channels had a tach
/// and the edited ones have none.
bool removesAllTachs(bool historyExists, const ChannelConfig& live, const ChannelConfig& edited);
/// The checks Save runs before anything is stored: the tach count (its message, then false) and the
/// remove-all-tachs question (false when answered No). True when Save may go on.
bool confirmChannelSave(const ChannelConfig& edited, const ChannelConfig& live, bool historyExists,
                        UserMessages& messages);

} // namespace varnek
