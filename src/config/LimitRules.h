#pragma once
// Rules of the limit editor: the grid's columns and their alarm levels, the bounds of a limit cell by
// band, and the size of the alarm log.

#include "config/FieldResult.h"
#include "model/ChannelConfig.h"
#include "model/ConfigRanges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr std::array<std::string_view, 6> kLimitColumnHeaders = {
    "Spectral Band", "Spectral Band Name", "LO-LO", "LO", "HI", "HI-HI"};
inline constexpr int kFirstLimitColumn = 2;
inline constexpr int kLastLimitColumn = 5;

/// Alarm level of a limit column 2..5 (LO-LO 4, LO 3, HI 2, HI-HI 1); 0 for the other columns.
int limitLevelOfColumn(int column);
/// Grid column of an alarm level 1..4.
int limitColumnOfLevel(int level);

inline constexpr int kDcGapBand = 2;
inline constexpr int kPhaseBand = 4;

/// Accepted range of a limit cell, as Singles: band 2 (DC gap) -FSV..+FSV, band 4 (1x phase) 0..360,
/// every other band RangeMin..RangeMax of the channel (from the live channel settings).
struct LimitBounds {
    float low = 0.0f;
    float high = 0.0f;
};
LimitBounds limitBounds(const ChannelConfig& live, int channel, int band);

/// A number typed into a limit cell: low <= v <= high, as a Single.
FieldResult<float> checkLimitEntry(std::string_view text, LimitBounds bounds);

/// A count typed into the alarm-log box, rounded to a whole number. The reduction warning (count
/// below the current one) comes first; then the count must lie in 10..2000.
struct AlarmLogEntry {
    std::optional<std::string> warning;
    FieldResult<int32_t> records;
};
AlarmLogEntry enterAlarmLogRecords(std::string_view text, int32_t currentRecords);

/// "Limits Defined for Channel " + channel + ",  " + its name.
std::string limitGridCaption(int channel, const std::string& channelName);

} // namespace varnek
