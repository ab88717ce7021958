/*
 * Converts between record numbers, byte positions in the index file and positions counted from the
 * oldest record, using the station's FIFO pointer and wrap flag.
 */
#include "analysis/HistoryPositions.h"

#include "model/HistoryIndex.h"

namespace varnek {

namespace {
constexpr int64_t kLargestPosition = 2100000000;
constexpr int64_t kSlot = static_cast<int64_t>(HistoryIndex::kSlotSize);
} // namespace

int32_t indexPosition(int64_t record) {
    // The 64-bit slot size keeps the product from overflowing before the limit is tested. Record 3
    // gives 2 x 156 + 1 = 313.
    const int64_t position = (record - 1) * kSlot + 1;
    if (position > kLargestPosition || position < 1)
        return 1;
    return static_cast<int32_t>(position);
}

int32_t recordOfIndexPosition(int32_t position) {
    // The division drops the remainder, so any byte of a slot names its record: 157 to 312 all
    // give 2.
    return static_cast<int32_t>((int64_t{position} - 1) / kSlot + 1);
}

int32_t historyRecordCount(const Station& st) {
    return st.gFifoWrapped ? st.gConfig.acq.FifoRecords : st.header.FifoPointer;
}

int32_t recordAtPosition(const Station& st, int64_t position) {
    if (!st.gFifoWrapped)
        return static_cast<int32_t>(position);
    // With 10 records and the pointer at 4, position 1 is record 5 and position 7 is 11 - 10 =
    // record 1. The position itself is not checked here.
    int64_t record = position + st.header.FifoPointer;
    if (record > st.gConfig.acq.FifoRecords)
        record -= st.gConfig.acq.FifoRecords;
    return static_cast<int32_t>(record);
}

} // namespace varnek
