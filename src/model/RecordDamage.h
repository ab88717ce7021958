#pragma once
// Stored history and alarm records whose contents no station could have written (a time stamp that is
// not a date, milliseconds outside a second, an alarm of a channel or level that does not exist). Such
// a record is shown as one "damaged" line instead of its fields.

#include "model/AlarmRecord.h"
#include "model/HistoryIndex.h"

#include <optional>
#include <string>

namespace varnek {

/// Why the record is impossible ("time stamp nan", "alarm level 9" ...), or nothing when it is usable.
std::optional<std::string> recordDamage(const HistoryIndex& index);
std::optional<std::string> recordDamage(const AlarmRecord& alarm);

/// The line shown in place of a damaged record: "Damaged <what> <number> (<why>)".
std::string damagedRecordLine(const std::string& what, long number, const std::string& why);

} // namespace varnek
