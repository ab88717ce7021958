/*
 * Converts between record numbers in the circular history and positions counted from the oldest
 * record: ExportRange goes from positions to records, reportRecordFields from records back to
 * positions.
 */
#include "analysis/ExportRange.h"

#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"

#include <string>

namespace varnek {

RecordRange ExportRange(const Station& st, int64_t from, int64_t to) {
    const int32_t pointer = st.header.FifoPointer;
    const int32_t records = st.gConfig.acq.FifoRecords;
    if (pointer < 1)
        throw AnalysisError("The history holds no records.");
    if (pointer > records)
        throw AnalysisError("The history pointer (record " + std::to_string(pointer) + ") lies beyond the " +
                            std::to_string(records) +
                            " records of the configuration; the project header is damaged.");
    const int32_t count = historyRecordCount(st);
    // The check runs on the 64-bit values, so the narrowing casts below cannot lose digits.
    if (from < 1 || to > count || from > to)
        throw AnalysisError("Records " + std::to_string(from) + " to " + std::to_string(to) +
                            " are not a range of the history, which holds records 1 to " +
                            std::to_string(count) + ".");
    if (!st.gFifoWrapped)
        return {{static_cast<int32_t>(from), static_cast<int32_t>(to)}, {}};
    return wrappedRange(recordAtPosition(st, from), recordAtPosition(st, to), records);
}

RecordFields reportRecordFields(const Station& st, int32_t first, int32_t last) {
    const int32_t p = st.header.FifoPointer;
    const int32_t r = st.gConfig.acq.FifoRecords;
    // After a wrap the oldest record is p + 1. With r = 10 and p = 4, records 8 to 2 become
    // positions 8 - 4 = 4 and 10 - 4 + 2 = 8.
    if (first > last)
        return {first - p, r - p + last};
    if (first > p)
        return {first - p, last - p};
    // Records up to p come after the r - p older ones: with the same numbers, records 1 to 3
    // become positions 7 to 9.
    if (st.gFifoWrapped)
        return {r - p + first, r - p + last};
    return {first, last};
}

} // namespace varnek
