#pragma once
// The record range of an export or a partial copy, from the dialog's record fields, and the record
// fields that show a range chosen elsewhere (the statistics window's "Save the Report").

#include "analysis/RecordRange.h"
#include "model/Station.h"

namespace varnek {

/// Record numbers of positions `from`..`to` counted from the oldest record (1 = oldest), in time order:
/// once the FIFO has wrapped A = from + FifoPointer and B = to + FifoPointer, each less FifoRecords when
/// above it, and when B < A the range runs A..FifoRecords then 1..B; otherwise from..to.
/// Throws AnalysisError when the history is empty or the positions are not 1 <= from <= to <= the number
/// of stored records.
RecordRange ExportRange(const Station& st, int64_t from, int64_t to);

/// From Record # and To Record # of the export dialog.
struct RecordFields {
    int32_t from = 0;
    int32_t to = 0;
    friend bool operator==(const RecordFields&, const RecordFields&) = default;
};

/// The record fields for the range of records `first`..`last` (record numbers, first > last when the
/// range wraps), counted from the oldest record.
RecordFields reportRecordFields(const Station& st, int32_t first, int32_t last);

} // namespace varnek
