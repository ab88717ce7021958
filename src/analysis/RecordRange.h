#pragma once
// A range of history records in time order: one run of record numbers, or two when the range wraps
// past the end of the FIFO (first..FifoRecords, then 1..last).

#include <cstdint>

namespace varnek {

/// Record numbers first..last; empty when last < first.
struct RecordRun {
    int32_t first = 0;
    int32_t last = -1;

    int64_t count() const { return last >= first ? int64_t{last} - first + 1 : 0; }
    friend bool operator==(const RecordRun&, const RecordRun&) = default;
};

struct RecordRange {
    RecordRun run1;
    RecordRun run2; // empty unless the range wraps

    int64_t count() const { return run1.count() + run2.count(); }
    /// Record number of the k-th record of the range (k = 1 .. count()).
    int32_t record(int64_t k) const {
        return k <= run1.count() ? static_cast<int32_t>(run1.first + k - 1)
                                 : static_cast<int32_t>(run2.first + (k - run1.count()) - 1);
    }
    friend bool operator==(const RecordRange&, const RecordRange&) = default;
};

/// The range from record `first` to record `last` of a FIFO of `fifoRecords` slots: first..last, or,
/// when first > last, first..fifoRecords followed by 1..last.
inline RecordRange wrappedRange(int32_t first, int32_t last, int32_t fifoRecords) {
    if (first <= last)
        return {{first, last}, {}};
    return {{first, fifoRecords}, {1, last}};
}

} // namespace varnek
