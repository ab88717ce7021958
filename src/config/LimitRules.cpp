/*
 * Translates between grid columns and alarm levels, and turns typed text into either an accepted
 * number or a rejection carrying the message to show. A limit cell is checked in two steps:
 * limitBounds picks the range from the band and channel settings, then checkLimitEntry tests the
 * text against it.
 */
#include "config/LimitRules.h"

#include "config/ConfigWarnings.h"
#include "model/Format.h"
#include "model/NumberEntry.h"
#include "model/Numbering.h"

#include <stdexcept>

namespace varnek {

// Levels run opposite to columns: column 2 gives 5 + 1 - 2 = 4 and column 5 gives 1. The 0 result
// lets callers recognise the two name columns.
int limitLevelOfColumn(int column) {
    if (column < kFirstLimitColumn || column > kLastLimitColumn)
        return 0;
    return kLastLimitColumn + 1 - column;
}

// The same subtraction undoes the mapping, so level 4 returns to column 2. Here a bad level throws
// instead of giving 0.
int limitColumnOfLevel(int level) {
    if (level < 1 || level > kLevels)
        throw std::out_of_range("alarm level " + std::to_string(level) + " outside 1..4");
    return kLastLimitColumn + 1 - level;
}

LimitBounds limitBounds(const ChannelConfig& live, int channel, int band) {
    if (channel < 1 || channel > kChannels || band < 1 || band > kBins)
        throw std::out_of_range("limit cell of channel " + std::to_string(channel) + ", band " +
                                std::to_string(band) + " does not exist");
    if (band == kDcGapBand) {
        const auto fsv = static_cast<float>(live.FullScaleVolts[channel]);
        return {-fsv, fsv};
    }
    if (band == kPhaseBand)
        return {0.0f, 360.0f};
    return {static_cast<float>(live.RangeMin[channel]), static_cast<float>(live.RangeMax[channel])};
}

FieldResult<float> checkLimitEntry(std::string_view text, LimitBounds bounds) {
    const auto v = parseSingle(text);
    // Narrowing first compares value and bounds in the same precision. As a double, 0.1 is
    // slightly below 0.1f and would fail a low bound of 0.1. The 0.0 merely stands in for
    // unreadable text, which !v rejects.
    const auto value = static_cast<float>(v.value_or(0.0));
    if (!v || value < bounds.low || value > bounds.high)
        return FieldResult<float>::reject("Invalid Value Entered.\r\n" + plainNumber(bounds.low) +
                                          " < Value < " + plainNumber(bounds.high));
    return FieldResult<float>::accept(value);
}

AlarmLogEntry enterAlarmLogRecords(std::string_view text, int32_t currentRecords) {
    // Starts out rejected, so each early or failed path returns the message without further work.
    AlarmLogEntry entry{std::nullopt, FieldResult<int32_t>::reject(
                                          "Invalid Value Entered.\r\n10 < No. Alarm Records < 2000")};
    const auto v = parseNumber(text);
    if (!v)
        return entry;
    const double n = roundWhole(*v);
    // Independent of the range test below: entering 5 with a current count of 100 gives both the
    // warning and the rejection.
    if (n < currentRecords)
        entry.warning = kRecordReductionWarning;
    // The range is tested on the double, before the cast, since converting a number too large for
    // int32_t is undefined.
    if (n >= kMinAlarmLogRecords && n <= kMaxAlarmLogRecords)
        entry.records = FieldResult<int32_t>::accept(static_cast<int32_t>(n));
    return entry;
}

std::string limitGridCaption(int channel, const std::string& channelName) {
    return "Limits Defined for Channel " + formatNumber(channel, "#0") + ",  " + channelName;
}

} // namespace varnek
