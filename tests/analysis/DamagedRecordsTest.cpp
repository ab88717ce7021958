// Leaving damaged records out of a range read into a selection: the others keep their order, and the
// lines name the records by their number in the FIFO, also past the wrap.

#include "analysis/DamagedRecords.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(DamagedRecords, AreDroppedInOrderAndNamedByTheirRecordNumber) {
    const RecordRange wrapped = wrappedRange(9, 2, 10); // records 9, 10, 1, 2
    std::vector<HistoryIndex> indexes(4);
    std::vector<GaugeValues> gauges(4);
    for (std::size_t i = 0; i < 4; ++i) {
        indexes[i].TimeStamp = 46000.0 + static_cast<double>(i);
        gauges[i].at(1, 1) = static_cast<float>(i);
    }
    indexes[1].Speed[0] = -1e30f;       // record 10
    gauges[2].at(5, 7) = std::nanf(""); // record 1
    EXPECT_EQ(dropDamagedRecords(wrapped, indexes, gauges),
              (std::vector<std::string>{"Damaged history record 10 (speed -1e+30 of tach 1)",
                                        "Damaged history record 1 (gauge value nan of channel 5, bin 7)"}));
    ASSERT_EQ(indexes.size(), 2u);
    ASSERT_EQ(gauges.size(), 2u);
    EXPECT_EQ(gauges[0].at(1, 1), 0.0f);
    EXPECT_EQ(gauges[1].at(1, 1), 3.0f);
    EXPECT_DOUBLE_EQ(indexes[1].TimeStamp, 46003.0);
    EXPECT_TRUE(dropDamagedRecords(wrapped, indexes, gauges).empty());
}

} // namespace
} // namespace varnek
