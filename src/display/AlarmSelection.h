#pragma once
// The records around an alarm event as a selection for the display: the configured number of records
// before and after the record that holds the alarm's block, clipped to the history.

#include "model/Station.h"
#include "storage/HistoryFifo.h"

#include <cstdint>

namespace varnek {

/// Reads PreAlarmRecords records before and PostAlarmRecords after `record` (in age order) into
/// gSelIndex / gSelGauges of tach reference gRefTach and returns the slot of `record` (also put in
/// gSelCurrent). Returns 0 and leaves the selection when `record` is not in the history.
int32_t selectAroundAlarm(Station& st, const HistoryFifo& history, int32_t record);

} // namespace varnek
