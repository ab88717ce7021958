#include "config/LimitEditorState.h"

#include "model/ConfigRanges.h"
#include "model/Numbering.h"

#include <stdexcept>
#include <string>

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
    for (int c = 1; c <= kChannels; ++c) {
        if (liveChannels.type(c) != 'U') {
            channel_ = c;
            break;
        }
    }
}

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

float LimitEditorState::limit(int band, int level) const {
    checkRange("band", band, 1, kBins);
    checkRange("level", level, 1, kLevels);
    if (channel_ == 0)
        return 0.0f;
    return limits_.table.limit(channel_, band, level, tach_);
}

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
    // The entry may not put the row's levels out of order; a row stored out of order may still be
    // mended one cell at a time.
    float& cell = limits_.table.limit(channel_, band_, level, tach_);
    const float before = cell;
    const bool wasInOrder = !checkLimitOrder(limits_.table, channel_, band_, tach_);
    cell = result.value();
    if (wasInOrder)
        if (const auto bad = checkLimitOrder(limits_.table, channel_, band_, tach_)) {
            cell = before;
            return FieldResult<float>::reject("Invalid Value Entered.\r\n" + bad->message + ".");
        }
    return result;
}

void LimitEditorState::copyChannel() {
    if (channel_ >= 1 && channel_ <= kChannels)
        copySource_ = channel_;
}

void LimitEditorState::pasteChannel() {
    if (copySource_ == 0 || channel_ == 0 || copySource_ == channel_)
        return;
    LimitTable& t = limits_.table;
    for (int b = 1; b <= kBins; ++b)
        for (int level = 1; level <= kLevels; ++level)
            t.limit(channel_, b, level, tach_) = t.limit(copySource_, b, level, tach_);
}

void LimitEditorState::zeroBand(int band) {
    for (int level = 1; level <= kLevels; ++level)
        limits_.table.limit(channel_, band, level, tach_) = 0.0f;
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
    AlarmLogEntry entry = varnek::enterAlarmLogRecords(text, acq_.AlarmLogRecords);
    if (entry.records)
        acq_.AlarmLogRecords = entry.records.value();
    return entry;
}

} // namespace varnek
