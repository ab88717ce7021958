/*
 * Checks how the four alarm limits of a gauge cell turn into pointers, and how moving a pointer
 * turns back into a stored limit. The fixture fills the limit table of an opened template station;
 * the tests then compare what the pointer functions return, what the table in memory holds and
 * what a fresh read of the limits file gives. A move that is refused or fails must leave the table
 * as it was.
 */
#include "monitor/LimitPointers.h"

#include "MonitorTestSupport.h"
#include "acquisition/EngineHooks.h"
#include "monitor/AlarmEvents.h"
#include "storage/LimitsFile.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace varnek {
namespace {

class LimitPointersTest : public ::testing::Test {
protected:
    LimitPointersTest() {
        st.gLimitCheckOn = true;
        st.gConfig.chan.ChannelType[8] = "K";
        for (int level = 1; level <= kLevels; ++level) {
            // Channel 2, bin 5, tach 3: HI-HI 40, HI 30, LO 0 (unused), LO-LO 10.
            st.limits.table.limit(2, 5, level, 3) = level == Lo ? 0.0f : 50.0f - 10.0f * level;
            // The two tach bins differ by a factor of 1000, so a pointer value tells which bin it
            // came from: HI (level 2) is 2000 for speed and 2 for DC.
            st.limits.table.limit(8, 1, level, 1) = 1000.0f * level; // tach speed
            st.limits.table.limit(8, 2, level, 1) = 1.0f * level;    // tach DC level
        }
    }

    float storedLimit(int c, int b, int level, int t) const {
        // Reads the file again instead of looking at the station, so a limit changed in memory
        // alone does not pass.
        const LimitsLoad load = readLimits(projectFile(st.gProjectBase, 4));
        EXPECT_TRUE(load.problem.empty()) << load.problem;
        return load.limits.table.limit(c, b, level, t);
    }

    test::TemplateStation station;
    Station& st = station.st;
};

TEST_F(LimitPointersTest, PointersShowTheSelectedCellsLimitsWhileLimitCheckingIsOn) {
    EXPECT_EQ(limitPointersOf(st, 2, 5, 3),
              (GaugeLimitPointers{{{40, true}, {30, true}, {0, false}, {10, true}}}));
    st.gLimitCheckOn = false;
    EXPECT_EQ(limitPointersOf(st, 2, 5, 3),
              (GaugeLimitPointers{{{40, false}, {30, false}, {0, false}, {10, false}}}));
}

TEST_F(LimitPointersTest, TachGaugeShowsItsSpeedLimitsUnlessTheDcBinIsSelected) {
    // Bin 2 is the one selection that keeps its own limits; every other one here, including 0 and
    // 11, falls back to bin 1.
    const struct {
        int selectedBin, bin;
    } cases[] = {{1, 1}, {2, 2}, {3, 1}, {4, 1}, {10, 1}, {0, 1}, {11, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(limitPointerBin(st, 8, c.selectedBin), c.bin) << c.selectedBin;
        EXPECT_EQ(limitPointersOf(st, 8, c.selectedBin, 1)[1].value, c.bin == 1 ? 2000.0f : 2.0f);
    }
    EXPECT_EQ(limitPointerBin(st, 2, 4), 4);
    EXPECT_EQ(limitPointerBin(st, 2, 0), 1) << "an unknown bin counts as bin 1";
    EXPECT_THROW(limitPointerBin(st, 9, 1), std::out_of_range);
}

TEST_F(LimitPointersTest, MovingAVisiblePointerStoresItsLimitAndKeepsTheLatches) {
    st.gAlarmLatch(2, 5, Hi, 3) = true;
    // Pointer numbers run two ahead of the levels: 3 is HI-HI, 4 HI, 5 LO and 6 LO-LO.
    EXPECT_TRUE(LimitPointerMoved(st, *station.project, 2, 4, 35.5f, 5, 3)); // pointer 4 = HI

    EXPECT_EQ(st.limits.table.limit(2, 5, Hi, 3), 35.5f);
    EXPECT_EQ(storedLimit(2, 5, Hi, 3), 35.5f);
    EXPECT_TRUE(st.gAlarmLatch(2, 5, Hi, 3));

    // Selected bin 7 resolves to bin 1 on the tach gauge, so the new limit must be found under bin
    // 1.
    EXPECT_TRUE(LimitPointerMoved(st, *station.project, 8, 6, 900.0f, 7, 1)); // tach gauge: speed limits
    EXPECT_EQ(storedLimit(8, 1, LoLo, 1), 900.0f);
}

TEST_F(LimitPointersTest, HiddenOrUnknownPointersChangeNothing) {
    // A copy of the whole table, so a write to a wrong cell is noticed too.
    const auto before = st.limits.table.Limit;
    EXPECT_FALSE(LimitPointerMoved(st, *station.project, 2, 5, 20.0f, 5, 3)) << "LO is unused: hidden";
    EXPECT_FALSE(LimitPointerMoved(st, *station.project, 2, 2, 20.0f, 5, 3)) << "peak-hold pointer";
    EXPECT_FALSE(LimitPointerMoved(st, *station.project, 2, 7, 20.0f, 5, 3));
    st.gLimitCheckOn = false;
    EXPECT_FALSE(LimitPointerMoved(st, *station.project, 2, 3, 20.0f, 5, 3)) << "limit checking off";
    EXPECT_EQ(st.limits.table.Limit, before);
}

TEST_F(LimitPointersTest, LimitStaysWhenTheLimitsFileCannotBeWritten) {
    const auto file = projectFile(st.gProjectBase, 4);
    const std::filesystem::path aside = file.string() + ".aside";
    std::filesystem::rename(file, aside);
    // On Linux a write to /dev/full fails with "no space left", which makes the save fail even
    // when the tests run as root.
    std::filesystem::create_symlink("/dev/full", file);
    EXPECT_THROW(LimitPointerMoved(st, *station.project, 2, 3, 45.0f, 5, 3), StorageError);
    std::filesystem::remove(file);
    std::filesystem::rename(aside, file);
    EXPECT_EQ(st.limits.table.limit(2, 5, HiHi, 3), 40.0f);
}

TEST_F(LimitPointersTest, PointerColoursFollowTheDisplayPreferences) {
    // Colours are indexed by level from 1, so pointer p from 3 to 6 takes AlarmColor[p - 2].
    st.displayPrefs.AlarmColor = {0, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF0000};
    const auto colours = gaugePointerColours(st);
    EXPECT_EQ(colours[1], kColourNoAlarm);
    EXPECT_EQ(colours[2], kColourButtonFace);
    EXPECT_EQ(colours[3], 0x0000FF);
    EXPECT_EQ(colours[4], 0x00FFFF);
    EXPECT_EQ(colours[5], 0xFFFF00);
    EXPECT_EQ(colours[6], 0xFF0000);
}

} // namespace
} // namespace varnek
