#pragma once
// How the dialogs name history records: by byte position in the index file, and by position counted
// from the oldest stored record (1 = oldest), as the record fields and sliders show them.

#include "model/Station.h"

#include <cstdint>

namespace varnek {

/// Byte position (1-based) of record n in the index file: (n - 1) x 156 + 1; 1 when that would pass
/// 2,100,000,000. Computed exactly, so that converting back always gives n.
int32_t indexPosition(int64_t record);
/// Record number at an index-file byte position: (position - 1) / 156 + 1.
int32_t recordOfIndexPosition(int32_t position);

/// Number of records the history holds: FifoRecords once the FIFO has wrapped, else FifoPointer.
int32_t historyRecordCount(const Station& st);
/// Record number at `position` counted from the oldest record: position + FifoPointer, less
/// FifoRecords when above it, once the FIFO has wrapped; else the position itself.
int32_t recordAtPosition(const Station& st, int64_t position);

} // namespace varnek
