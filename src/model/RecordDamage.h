#pragma once
// Stored history and alarm records whose contents no station could have written (a time stamp that is
// not a date, milliseconds outside a second, an alarm of a channel or level that does not exist). Such
// a record is shown as one "damaged" line instead of its fields.

#include "model/AlarmRecord.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

/// No front end measures beyond this magnitude in any engineering unit: a stored gauge value or sample
/// above it (3e38, say) is a damaged file.
inline constexpr float kLargestPlausibleValue = 1.0e15f;
/// No machine turns faster than this many RPM.
inline constexpr float kLargestPlausibleSpeed = 1.0e7f;

/// Why the record is impossible ("time stamp nan", "speed of tach 1 -1e+30", "alarm level 9" ...), or
/// nothing when it is usable.
std::optional<std::string> recordDamage(const HistoryIndex& index);
/// The index's damage, else the first damaged gauge value of the record.
std::optional<std::string> recordDamage(const HistoryIndex& index, const GaugeValues& gauges);
/// A time stamp that is not a shown date, or milliseconds outside a second.
std::optional<std::string> timeStampDamage(double timeStamp, int milliseconds);
/// A speed that is not a number, negative or beyond kLargestPlausibleSpeed.
std::optional<std::string> speedDamage(float rpm);
/// The first gauge value that is not a number or beyond kLargestPlausibleValue, with its channel and bin.
std::optional<std::string> gaugeDamage(const GaugeValues& gauges);
/// The first such sample of a block stored channel by channel (`blockSize` samples each), the first of
/// them channel `firstChannel`.
std::optional<std::string> sampleDamage(std::span<const float> samples, int32_t blockSize,
                                        int firstChannel = 1);
std::optional<std::string> recordDamage(const AlarmRecord& alarm);

/// The line shown in place of a damaged record: "Damaged <what> <number> (<why>)".
std::string damagedRecordLine(const std::string& what, long number, const std::string& why);

/// What a reader of a range tells after skipping damaged records: "N damaged history record(s) skipped:"
/// and their lines, joined by `newLine`; empty when none was skipped.
std::string skippedRecordsText(const std::vector<std::string>& lines, std::string_view newLine);

} // namespace varnek
