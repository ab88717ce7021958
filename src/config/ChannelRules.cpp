/*
 * Applies the rules that tie the fields of a channel row together and the rows to each other.
 * Value checks only read the configuration and return a result with the message to show, while the
 * setters write straight into it and expect checked input. Typed text is parsed and then takes the
 * same path as a plain number, so entries and fills obey the same limits. Pairing links two rows
 * through ProbePair, which the bearing clearance then follows to reach the partner. Rows run from
 * 1 to kChannels, and 0 in ProbePair means no partner.
 */
#include "config/ChannelRules.h"

#include "model/ConfigRanges.h"
#include "model/NumberEntry.h"
#include "model/Numbering.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace varnek {

namespace {

void checkRow(int c) {
    if (c < 1 || c > kChannels)
        throw std::out_of_range("channel row " + std::to_string(c) + " outside 1.." +
                                std::to_string(kChannels));
}

struct TypeDefaults {
    const char* namePrefix;
    const char* units;
    double rangeMax;
    double millivoltsPerEu; // 0: the sensitivity is kept
};

// Unknown letters share the defaults of 'U', including an empty unit.
TypeDefaults typeDefaults(char type) {
    switch (type) {
    case 'A':
        return {"Acceleration ", "g's", 2.0, 100.0};
    case 'V':
        return {"Velocity ", "ips", 2.0, 100.0};
    case 'X':
        return {"X Probe ", "mils", 5.0, 200.0};
    case 'Y':
        return {"Y Probe ", "mils", 5.0, 200.0};
    case 'Z':
        return {"Z Probe ", "mils", 5.0, 200.0};
    case 'S':
        return {"Static ", "deg F", 400.0, 10.0};
    case 'K':
        return {"Tach Ref ", "RPM", 5000.0, 0.0};
    case 'M':
        return {"Microphone ", "dB", 100.0, 25.0};
    default:
        return {"Unused ", "", 1.0, 1000.0};
    }
}

// Inclusive range with the message shown when a value falls outside it.
struct ColumnRange {
    double low;
    double high;
    std::string message;
};

const std::string kInvalidEntred = "Invalid Value Entred.\r\n";

// Limits come from row c as it stands now: with an FSV of 20, Gap Volt may run from -20 to 20,
// both ends included. No result means the column has no fixed range, as for Min, Max, Offset and
// Brg Clear; callers treat that differently from a failed check.
std::optional<ColumnRange> columnRange(ChannelColumn column, const ChannelConfig& chan, int c) {
    const double fsv = chan.FullScaleVolts[c];
    switch (column) {
    case ChannelColumn::Angle:
        return ColumnRange{0.0, 360.0, kInvalidEntred + "0.0 < Probe Angle <  360.0"};
    case ChannelColumn::GapVolt:
        return ColumnRange{-fsv, fsv, kInvalidEntred + "-FSV < Gap Volt Ref <  +FSV"};
    case ChannelColumn::AmpRef1x:
        return ColumnRange{chan.RangeMin[c], chan.RangeMax[c],
                           kInvalidEntred + "Instru Min < Amplitude Ref <  Instru Max"};
    case ChannelColumn::PhaseRef1x:
        return ColumnRange{0.0, 360.0, kInvalidEntred + "0.0 < Phase Reference <  360.0"};
    case ChannelColumn::TrigPerRev:
        return ColumnRange{1.0, 9999.0, kInvalidEntred + "1 < Pulses Per Rev <  9999"};
    case ChannelColumn::TrigVolt:
        return ColumnRange{-fsv, fsv, kInvalidEntred + "-FSV < Trigger Voltage <  +FSV"};
    case ChannelColumn::PairedTo:
        return ColumnRange{0.0, kChannels,
                           "Invalid Value Entered.\r\n1 < Channel Pair < " + std::to_string(kChannels)};
    default:
        return std::nullopt;
    }
}

// A gauge scale must rise: a Max not above its Min turns it over and fires the overall-change trigger
// on every block.
std::optional<std::string> rangeOrderProblem(ChannelColumn column, const ChannelConfig& chan, int c,
                                             double value) {
    // The new value takes the place of one end and the stored value supplies the other. With Min 0
    // and Max 5, entering 5 as Min is refused because the ends would be equal. An infinite value
    // is refused even where the order would be right.
    const bool min = column == ChannelColumn::Min;
    if (!min && column != ChannelColumn::Max)
        return std::nullopt;
    const double low = min ? value : chan.RangeMin[c];
    const double high = min ? chan.RangeMax[c] : value;
    if (std::isfinite(value) && high > low)
        return std::nullopt;
    return "Invalid Value Entered.\r\nChannel " + std::to_string(c) + ": Max (" + plainNumber(high) +
           ") must be above Min (" + plainNumber(low) + ").";
}

const std::string kSensitivityMessage = "Invalid Value Entered.\r\n(Instrument Sensitivity > 0.)";

std::string capitalized(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

void setChannelTypeDefaults(ChannelConfig& chan, int c, char type) {
    checkRow(c);
    type = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
    const TypeDefaults d = typeDefaults(type);

    chan.ChannelType[c] = std::string(1, type);
    chan.ChannelName[c] = d.namePrefix + std::to_string(c);
    chan.Units[c] = d.units;
    chan.RangeMin[c] = 0.0;
    chan.RangeMax[c] = d.rangeMax;
    // Inverts mV/EU into the stored EU per volt: 200 gives 5, and 100 gives 10. The tach's 0 must
    // skip this, both to keep its sensitivity and to avoid dividing by zero.
    if (d.millivoltsPerEu > 0.0)
        chan.EuPerVolt[c] = 1000.0 / d.millivoltsPerEu;
    chan.FullScaleVolts[c] = 20.0;
    chan.TrigVolts[c] = -1.0;
    chan.TrigDirection[c] = 0;
    chan.Integration[c] = 0;
    chan.IntegrationChain[c] = 0;
    chan.OffsetEU[c] = 0.0f;
    chan.RotationDir[c] = 0;
    chan.AmpRef1x[c] = 0.0;
    chan.PhaseRef1x[c] = 0.0;
    chan.GapRefVolts[c] = 0.0;
    chan.PulsesPerRev[c] = type == 'K' ? 1.0f : 0.0f;
    // Has to come after the general resets, because the -9 replaces the gap voltage of 0 set
    // above.
    if (type == 'X' || type == 'Y' || type == 'Z') {
        chan.Angle[c] = type == 'X' ? 45.0 : type == 'Y' ? 315.0 : 0.0;
        chan.GapRefVolts[c] = -9.0;
    }
}

double millivoltsPerEu(const ChannelConfig& chan, int c) {
    checkRow(c);
    // The 0 returned for a zero sensitivity stands in for a division that has no finite result;
    // checkChannelValue rejects it as an entry.
    return chan.EuPerVolt[c] != 0.0 ? 1000.0 / chan.EuPerVolt[c] : 0.0;
}

bool isNumericChannelColumn(ChannelColumn column) {
    switch (column) {
    case ChannelColumn::Min:
    case ChannelColumn::Max:
    case ChannelColumn::MvPerEu:
    case ChannelColumn::Angle:
    case ChannelColumn::GapVolt:
    case ChannelColumn::AmpRef1x:
    case ChannelColumn::PhaseRef1x:
    case ChannelColumn::TrigPerRev:
    case ChannelColumn::TrigVolt:
    case ChannelColumn::PairedTo:
    case ChannelColumn::BrgClear:
    case ChannelColumn::Offset:
        return true;
    default:
        return false;
    }
}

FieldResult<double> checkChannelValue(ChannelColumn column, const ChannelConfig& chan, int c, double value) {
    checkRow(c);
    if (!isNumericChannelColumn(column))
        throw std::invalid_argument("column " + std::string(channelColumnHeader(column)) + " is not numeric");
    // The second test is needed because the inverse is what gets stored: a tiny positive value
    // such as 1e-306 would overflow to infinity when 1000 is divided by it.
    if (column == ChannelColumn::MvPerEu)
        return value > 0.0 && std::isfinite(1000.0 / value)
                   ? FieldResult<double>::accept(value)
                   : FieldResult<double>::reject(kSensitivityMessage);
    // Offset is stored as a float, so a number must fit single precision as well as double.
    if (column == ChannelColumn::Offset && !fitsSingle(value))
        return FieldResult<double>::reject(kNotANumberMessage);
    // Acts only on Min and Max; other columns pass straight through to the fixed ranges.
    if (const auto problem = rangeOrderProblem(column, chan, c, value))
        return FieldResult<double>::reject(*problem);
    const auto range = columnRange(column, chan, c);
    if (!range)
        return FieldResult<double>::accept(value);
    // Only Paired To must be whole, since it is a row number: 2.5 is refused though it lies within
    // the range.
    const bool whole = column != ChannelColumn::PairedTo || value == roundWhole(value);
    if (!whole || value < range->low || value > range->high)
        return FieldResult<double>::reject(range->message);
    return FieldResult<double>::accept(value);
}

FieldResult<double> checkChannelEntry(ChannelColumn column, const ChannelConfig& chan, int c,
                                      std::string_view text) {
    checkRow(c);
    if (!isNumericChannelColumn(column))
        throw std::invalid_argument("column " + std::string(channelColumnHeader(column)) + " is not numeric");
    const auto value = parseNumber(text);
    // A parsed number gets its verdict from checkChannelValue; the lines below choose a message
    // for text that did not parse. "abc" under Angle yields the angle limits, while under Min it
    // yields kNotANumberMessage.
    if (value)
        return checkChannelValue(column, chan, c, *value);
    if (column == ChannelColumn::MvPerEu)
        return FieldResult<double>::reject(kSensitivityMessage);
    const auto range = columnRange(column, chan, c);
    return FieldResult<double>::reject(range ? range->message : std::string(kNotANumberMessage));
}

int tachRowCount(const ChannelConfig& chan) {
    int count = 0;
    for (int c = 1; c <= kChannels; ++c)
        if (chan.type(c) == 'K')
            ++count;
    return count;
}

EditResult checkTachAllowed(const ChannelConfig& chan, int c) {
    checkRow(c);
    // Row c is left out of the count, so a row that is already a tach does not use up its own
    // place. With tachs in rows 1 to 3, row 3 is allowed and row 4 is refused.
    const int others = tachRowCount(chan) - (chan.type(c) == 'K' ? 1 : 0);
    if (others >= kMaxTachs)
        return EditResult::reject(kTooManyTachsMessage);
    return EditResult::accept();
}

void setProbePair(ChannelConfig& chan, int r, int k) {
    checkRow(r);
    if (k < 0 || k > kChannels)
        throw std::out_of_range("probe partner " + std::to_string(k) + " outside 0.." +
                                std::to_string(kChannels));
    // Links both directions: r = 1 and k = 2 store 2 in row 1 and 1 in row 2. With k = 0 only row
    // r is written, as index 0 is not a channel.
    chan.ProbePair[r] = static_cast<int16_t>(k);
    if (k > 0)
        chan.ProbePair[k] = static_cast<int16_t>(r);
}

namespace {

char probePartnerType(char type) {
    return type == 'X' ? 'Y' : type == 'Y' ? 'X' : 0;
}

} // namespace

// Call it once the new type is in the row. An existing X and Y pairing is kept; otherwise the old
// link is dropped and a new partner is sought. If row 1 is an unpaired X and row 2 becomes Y, the
// search finds row 1 and links both. With a second unpaired X in row 3, row 2 stays unpaired.
void pairProbeAfterTypeChange(ChannelConfig& chan, int r) {
    checkRow(r);
    const char wanted = probePartnerType(chan.type(r));
    const int partner = chan.ProbePair[r];
    // The bounds are tested before the partner's type is read, so a stored number outside the rows
    // is never used as an index. It is simply cleared below.
    if (partner >= 1 && partner <= kChannels && partner != r) {
        if (wanted != 0 && chan.type(partner) == wanted)
            return;
        // The partner is released only if it still points back; a link it has since formed with
        // another row stays.
        if (chan.ProbePair[partner] == r)
            chan.ProbePair[partner] = 0;
    }
    chan.ProbePair[r] = 0;
    if (wanted == 0)
        return;
    int only = 0;
    // The whole list must be scanned before linking, as a second candidate may come later.
    for (int c = 1; c <= kChannels; ++c) {
        if (c == r || chan.type(c) != wanted || chan.ProbePair[c] != 0)
            continue;
        if (only != 0)
            return; // more than one candidate: the operator chooses
        only = c;
    }
    if (only != 0)
        setProbePair(chan, r, only);
}

void setBearingClearance(ChannelConfig& chan, int r, double value) {
    checkRow(r);
    chan.BearingClearance[r] = value;
    // The value travels one link only; the partner's own ProbePair is not followed further.
    const int partner = chan.ProbePair[r];
    if (partner >= 1 && partner <= kChannels)
        chan.BearingClearance[partner] = value;
}

int16_t probePairCount(const ChannelConfig& chan) {
    int paired = 0;
    for (int c = 1; c <= kChannels; ++c)
        if (chan.ProbePair[c] != 0)
            ++paired;
    return static_cast<int16_t>(paired / 2);
}

std::optional<std::string> tachCountProblem(const ChannelConfig& edited) {
    if (tachRowCount(edited) > kMaxTachs)
        return "Invalid Number of Tachs Channels Defined.0 < Tachs < " + std::to_string(kMaxTachs);
    return std::nullopt;
}

bool removesAllTachs(bool historyExists, const ChannelConfig& live, const ChannelConfig& edited) {
    return historyExists && tachRowCount(live) > 0 && tachRowCount(edited) == 0;
}

// Refusals come before the question, so the operator is not asked to confirm a save that would
// then be turned down. Each failed check shows its own warning and ends the sequence, so one
// message appears at a time.
bool confirmChannelSave(const ChannelConfig& edited, const ChannelConfig& live, bool historyExists,
                        UserMessages& messages) {
    if (const auto problem = tachCountProblem(edited)) {
        messages.warning(*problem);
        return false;
    }
    if (const auto bad = checkChannelConfigRanges(edited)) {
        messages.warning("Invalid Value Entered.\r\n" + capitalized(bad->message) + ".");
        return false;
    }
    // The answer to the question becomes the result; without history, or with a tach remaining, no
    // question is asked.
    if (removesAllTachs(historyExists, live, edited))
        return messages.question(kRemoveAllTachsQuestion);
    return true;
}

} // namespace varnek
