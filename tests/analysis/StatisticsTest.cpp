// ComputeStatistics over stored records and the report grid.

#include "analysis/Statistics.h"

#include "AnalysisTestProject.h"
#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "analysis/StatisticsGrid.h"
#include "analysis/SteppedOperation.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::AnalysisProject;
using test::TempDir;

// Stores records with chosen gauge values, computes the statistics of a range of them, and checks
// the figures and the report grid built from them. The helper over puts the range into the
// station's selection as index positions and runs the computation, which turns them into record
// numbers in place and fills the rest of the selection. Tests therefore read results both from the
// returned statistics and from the station. BuildStatisticsGrid comes last, since it needs
// finished statistics.
struct StatisticsTest : ::testing::Test {
    TempDir dir;
    AnalysisProject p{dir};
    Station& st = p.st;

    BinStatistics over(int32_t firstRecord, int32_t lastRecord) {
        // The computation changes the positions it is given, so both are set afresh on each call.
        st.gSelFirstPos = indexPosition(firstRecord);
        st.gSelLastPos = indexPosition(lastRecord);
        return computeStatistics(st, st.gSelFirstPos, st.gSelLastPos);
    }
};

TEST_F(StatisticsTest, ValuesOnTheEdgesOfTheRangeCountAndValuesOutsideDoNot) {
    // Channel 1: range 0..2; bin 2 (DC gap) -20..20 (full scale); bin 4 (phase) 0..360.
    const std::vector<std::array<float, 3>> records{
        {0.0f, -20.0f, 360.0f}, {2.0f, 20.0f, 0.0f}, {2.5f, -20.5f, 361.0f}, {-0.1f, 20.01f, -1.0f}};
    int second = 0;
    // The first two records lie exactly on the limits and the last two just outside them, so each
    // checked bin of channel 1 must count 2.
    for (const auto& r : records)
        p.append(++second, [&r](int c, int b) {
            if (c != 1)
                return 0.0f;
            return b == 2 ? r[1] : b == 4 ? r[2] : r[0];
        });
    const BinStatistics s = over(1, 4);
    EXPECT_EQ(s.count(1, 1), 2);
    EXPECT_EQ(s.minimum(1, 1), 0.0f);
    EXPECT_EQ(s.maximum(1, 1), 2.0f) << "values outside the range do not reach the maximum either";
    EXPECT_EQ(s.average(1, 1), 1.0f);
    // From the counted values 0 and 2: average 1, and sqrt((1 + 1) / (2 - 1)) = sqrt(2).
    EXPECT_FLOAT_EQ(s.deviation(1, 1), std::sqrt(2.0f));
    EXPECT_EQ(s.count(1, 2), 2);
    EXPECT_EQ(s.minimum(1, 2), -20.0f);
    EXPECT_EQ(s.maximum(1, 2), 20.0f);
    EXPECT_EQ(s.count(1, 4), 2);
    EXPECT_EQ(s.maximum(1, 4), 0.0f) << "360 and 0 degrees are the same phase";
    EXPECT_EQ(s.minimum(1, 4), 0.0f);
}

// Taken as signed angles, channel 1 holds 0.0003, -0.5, 1 and -1.5, which average -0.25. A plain
// average of the stored numbers would give 179.75, on the opposite side of the circle.
TEST_F(StatisticsTest, PhasesAreAveragedAsAngles) {
    // Channel 1 phases close to 0 on both sides; channel 2 phases well away from the wrap.
    const std::vector<std::array<float, 2>> phases{
        {0.0003f, 80.0f}, {359.5f, 100.0f}, {1.0f, 90.0f}, {358.5f, 90.0f}};
    int second = 0;
    for (const auto& r : phases)
        p.append(++second,
                 [&r](int c, int b) { return b == 4 && c <= 2 ? r[static_cast<std::size_t>(c - 1)] : 0.0f; });
    const BinStatistics s = over(1, 4);
    EXPECT_EQ(s.count(1, 4), 4);
    // The remainder makes 359.75 and -0.25 the same, so the test does not depend on which of them
    // is returned.
    EXPECT_NEAR(std::remainder(s.average(1, 4), 360.0), -0.25, 0.01) << "not 179.75";
    EXPECT_NEAR(s.deviation(1, 4), 1.04, 0.01);
    EXPECT_FLOAT_EQ(s.minimum(1, 4), 358.5f) << "the arc runs from 358.5 over 0 to 1";
    EXPECT_FLOAT_EQ(s.maximum(1, 4), 1.0f);
    EXPECT_NEAR(s.average(2, 4), 90.0, 0.001);
    EXPECT_FLOAT_EQ(s.minimum(2, 4), 80.0f);
    EXPECT_FLOAT_EQ(s.maximum(2, 4), 100.0f);
    // Well away from the wrap the result agrees with the ordinary formula: sqrt((100 + 100 + 0 +
    // 0) / 3) = 8.165.
    EXPECT_NEAR(s.deviation(2, 4), 8.17, 0.01);
}

TEST_F(StatisticsTest, OneValueHasNoDeviationAndNoValueShowsZeros) {
    p.append(1, [](int c, int b) { return c == 2 && b == 1 ? 7.5f : 50.0f; }); // 50 is outside 0..10
    p.append(2, [](int, int) { return 50.0f; });
    const BinStatistics s = over(1, 2);
    EXPECT_EQ(s.count(2, 1), 1);
    EXPECT_EQ(s.average(2, 1), 7.5f);
    // With one value the divisor, count minus one, would be 0, so the deviation is defined as 0.
    EXPECT_EQ(s.deviation(2, 1), 0.0f);
    EXPECT_EQ(s.count(2, 3), 0);
    EXPECT_EQ(s.minimum(2, 3), 0.0f);
    EXPECT_EQ(s.maximum(2, 3), 0.0f);

    const StatisticsGrid grid = BuildStatisticsGrid(st, s);
    // Each channel has ten rows below the heading row, so channel 2, bin 3 is row 13. Cells 4 to 7
    // are minimum, average, maximum and deviation.
    const auto& empty = grid.cells[static_cast<std::size_t>(StatisticsGrid::row(2, 3))];
    EXPECT_EQ(empty[4], "0.0000");
    EXPECT_EQ(empty[5], "") << "no average without a counted value";
    EXPECT_EQ(empty[6], "0.0000");
    EXPECT_EQ(empty[7], "0.0000");
}

TEST_F(StatisticsTest, AWrappedRangeCountsEachRecordOnceAndBecomesTheSelection) {
    p.appendNumbered(8); // slots 4, 5, 1, 2, 3 hold appends 4..8
    // The first record number is larger than the last, so the range runs 4, 5, then on to 1, 2, 3.
    // Channel 2 is checked because its range 0..10 takes in the values 4..8.
    const BinStatistics s = over(4, 3);
    EXPECT_EQ(st.gSelFirstPos, 4) << "the positions are turned into record numbers in place";
    EXPECT_EQ(st.gSelLastPos, 3);
    EXPECT_EQ(s.count(2, 1), 5);
    EXPECT_EQ(s.minimum(2, 1), 4.0f);
    EXPECT_EQ(s.maximum(2, 1), 8.0f);
    EXPECT_EQ(s.average(2, 1), 6.0f);
    // The squared distances from 6 are 4, 1, 0, 1 and 4, together 10, and 10 / 4 = 2.5.
    EXPECT_FLOAT_EQ(s.deviation(2, 1), std::sqrt(2.5f));
    EXPECT_EQ(st.gSelCount, 5);
    EXPECT_EQ(st.gSelIndex.front().TimeStamp, test::stampAt(4));
    EXPECT_EQ(st.gSelIndex.back().TimeStamp, test::stampAt(8));
}

TEST_F(StatisticsTest, ARecordWithImpossibleValuesIsLeftOutOfEveryCount) {
    // Record 2's speed cannot be right: its in-range gauge values must not count either, phase included.
    p.append(1, [](int, int b) { return b == 4 ? 10.0f : 1.0f; });
    p.append(
        2, [](int, int b) { return b == 4 ? 200.0f : 9.0f; }, -1e30f);
    p.append(3, [](int c, int b) { return b == 4 ? 20.0f : c == 1 && b == 5 ? std::nanf("") : 3.0f; });
    p.append(4, [](int, int b) { return b == 4 ? 30.0f : 5.0f; });
    st.gSelFirstPos = indexPosition(1);
    st.gSelLastPos = indexPosition(4);
    // The operation is run directly here because the test needs its list of skipped records as
    // well as the result.
    ComputeStatistics computation(st, st.gSelFirstPos, st.gSelLastPos);
    ProgressReport none;
    ASSERT_TRUE(runToEnd(computation, none));
    const BinStatistics& s = computation.result();
    // The count is what shows that record 3 was dropped: its value 3 and its phase 20 equal the
    // averages and would leave them unchanged. The maximum of 5 shows the same for record 2, which
    // holds 9.
    EXPECT_EQ(s.count(2, 1), 2);
    EXPECT_EQ(s.average(2, 1), 3.0f) << "records 1 and 4";
    EXPECT_EQ(s.maximum(2, 1), 5.0f);
    EXPECT_EQ(s.count(2, 4), 2);
    EXPECT_NEAR(s.average(2, 4), 20.0, 0.001);
    EXPECT_EQ(computation.skippedRecords(),
              (std::vector<std::string>{"Damaged history record 2 (speed -1e+30 of tach 1)",
                                        "Damaged history record 3 (gauge value nan of channel 1, bin 5)"}));
    EXPECT_EQ(st.gSelCount, 4) << "the selection keeps the range";
}

TEST_F(StatisticsTest, TheReferenceTachChoosesTheGaugeFile) {
    TempDir twoDir;
    AnalysisProject two(twoDir, {.secondTach = true});
    two.appendNumbered(3);
    // The reference tach is read from the station, so it has to be set before the computation. The
    // project has a station of its own, which is why over cannot be used here.
    two.st.gRefTach = 2;
    int32_t first = indexPosition(1), last = indexPosition(3);
    const BinStatistics s = computeStatistics(two.st, first, last);
    EXPECT_EQ(s.count(3, 1), 3) << "tach channel, range 0..5000";
    EXPECT_EQ(s.average(3, 1), 1002.0f);
}

TEST_F(StatisticsTest, RecordsOutsideTheFifoOrNeverWrittenAreErrors) {
    p.appendNumbered(3);
    int32_t first = indexPosition(1), last = indexPosition(6);
    EXPECT_THROW(computeStatistics(st, first, last), AnalysisError) << "record 6 of a 5-record FIFO";
    // Set again because the call above may already have changed it.
    first = indexPosition(1);
    last = indexPosition(5);
    EXPECT_THROW(computeStatistics(st, first, last), AnalysisError) << "records 4 and 5 were never written";
}

TEST_F(StatisticsTest, GridRowsShowUnitsBandsAndValues) {
    p.append(1, [](int, int) { return 0.5f; });
    p.append(2, [](int, int) { return 1.5f; });
    // A name made only of blanks counts as no name. The grid reads the names when it is built, so
    // changing them before that is enough.
    st.limits.table.bandName(1, 5, st.gRefTach) = "  ";
    st.gBinName[5] = "1/2 Order";
    const StatisticsGrid grid = BuildStatisticsGrid(st, over(1, 2));
    EXPECT_EQ(grid.cells[5][3], "1/2 Order") << "an unnamed band shows its bin's name";
    using Row = std::array<std::string, 8>;
    EXPECT_EQ(grid.cells[0],
              (Row{"Chnl", "Name", "Units", "Description", "Minimum", "Average", "Maximum", "Deviation"}));
    EXPECT_EQ(grid.cells[1], (Row{"1", "Pump NDE", "g's", "B1", "0.5000", "1.000", "1.500", "0.7071"}));
    EXPECT_EQ(grid.cells[2][2], "Volts");
    EXPECT_EQ(grid.cells[4][2], "Degrees");
    EXPECT_EQ(grid.cells[static_cast<std::size_t>(StatisticsGrid::row(2, 10))],
              (Row{"2", "Motor DE", "IPS", "B10", "0.5000", "1.000", "1.500", "0.7071"}));
    // Channel 5 is unused: only its number and name.
    EXPECT_EQ(grid.cells[static_cast<std::size_t>(StatisticsGrid::row(5, 1))],
              (Row{"5", st.gConfig.chan.ChannelName[5], "", "", "", "", "", ""}));
    // One heading row plus ten bins for each of eight channels, unused ones included: 1 + 8 * 10 =
    // 81.
    EXPECT_EQ(grid.cells.size(), 81u);
}

} // namespace
} // namespace varnek
