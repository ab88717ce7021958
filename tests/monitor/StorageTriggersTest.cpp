/*
 * Checks when a measured block is marked for storage: by the continuous run, by the elapsed-time
 * interval and by the snapshot button. Most tests set the configuration of a Station, call
 * DeriveTriggers, and then feed block times to applyTimeTriggers, which reports through gStoreNow,
 * the returned step and the last store time passed by reference. The caller has to set
 * gStoreAllowed before a block and clear gStoreNow after it, otherwise one block's answer leaks
 * into the next. The last test goes through TriggeredStorage instead and records the button
 * colours it sends out.
 */
#include "monitor/StorageTriggers.h"

#include "MonitorTestSupport.h"
#include "acquisition/EngineHooks.h"
#include "model/ConfigDerivation.h"
#include "monitor/TriggeredStorage.h"

#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

/// A station whose configuration has no time trigger and whose speed range allows storage.
Station stationWithoutTimeTrigger() {
    // The acquisition fields have to be in place before DeriveTriggers, which works from them.
    // With the unit set to none the interval trigger stays silent, so whatever gets stored comes
    // from the continuous run.
    Station st;
    st.gConfig.acq.BlockSize = 2048;
    st.gConfig.acq.AnalysisFreq = 2000.0;
    st.gConfig.acq.ContStoreSeconds = 10;
    st.gConfig.acq.DeltaTimeUnits = kDeltaTimeUnitsNone;
    DeriveTriggers(st);
    return st;
}

/// Runs blocks one second apart with storage allowed, clearing the flags as the engine's storage step
/// does; returns for each block whether it asked to be stored.
std::vector<bool> runBlocks(Station& st, int blocks, float& lastStoreTimer, float firstTime = 36000.0f) {
    // The answer is recorded before the flag is cleared. lastStoreTimer moves to the block's time
    // when it is stored, because applyTimeTriggers leaves that update to its caller.
    std::vector<bool> stored;
    for (int i = 0; i < blocks; ++i) {
        const float blockTime = firstTime + static_cast<float>(i);
        st.gStoreAllowed = true;
        applyTimeTriggers(st, blockTime, lastStoreTimer);
        stored.push_back(st.gStoreNow);
        if (st.gStoreNow)
            lastStoreTimer = blockTime;
        st.gStoreNow = false;
        st.gStoreAllowed = false;
    }
    return stored;
}

int countOf(const std::vector<bool>& flags) {
    int n = 0;
    for (bool f : flags)
        n += f ? 1 : 0;
    return n;
}

// The period is counted in blocks and fits seconds * AnalysisFreq * 2.56 / BlockSize: 10 * 2000 *
// 2.56 / 2048 = 25, and 10 * 1000 * 2.56 / 4096 = 6.25. The run stores the integer part plus one,
// so 26 and 7 blocks, and a zero period still gives 1.
TEST(ContinuousStorage, StoresTheIntegerPartOfItsPeriodPlusOneBlocksThenStops) {
    const struct {
        int32_t blockSize;
        double analysisFreq;
        int32_t seconds;
        double period;
        int blocks;
    } cases[] = {
        {2048, 2000.0, 10, 25.0, 26}, // a whole period
        {4096, 1000.0, 10, 6.25, 7},  // a fraction of a block more
        {2048, 2000.0, 0, 0.0, 1},    // no period still stores the block it was started in
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        Station st = stationWithoutTimeTrigger();
        st.gConfig.acq.BlockSize = c.blockSize;
        st.gConfig.acq.AnalysisFreq = c.analysisFreq;
        st.gConfig.acq.ContStoreSeconds = c.seconds;
        EXPECT_DOUBLE_EQ(continuousStorePeriod(st.gConfig.acq), c.period);

        EXPECT_EQ(ToggleContinuousStore(st), kColourStoreGreen);
        float lastStore = 36000.0f;
        // Ten blocks more than expected are run, so a run that fails to stop shows up in the
        // count. The two index checks below pin the end: the last expected block is stored and the
        // next one is not.
        const std::vector<bool> stored = runBlocks(st, c.blocks + 10, lastStore);
        EXPECT_EQ(countOf(stored), c.blocks);
        EXPECT_TRUE(stored[static_cast<std::size_t>(c.blocks - 1)]);
        EXPECT_FALSE(stored[static_cast<std::size_t>(c.blocks)]);
        EXPECT_FALSE(st.gContStoreOn);
    }
}

TEST(ContinuousStorage, BlocksOutsideTheSpeedRangeAreNotCounted) {
    Station st = stationWithoutTimeTrigger();
    ToggleContinuousStore(st);
    float lastStore = 0.0f;
    // The run stays on and reports Running, but a block that may not be stored uses up none of the
    // period.
    st.gStoreAllowed = false;
    EXPECT_EQ(applyTimeTriggers(st, 10.0f, lastStore), ContinuousStoreStep::Running);
    EXPECT_FALSE(st.gStoreNow);
    EXPECT_EQ(st.gContStoreCount, 0);
}

TEST(ContinuousStorage, ToggleAndStop) {
    Station st = stationWithoutTimeTrigger();
    // A count left over from an earlier run; without the reset the new run would end 12 blocks
    // early.
    st.gContStoreCount = 12;
    EXPECT_EQ(ToggleContinuousStore(st), kColourStoreGreen);
    EXPECT_TRUE(st.gContStoreOn);
    EXPECT_EQ(st.gContStoreCount, 0) << "a new run counts from the start";
    EXPECT_EQ(ToggleContinuousStore(st), kColourStoreWhite);
    EXPECT_FALSE(st.gContStoreOn);
    // Switched on again so that StopContinuousStore is tested on a run in progress and not on one
    // already off.
    ToggleContinuousStore(st);
    EXPECT_EQ(StopContinuousStore(st), kColourStoreWhite);
    EXPECT_FALSE(st.gContStoreOn);
}

// The interval is DeltaTime times its unit (0 seconds, 1 minutes, 2 hours, 3 days) and must be
// exceeded, not just reached: 600 s is not enough for 10 min, 600.5 s is. Block times are seconds
// of the day, so a block earlier than the last store means midnight has passed and the last store
// moves back by 86400. From 86395 it becomes -5, and a block at 5 is then 10 s later: over 8, not
// over 12.
TEST(DeltaTimeTrigger, StoresOnlyOnceMoreThanTheIntervalHasPassed) {
    const struct {
        const char* name;
        float deltaTime;
        int16_t units;
        bool storeAllowed;
        float lastStore;
        float blockTime;
        bool stores;
        // Differs from lastStore in the midnight rows alone; a block that asks to be stored leaves
        // the time as it was.
        float lastStoreAfter;
    } cases[] = {
        {"10 min, exactly 600 s", 10, 1, true, 36000, 36600, false, 36000},
        {"10 min, 600.5 s", 10, 1, true, 36000, 36600.5f, true, 36000},
        {"30 s in seconds", 30, 0, true, 100, 131, true, 100},
        {"2 h", 2, 2, true, 0, 7200, false, 0},
        {"1 day", 1, 3, true, 0, 86399, false, 0},
        {"unit none", 1, kDeltaTimeUnitsNone, true, 0, 50000, false, 0},
        {"speed range forbids storage", 30, 0, false, 100, 200, false, 100},
        {"store before midnight, block after it", 8, 0, true, 86395, 5, true, -5},
        {"same, interval not yet over", 12, 0, true, 86395, 5, false, -5},
        {"midnight rule applies outside the speed range too", 12, 0, false, 86395, 5, false, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Station st;
        st.gConfig.acq.DeltaTime = c.deltaTime;
        st.gConfig.acq.DeltaTimeUnits = c.units;
        DeriveTriggers(st);
        st.gStoreAllowed = c.storeAllowed;
        float lastStore = c.lastStore;
        EXPECT_EQ(applyTimeTriggers(st, c.blockTime, lastStore), ContinuousStoreStep::Off);
        EXPECT_EQ(st.gStoreNow, c.stores);
        EXPECT_EQ(lastStore, c.lastStoreAfter);
    }
}

// The request is kept in its own flag and gStoreNow stays false, so pressing the button does not
// mark a block by itself.
TEST(Snapshot, RequestsAStoreAndLightsTheButton) {
    Station st;
    EXPECT_EQ(SnapshotStore(st), kColourStoreGreen);
    EXPECT_TRUE(st.gSnapshotRequest);
    EXPECT_FALSE(st.gStoreNow);
}

TEST(TriggeredStorageButton, BlinksWhileContinuousStorageRunsAndTurnsWhiteAtItsEnd) {
    test::TemplateStation station;
    Station& st = station.st;
    st.gConfig.acq.ContStoreSeconds = 1; // period 2.5 blocks: three blocks
    st.gConfig.acq.DeltaTimeUnits = kDeltaTimeUnitsNone;
    TriggeredStorage storage(st, station.project->history());
    std::vector<int32_t> colours;
    // The sink gets each colour as it is sent, so the vector shows the order of changes and also
    // repeats of the same colour.
    storage.setSaveAllColourSink([&](int32_t colour) { colours.push_back(colour); });

    storage.toggleContinuousStore();
    float lastStore = 0.0f;
    for (int block = 1; block <= 5; ++block) {
        st.gStoreAllowed = true;
        storage.applyTimeTriggers(static_cast<float>(block), lastStore);
        st.gStoreNow = false;
    }
    // Green comes from the toggle, then blocks 1 to 3 give white, green and white. Blocks 4 and 5
    // add nothing because the run has ended.
    EXPECT_EQ(colours, (std::vector<int32_t>{kColourStoreGreen, kColourStoreWhite, kColourStoreGreen,
                                             kColourStoreWhite}));
    EXPECT_EQ(storage.saveAllColour(), kColourStoreWhite);

    colours.clear();
    storage.toggleContinuousStore();
    st.gStoreAllowed = true;
    storage.applyTimeTriggers(10.0f, lastStore);
    storage.stopContinuousStore();
    // The block has already blinked the button to white, and stopping sends white once more.
    EXPECT_EQ(colours, (std::vector<int32_t>{kColourStoreGreen, kColourStoreWhite, kColourStoreWhite}));
}

} // namespace
} // namespace varnek
