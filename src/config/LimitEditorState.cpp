/*
 * Runs one limit-editing session on its own copies of the records. The selected channel, tach and
 * band address the cell that an entry, a paste or a zeroing writes. An accepted entry also sets a
 * flag for its row, and the order checks look at flagged rows alone, so that flag has to move with
 * the values whenever a row is pasted or cleared. Channel 0 means nothing can be edited, and the
 * methods that use the selected channel test for it or rely on their caller having done so.
 */
#include "config/LimitEditorState.h"

#include "model/ConfigRanges.h"
#include "model/Format.h"
#include "model/Numbering.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {

namespace {

void checkRange(const char* what, int value, int low, int high) {
    if (value < low || value > high)
        throw std::out_of_range(std::string(what) + " " + std::to_string(value) + " outside " +
                                std::to_string(low) + ".." + std::to_string(high));
}

} // namespace

LimitEditorState::LimitEditorState(const LimitsRecord& liveLimits, const AcqConfig& liveAcq,
                                   const ChannelConfig& liveChannels)
    : limits_(liveLimits), acq_(liveAcq) {
    // The first channel whose type is not 'U' wins: types U, U, A open on channel 3. If the loop
    // finds none, channel_ keeps its initial 0.
    for (int c = 1; c <= kChannels; ++c) {
        if (liveChannels.type(c) != 'U') {
            channel_ = c;
            break;
        }
    }
}

// The check throws before the assignment, so a bad number leaves the selection as it was. Channel
// 0 is refused too, and an unused channel (type U) is accepted.
void LimitEditorState::selectChannel(int channel) {
    checkRange("channel", channel, 1, kChannels);
    channel_ = channel;
}

void LimitEditorState::selectTach(int tach) {
    checkRange("tach", tach, 1, kMaxTachs);
    tach_ = tach;
}

void LimitEditorState::selectBand(int band) {
    checkRange("band", band, 1, kBins);
    band_ = band;
}

// Band and level are checked first, so a bad index throws even when there is no channel, where a
// valid one reads as 0.
float LimitEditorState::limit(int band, int level) const {
    checkRange("band", band, 1, kBins);
    checkRange("level", level, 1, kLevels);
    if (channel_ == 0)
        return 0.0f;
    return limits_.table.limit(channel_, band, level, tach_);
}

// Column 3, for example, is level 3 (LO). A column without a limit or a missing channel is a
// caller error and throws, while bad text comes back as a rejected result.
FieldResult<float> LimitEditorState::commitCell(int column, std::string_view text,
                                                const ChannelConfig& liveChannels) {
    const int level = limitLevelOfColumn(column);
    if (level == 0)
        throw std::invalid_argument("column " + std::to_string(column) + " holds no limit");
    if (channel_ == 0)
        throw std::logic_error("no channel to edit limits of");
    FieldResult<float> result = checkLimitEntry(text, limitBounds(liveChannels, channel_, band_));
    if (!result)
        return result;
    limits_.table.limit(channel_, band_, level, tach_) = result.value();
    // One flag covers all four levels of the row, and it is set even when the entered value equals
    // the stored one.
    edited(channel_, band_, tach_) = true;
    return result;
}

// Steps from level LoLo downwards so the texts run in grid column order. All four values are
// formatted in one call because the decimals depend on the whole row. The array has room for
// kLevels texts and no more.
std::array<std::string, kLevels> LimitEditorState::rowTexts(int band) const {
    std::array<double, kLevels> values{};
    for (int i = 0; i < kLevels; ++i)
        values[static_cast<std::size_t>(i)] = limit(band, LoLo - i);
    const std::vector<std::string> texts = FormatValuesAlike(values);
    std::array<std::string, kLevels> out;
    std::copy(texts.begin(), texts.end(), out.begin());
    return out;
}

bool& LimitEditorState::edited(int channel, int band, int tach) {
    return edited_[LimitTable::cell(channel, band, tach)];
}

// Returns nothing for an unflagged row, whatever its values are.
std::optional<LimitEditorState::OrderFault> LimitEditorState::rowFault(int channel, int band,
                                                                       int tach) const {
    if (!edited_[LimitTable::cell(channel, band, tach)])
        return std::nullopt;
    const auto bad = checkLimitOrder(limits_.table, channel, band, tach);
    if (!bad)
        return std::nullopt;
    return OrderFault{channel, band, tach, "Invalid Value Entered.\r\n" + bad->message + "."};
}

std::optional<LimitEditorState::OrderFault> LimitEditorState::currentRowFault() const {
    if (channel_ == 0)
        return std::nullopt;
    return rowFault(channel_, band_, tach_);
}

// Tach is the outermost loop, so a fault on tach 1, channel 3 is reported before one on tach 2,
// channel 1.
std::optional<LimitEditorState::OrderFault> LimitEditorState::firstRowFault() const {
    for (int t = 1; t <= kMaxTachs; ++t)
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b)
                if (auto fault = rowFault(c, b, t))
                    return fault;
    return std::nullopt;
}

// Remembers the channel number, not its limits. Edits made to the source after copying are
// therefore pasted as well. With no channel selected, the earlier source is kept.
void LimitEditorState::copyChannel() {
    if (channel_ >= 1 && channel_ <= kChannels)
        copySource_ = channel_;
}

void LimitEditorState::pasteChannel() {
    if (copySource_ == 0 || channel_ == 0 || copySource_ == channel_)
        return;
    LimitTable& t = limits_.table;
    for (int b = 1; b <= kBins; ++b)
        for (int level = 1; level <= kLevels; ++level) {
            t.limit(channel_, b, level, tach_) = t.limit(copySource_, b, level, tach_);
            // The flag comes from the source row along with its values, replacing the target's
            // own. The pasted row is then judged for order just when the source row is.
            edited(channel_, b, tach_) = edited_[LimitTable::cell(copySource_, b, tach_)];
        }
}

// Callers must rule out channel 0 first, because nothing is checked here. Clearing the flag takes
// the zeroed row out of the order checks until a new entry is committed in it.
void LimitEditorState::zeroBand(int band) {
    for (int level = 1; level <= kLevels; ++level)
        limits_.table.limit(channel_, band, level, tach_) = 0.0f;
    edited(channel_, band, tach_) = false;
}

void LimitEditorState::zeroAll() {
    if (channel_ == 0)
        return;
    for (int b = 1; b <= kBins; ++b)
        zeroBand(b);
}

void LimitEditorState::zeroRow() {
    if (channel_ == 0)
        return;
    zeroBand(band_);
}

AlarmLogEntry LimitEditorState::enterAlarmLogRecords(std::string_view text) {
    // The varnek:: prefix is needed: inside the class, the plain name finds this member and hides
    // the free function. The count is compared before it is replaced, so from 500, entering 300
    // warns and is stored, and a following 400 gives no warning.
    AlarmLogEntry entry = varnek::enterAlarmLogRecords(text, acq_.AlarmLogRecords);
    if (entry.records)
        acq_.AlarmLogRecords = entry.records.value();
    return entry;
}

} // namespace varnek
