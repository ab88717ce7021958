// Record positions counted from the oldest record, the export range with its wrap, and the record
// fields that show a range chosen by record numbers.

#include "analysis/ExportRange.h"

#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "analysis/HistorySelection.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

Station fifo(int32_t pointer, int32_t records, bool wrapped) {
    Station st;
    st.header.FifoPointer = pointer;
    st.gConfig.acq.FifoRecords = records;
    st.gFifoWrapped = wrapped;
    return st;
}

TEST(HistoryPositions, IndexPositionsRoundTripForEveryReachableRecord) {
    EXPECT_EQ(indexPosition(1), 1);
    EXPECT_EQ(indexPosition(2), 157);
    EXPECT_EQ(recordOfIndexPosition(157), 2);
    // Well beyond what single precision holds exactly (2^24): still exact.
    for (int64_t n : {107546, 107547, 122070, 13461538}) {
        EXPECT_EQ(indexPosition(n), (n - 1) * 156 + 1);
        EXPECT_EQ(recordOfIndexPosition(indexPosition(n)), n);
    }
    EXPECT_EQ(indexPosition(13461540), 1) << "positions above 2,100,000,000 become 1";
}

TEST(HistoryPositions, SlidersAndRecordFieldsCountFromTheOldestRecord) {
    const Station wrapped = fifo(30, 100, true);
    EXPECT_EQ(sliderMaximum(wrapped), 100);
    EXPECT_EQ(sliderRecord(wrapped, 1), 31) << "position 1 is the slot after the newest";
    EXPECT_EQ(sliderRecord(wrapped, 70), 100);
    EXPECT_EQ(sliderRecord(wrapped, 71), 1);
    EXPECT_EQ(sliderRecord(wrapped, 100), 30) << "the maximum is the newest record";

    const Station plain = fifo(30, 100, false);
    EXPECT_EQ(sliderMaximum(plain), 30);
    EXPECT_EQ(sliderRecord(plain, 7), 7);
}

TEST(HistoryPositions, OneRecordThatHasNotWrappedCountsAsNoData) {
    EXPECT_FALSE(historyHasData(fifo(0, 100, false)));
    EXPECT_FALSE(historyHasData(fifo(1, 100, false)));
    EXPECT_TRUE(historyHasData(fifo(2, 100, false)));
    EXPECT_TRUE(historyHasData(fifo(1, 100, true)));
}

TEST(ExportRange, RunsFollowTheWrapOfTheFifo) {
    struct Case {
        int32_t pointer;
        bool wrapped;
        int64_t from, to;
        RecordRange expected;
    };
    const std::vector<Case> cases{
        {40, false, 1, 40, {{1, 40}, {}}},        {40, false, 5, 9, {{5, 9}, {}}},
        {30, true, 1, 100, {{31, 100}, {1, 30}}}, // whole wrapped history in two runs
        {30, true, 1, 70, {{31, 100}, {}}},       // ends at the end of the file
        {30, true, 71, 100, {{1, 30}, {}}},       // only the newer part
        {30, true, 60, 75, {{90, 100}, {1, 5}}},  // across the end of the file
        {100, true, 1, 100, {{1, 100}, {}}},      // newest in the last slot: no wrap in the range
    };
    for (const auto& c : cases) {
        const Station st = fifo(c.pointer, 100, c.wrapped);
        const RecordRange range = ExportRange(st, c.from, c.to);
        EXPECT_EQ(range, c.expected) << c.pointer << " " << c.from << ".." << c.to;
        EXPECT_EQ(range.count(), c.to - c.from + 1);
    }
}

TEST(ExportRange, PositionsOutsideTheHistoryAreRefused) {
    const Station st = fifo(40, 100, false);
    for (auto [from, to] : std::vector<std::pair<int64_t, int64_t>>{{0, 5}, {1, 41}, {9, 8}, {-3, 2}})
        EXPECT_THROW(ExportRange(st, from, to), AnalysisError) << from << ".." << to;
    EXPECT_THROW(ExportRange(fifo(0, 100, false), 1, 1), AnalysisError);
    EXPECT_THROW(ExportRange(fifo(120, 100, true), 1, 2), AnalysisError) << "pointer beyond the FIFO";
}

TEST(ExportRange, SaveTheReportShowsTheRangeAsRecordFields) {
    struct Case {
        int32_t pointer;
        bool wrapped;
        int32_t first, last;
        RecordFields expected;
    };
    const std::vector<Case> cases{
        {30, true, 90, 5, {60, 75}},  // range wraps: first - P, R - P + last
        {30, true, 40, 60, {10, 30}}, // in the older part: first - P, last - P
        {30, true, 3, 20, {73, 90}},  // in the newer part: R - P + first, R - P + last
        {30, false, 3, 20, {3, 20}},  // not wrapped: the record numbers themselves
    };
    for (const auto& c : cases) {
        const Station st = fifo(c.pointer, 100, c.wrapped);
        EXPECT_EQ(reportRecordFields(st, c.first, c.last), c.expected) << c.first << ".." << c.last;
        // And back: the fields name the same records.
        const RecordRange range = ExportRange(st, c.expected.from, c.expected.to);
        EXPECT_EQ(range.record(1), c.first);
        EXPECT_EQ(range.record(range.count()), c.last);
    }
}

} // namespace
} // namespace varnek
