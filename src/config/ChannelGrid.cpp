/*
 * Holds a private copy of the channels and turns cell texts into stored values and back, so the
 * live channels stay untouched while the operator edits. An entry is looked up in a choice list or
 * run through the checks of ChannelRules, and is stored only when it passes; a refusal comes back
 * as an EditResult, while a bad row or an unknown list text throws. Type changes also set defaults
 * and then re-pair probes, in that order. Paste reads the row remembered by an earlier copy, and
 * fills work on a second copy that replaces the first only when every target row succeeds.
 */
#include "config/ChannelGrid.h"

#include "config/ChannelRules.h"
#include "config/StorageRules.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/Numbering.h"

#include <cmath>
#include <stdexcept>

namespace varnek {

namespace {

// Rows are 1-based and index the channel arrays directly, so every public method taking a row,
// except copyRow's later read of its saved row, relies on this check before touching them.
void checkRow(int row) {
    if (row < 1 || row > kChannels)
        throw std::out_of_range("channel row " + std::to_string(row) + " outside 1.." +
                                std::to_string(kChannels));
}

// The stored value is the position in the list, so reordering a choice list changes the meaning of
// stored channels. "Double" in kIntegrationChoices gives 2. The column is needed only for the
// error text.
template <typename List> int16_t listPosition(const List& list, std::string_view text, ChannelColumn column) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == text)
            return static_cast<int16_t>(i);
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a choice of column " +
                                std::string(channelColumnHeader(column)));
}

// A stored position outside the list shows as its plain number instead of failing, so 7 in a
// three-item list reads "7". listPosition does not accept that number back.
template <typename List> std::string listText(const List& list, int position) {
    if (position >= 0 && position < static_cast<int>(list.size()))
        return std::string(list[static_cast<std::size_t>(position)]);
    return std::to_string(position);
}

// The tolerance lets a voltage that differs only by rounding still show its list text: 0.1 reads
// "0.10". A voltage that is not in the list, such as 3.0, is shown through FormatValue.
std::string fsvText(double volts) {
    for (const auto& choice : kFsvChoices)
        if (std::fabs(choice.volts - volts) < 1e-9)
            return std::string(choice.text);
    return FormatValue(volts);
}

// Matches the text and not the number: "5.00" gives 5.0, but "5" throws.
double fsvOf(std::string_view text) {
    for (const auto& choice : kFsvChoices)
        if (choice.text == text)
            return choice.volts;
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a full scale voltage choice");
}

// Flags kept from older records may hold -1 for "on"; any non-zero value shows the second choice.
int flagPosition(int16_t value) {
    // Without this mapping a stored -1 would reach listText and show as "-1" instead of "CW" or
    // "POS".
    return value != 0 ? 1 : 0;
}

double shownValue(const ChannelConfig& chan, int row, ChannelColumn column) {
    switch (column) {
    case ChannelColumn::Min:
        return chan.RangeMin[row];
    case ChannelColumn::Max:
        return chan.RangeMax[row];
    case ChannelColumn::MvPerEu:
        return millivoltsPerEu(chan, row);
    case ChannelColumn::Angle:
        return chan.Angle[row];
    case ChannelColumn::GapVolt:
        return chan.GapRefVolts[row];
    case ChannelColumn::AmpRef1x:
        return chan.AmpRef1x[row];
    case ChannelColumn::PhaseRef1x:
        return chan.PhaseRef1x[row];
    case ChannelColumn::TrigPerRev:
        return chan.PulsesPerRev[row];
    case ChannelColumn::TrigVolt:
        return chan.TrigVolts[row];
    case ChannelColumn::PairedTo:
        return chan.ProbePair[row];
    case ChannelColumn::BrgClear:
        return chan.BearingClearance[row];
    case ChannelColumn::Offset:
        return chan.OffsetEU[row];
    default:
        throw std::invalid_argument("column " + std::string(channelColumnHeader(column)) + " is not numeric");
    }
}

// Stores without checking, so the value must have passed checkChannelValue or checkChannelEntry
// for the same row and column. Values are in the unit the grid shows. Paired To and Brg Clear go
// through their rule functions because they can also write to a second row.
void storeNumber(ChannelConfig& chan, int row, ChannelColumn column, double value) {
    switch (column) {
    case ChannelColumn::Min:
        chan.RangeMin[row] = value;
        break;
    case ChannelColumn::Max:
        chan.RangeMax[row] = value;
        break;
    case ChannelColumn::MvPerEu:
        // Turns mV/EU into EU per volt: 200 becomes 5. The sensitivity check lets through only
        // values above 0, which rules out a division by zero here.
        chan.EuPerVolt[row] = 1000.0 / value;
        break;
    case ChannelColumn::Angle:
        chan.Angle[row] = value;
        break;
    case ChannelColumn::GapVolt:
        chan.GapRefVolts[row] = value;
        break;
    case ChannelColumn::AmpRef1x:
        chan.AmpRef1x[row] = value;
        break;
    case ChannelColumn::PhaseRef1x:
        chan.PhaseRef1x[row] = value;
        break;
    case ChannelColumn::TrigPerRev:
        chan.PulsesPerRev[row] = static_cast<float>(value);
        break;
    case ChannelColumn::TrigVolt:
        chan.TrigVolts[row] = value;
        break;
    case ChannelColumn::PairedTo:
        // The cast loses nothing, since the check admits only whole numbers from 0 to kChannels.
        setProbePair(chan, row, static_cast<int>(value));
        break;
    case ChannelColumn::BrgClear:
        setBearingClearance(chan, row, value);
        break;
    case ChannelColumn::Offset:
        chan.OffsetEU[row] = static_cast<float>(value);
        break;
    default:
        throw std::invalid_argument("column " + std::string(channelColumnHeader(column)) + " is not numeric");
    }
}

// One step of a fill. It may write to chan before a later row is refused, so the caller passes a
// scratch copy. List, name and unit cells are copied as stored, without a check; numeric cells are
// checked against the limits of the target row, not those of the source.
EditResult copyCell(ChannelConfig& chan, int from, int to, ChannelColumn column) {
    switch (column) {
    case ChannelColumn::Number:
    case ChannelColumn::PairedTo:
        return EditResult::accept();
    case ChannelColumn::Type: {
        const char type = chan.type(from);
        // A target that already has the type keeps its own values; defaults are applied only where
        // the type changes.
        if (type == chan.type(to))
            return EditResult::accept();
        if (type == 'K') {
            // Counts the tachs in the scratch copy, including rows this fill has already changed.
            // With row 1 the only tach, filling Type down converts rows 2 and 3, then row 4 finds
            // three others and is refused.
            EditResult allowed = checkTachAllowed(chan, to);
            if (!allowed)
                return allowed;
        }
        setChannelTypeDefaults(chan, to, type);
        pairProbeAfterTypeChange(chan, to);
        return EditResult::accept();
    }
    case ChannelColumn::Name:
        chan.ChannelName[to] = chan.ChannelName[from];
        return EditResult::accept();
    case ChannelColumn::Units:
        chan.Units[to] = chan.Units[from];
        return EditResult::accept();
    case ChannelColumn::Fsv:
        chan.FullScaleVolts[to] = chan.FullScaleVolts[from];
        return EditResult::accept();
    case ChannelColumn::Integration:
        chan.Integration[to] = chan.Integration[from];
        return EditResult::accept();
    case ChannelColumn::IntegrationUnits:
        chan.IntegrationChain[to] = chan.IntegrationChain[from];
        return EditResult::accept();
    case ChannelColumn::Rotation:
        chan.RotationDir[to] = chan.RotationDir[from];
        return EditResult::accept();
    case ChannelColumn::TrigDir:
        chan.TrigDirection[to] = chan.TrigDirection[from];
        return EditResult::accept();
    default:
        break;
    }
    // A source with EuPerVolt 0 shows as 0 mV/EU, which the check rejects, so such a sensitivity
    // cannot be filled into other rows.
    const double value = shownValue(chan, from, column);
    const FieldResult<double> checked = checkChannelValue(column, chan, to, value);
    if (!checked)
        return EditResult::reject(checked.message());
    if (column == ChannelColumn::MvPerEu)
        chan.EuPerVolt[to] = chan.EuPerVolt[from]; // exact, not through 1000 / (1000 / x)
    else
        storeNumber(chan, to, column, value);
    return EditResult::accept();
}

} // namespace

ChannelGrid::ChannelGrid(const ChannelConfig& live) : chan_(live) {}

std::string ChannelGrid::cellText(int row, ChannelColumn column) const {
    checkRow(row);
    switch (column) {
    case ChannelColumn::Number:
        return std::to_string(row);
    case ChannelColumn::Type:
        return channelTypeText(chan_.type(row));
    case ChannelColumn::Name:
        return chan_.ChannelName[row];
    case ChannelColumn::Units:
        return chan_.Units[row];
    case ChannelColumn::Fsv:
        return fsvText(chan_.FullScaleVolts[row]);
    case ChannelColumn::Integration:
        return listText(kIntegrationChoices, chan_.Integration[row]);
    case ChannelColumn::IntegrationUnits:
        return listText(kUnitChain, chan_.IntegrationChain[row]);
    case ChannelColumn::Rotation:
        return listText(kRotationChoices, flagPosition(chan_.RotationDir[row]));
    case ChannelColumn::TrigDir:
        return listText(kTrigDirChoices, flagPosition(chan_.TrigDirection[row]));
    case ChannelColumn::PairedTo:
        return std::to_string(chan_.ProbePair[row]);
    default:
        return FormatValue(shownValue(chan_, row, column));
    }
}

// Expects a row already checked by setCell. Choosing the type the row already has changes nothing,
// so edited values survive; setRowDefaults is the way to reset them.
EditResult ChannelGrid::setType(int row, char type) {
    if (type == chan_.type(row))
        return EditResult::accept();
    // The limit is tested before the defaults are written, so a refused tach leaves the row as it
    // was.
    if (type == 'K') {
        EditResult allowed = checkTachAllowed(chan_, row);
        if (!allowed)
            return allowed;
    }
    setChannelTypeDefaults(chan_, row, type);
    // Must follow the defaults, because pairing reads the new type from the row.
    pairProbeAfterTypeChange(chan_, row);
    return EditResult::accept();
}

EditResult ChannelGrid::setCell(int row, ChannelColumn column, std::string_view text) {
    checkRow(row);
    switch (column) {
    case ChannelColumn::Number:
        return EditResult::accept();
    case ChannelColumn::Type: {
        const char type = channelTypeCode(text);
        // 0 is the "no match" result of channelTypeCode and must not reach setType, where it would
        // be stored as a type.
        if (type == 0)
            throw std::invalid_argument("\"" + std::string(text) + "\" is not a channel type");
        return setType(row, type);
    }
    case ChannelColumn::Name:
        chan_.ChannelName[row] = std::string(text);
        return EditResult::accept();
    case ChannelColumn::Units:
        // Any text is taken; it is not compared with unitChoices.
        chan_.Units[row] = std::string(text);
        return EditResult::accept();
    case ChannelColumn::Fsv:
        chan_.FullScaleVolts[row] = fsvOf(text);
        return EditResult::accept();
    case ChannelColumn::Integration:
        chan_.Integration[row] = listPosition(kIntegrationChoices, text, column);
        return EditResult::accept();
    case ChannelColumn::IntegrationUnits:
        chan_.IntegrationChain[row] = listPosition(kUnitChain, text, column);
        return EditResult::accept();
    case ChannelColumn::Rotation:
        chan_.RotationDir[row] = listPosition(kRotationChoices, text, column);
        return EditResult::accept();
    case ChannelColumn::TrigDir:
        chan_.TrigDirection[row] = listPosition(kTrigDirChoices, text, column);
        return EditResult::accept();
    default:
        break;
    }
    // The columns left over here are numeric. The check reads the row's current FSV, Min and Max,
    // so the order of entries matters: to move a range from 0..5 to 10..20, Max must be entered
    // before Min.
    const FieldResult<double> checked = checkChannelEntry(column, chan_, row, text);
    if (!checked)
        return EditResult::reject(checked.message());
    storeNumber(chan_, row, column, checked.value());
    return EditResult::accept();
}

std::string ChannelGrid::overallChangeText(int row) const {
    checkRow(row);
    return FormatValue(chan_.OverallChangePct[row]);
}

EditResult ChannelGrid::setOverallChangePct(int row, std::string_view text) {
    checkRow(row);
    const FieldResult<float> checked = checkOverallChangePct(text);
    if (!checked)
        return EditResult::reject(checked.message());
    chan_.OverallChangePct[row] = checked.value();
    return EditResult::accept();
}

void ChannelGrid::setOverallChangeOn(int row, bool on) {
    checkRow(row);
    chan_.OverallChangeOn[row] = on;
}

void ChannelGrid::setRowDefaults(int row) {
    checkRow(row);
    // Needs neither the tach check nor a new pairing, since the row keeps its type.
    setChannelTypeDefaults(chan_, row, chan_.type(row));
}

void ChannelGrid::copyRow(int row) {
    checkRow(row);
    // Only the row number is kept, so edits made to that row between copy and paste are pasted
    // too.
    copySource_ = row;
}

EditResult ChannelGrid::pasteRow(int row) {
    checkRow(row);
    const int from = copySource_;
    if (from == 0 || from == row)
        return EditResult::accept();
    // Pasting a tach over a tach leaves the count unchanged and skips the check. The check comes
    // before the first assignment, so a refusal leaves the target row whole.
    if (chan_.type(from) == 'K' && chan_.type(row) != 'K') {
        EditResult allowed = checkTachAllowed(chan_, row);
        if (!allowed)
            return allowed;
    }
    // Min, Max, FSV and the values they bound are copied together, so the target receives them in
    // the same relation to each other as in the source row. No column check runs here.
    chan_.ChannelType[row] = chan_.ChannelType[from];
    chan_.ChannelName[row] = chan_.ChannelName[from];
    chan_.Units[row] = chan_.Units[from];
    chan_.RangeMin[row] = chan_.RangeMin[from];
    chan_.RangeMax[row] = chan_.RangeMax[from];
    chan_.EuPerVolt[row] = chan_.EuPerVolt[from];
    chan_.FullScaleVolts[row] = chan_.FullScaleVolts[from];
    chan_.Integration[row] = chan_.Integration[from];
    chan_.IntegrationChain[row] = chan_.IntegrationChain[from];
    chan_.Angle[row] = chan_.Angle[from];
    chan_.GapRefVolts[row] = chan_.GapRefVolts[from];
    chan_.AmpRef1x[row] = chan_.AmpRef1x[from];
    chan_.PhaseRef1x[row] = chan_.PhaseRef1x[from];
    chan_.RotationDir[row] = chan_.RotationDir[from];
    chan_.PulsesPerRev[row] = chan_.PulsesPerRev[from];
    chan_.TrigDirection[row] = chan_.TrigDirection[from];
    chan_.TrigVolts[row] = chan_.TrigVolts[from];
    // Runs after the type is copied. If the target was a Y paired with an X and has now become an
    // X, the old pairing is undone and a lone unpaired Y is looked for instead.
    pairProbeAfterTypeChange(chan_, row);
    return EditResult::accept();
}

EditResult ChannelGrid::fill(int row, ChannelColumn column, int firstTarget, int lastTarget) {
    checkRow(row);
    // All rows are changed in this copy first. A refusal at any row returns without assigning it
    // back, which drops the rows already filled, including changes that reached their probe
    // partners.
    ChannelConfig work = chan_;
    // The range may be empty: filling down from the last row or up from row 1 runs no step and is
    // accepted.
    for (int to = firstTarget; to <= lastTarget; ++to) {
        EditResult result = copyCell(work, row, to, column);
        if (!result)
            return result;
    }
    chan_ = std::move(work);
    return EditResult::accept();
}

EditResult ChannelGrid::fillDown(int row, ChannelColumn column) {
    return fill(row, column, row + 1, kChannels);
}

EditResult ChannelGrid::fillUp(int row, ChannelColumn column) {
    return fill(row, column, 1, row - 1);
}

} // namespace varnek
