// The monitor layer on a running station: the acquisition engine on the simulated front end (fast
// pacing), with limit checking, alarm events and the storage triggers wired in as the station wires them.

#include "MonitorTestSupport.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/FrontEndFactory.h"
#include "acquisition/ProcessingStage.h"
#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "monitor/BlockMonitor.h"
#include "monitor/StorageTriggers.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {
namespace {

constexpr int kBlockMs = 400; // 2048 samples at 2.56 x 2000 Hz

/// What the station looked like after each block's storage step.
struct BlockSeen {
    HistoryIndex index;
    float overall1 = 0.0f; // channel 1, bin 1, gauge set 1
    int32_t fifoPointer = 0;
    int32_t alarmCount = 0;
};

/// The template project's station with an engine on the simulated machine described by `simulatorIni`.
class MonitoredStation {
public:
    explicit MonitoredStation(const std::string& simulatorIni) {
        Station& st = station.st;
        // Limits, overall change and delta time are switched off here, so a test starts without
        // these reasons to store a block and turns on what it wants to see.
        st.limits.table.Limit.fill(0.0f);
        for (int c = 1; c <= kChannels; ++c)
            st.gConfig.chan.OverallChangeOn[c] = false;
        st.gConfig.acq.DeltaTimeUnits = kDeltaTimeUnitsNone;
        DeriveTriggers(st);

        const SettingsLoad load = parseSimulatorSettings(simulatorIni);
        if (!load.ok())
            throw std::runtime_error(load.errors.front());
        // The callback returns the configuration as it stands at the time of the call, not as it
        // was when the front end was created.
        frontEnd = createFrontEnd(
            load.settings, clock, [&st] { return st.gConfig; }, true);
        processor = std::make_unique<BlockProcessor>(st);
        stage = std::make_unique<BlockProcessorStage>(*processor);
        monitor = std::make_unique<BlockMonitor>(st, *station.project, &outputs);
        monitor->attach(*processor);
        engine = std::make_unique<AcquisitionEngine>(
            EngineServices{st, *frontEnd.driver, *stage, clock, station.messages, hooks, monitor->storage()});
        // Connected without a context object, the lambda runs directly inside the signal's
        // emission, so onBlock() reads the station before the engine goes on.
        QObject::connect(engine.get(), &AcquisitionEngine::blockCompleted, [this] { onBlock(); });
        QObject::connect(engine.get(), &AcquisitionEngine::runEnded, [this] { ended = true; });
    }

    /// Switches acquisition on as the main window does and runs until `blocks` blocks are through.
    bool run(int blocks, const std::function<void()>& afterSwitchOn = {}) {
        // Neither `seen` nor `ended` is reset here, so one MonitoredStation serves one run.
        Station& st = station.st;
        stopAfter = static_cast<std::size_t>(blocks);
        st.gAcqOn = true;
        ClearAlarmLatches(st);
        monitor->triggers().stopContinuousStore();
        // Runs after the latches are cleared and continuous storage is stopped; a toggle made in
        // this callback would otherwise be undone before the first block.
        if (afterSwitchOn)
            afterSwitchOn();
        if (!engine->wwStart())
            return false;
        QEventLoop loop;
        QTimer poll;
        // The `ended` flag is polled because a quit() sent before exec() has no effect: a run that
        // ended that early would leave the loop waiting for the timeout.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (ended)
                loop.quit();
        });
        poll.start(5);
        // Gives up after 60 seconds; `ended` is then still false and run() reports failure instead
        // of hanging.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        // The exact count also catches a block that arrives after acquisition was switched off.
        return ended && seen.size() == stopAfter;
    }

    // Members are destroyed in reverse order, so the engine goes first and the station last. Keep
    // each object below the ones it refers to.
    test::TemplateStation station;
    ManualClock clock{toDateTime({2024, 3, 5, 10, 0, 0, 0})};
    test::RecordingOutputs outputs;
    EngineHooks hooks;
    FrontEnd frontEnd;
    std::unique_ptr<BlockProcessor> processor;
    std::unique_ptr<BlockProcessorStage> stage;
    std::unique_ptr<BlockMonitor> monitor;
    std::unique_ptr<AcquisitionEngine> engine;

    std::vector<BlockSeen> seen;
    std::function<void(std::size_t blocksDone)> onBlockDone;
    std::size_t stopAfter = 0;
    bool ended = false;

private:
    void onBlock() {
        Station& st = station.st;
        // Recorded before the hook runs, so onBlockDone can use seen.back() for the block just
        // finished.
        seen.push_back({st.CurrentIndex, engine->live().gauges[0].value.at(1, 1), st.header.FifoPointer,
                        st.header.AlarmCount});
        // Time moves by one block length per block, which makes time stamps depend on the block
        // count and not on how fast the test runs.
        clock.advanceMs(kBlockMs);
        if (onBlockDone)
            onBlockDone(seen.size());
        // Checked after the hook, so what the hook changes on block n is first seen by block n +
        // 1, provided the run goes on.
        if (seen.size() >= stopAfter)
            st.gAcqOn = false;
    }
};

class MonitorRun : public ::testing::Test {
protected:
    // The timers and the event loop in run() need a Qt application object, which must exist before
    // the first test starts.
    static void SetUpTestSuite() { test::ensureApplication(); }
};

// Lists the 1-based numbers of the blocks during which the history pointer moved. Pointers 1, 1, 2
// give blocks 1 and 3. The comparison starts from 0, so the history has to be empty before the
// run.
std::vector<int> storedBlocks(const std::vector<BlockSeen>& seen) {
    std::vector<int> out;
    int32_t pointer = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].fifoPointer != pointer)
            out.push_back(static_cast<int>(i + 1));
        pointer = seen[i].fifoPointer;
    }
    return out;
}

TEST_F(MonitorRun, RunUpStoresOnSpeedChangesAndAnAlarmLogsAndStoresItsBlock) {
    MonitoredStation ms("[machine]\n"
                        "profile = runup\n"
                        "min_rpm = 300\n"
                        "max_rpm = 3600\n"
                        "speed_rpm = 3600\n"
                        "runup_seconds = 8\n"
                        "harmonics = none\n"
                        "bearing_level = 0\n"
                        "noise = 0.002\n");
    Station& st = ms.station.st;
    st.gConfig.acq.DeltaSpeed = 500.0f;
    st.gConfig.acq.DeltaSpeedUnits = 0;
    // The constructor already derived the triggers from the earlier settings, so they must be
    // derived again after the change.
    DeriveTriggers(st);
    st.limits.table.limit(1, 1, Hi, 1) = 0.2f; // the 1x grows with the square of the speed
    st.gLimitCheckOn = true;
    st.gRelaysOn = true;
    // 300 to 3600 RPM in 8 s is 20 blocks of 400 ms, about 165 RPM a block on average. Thirty
    // blocks therefore leave some at constant speed, where no further store is expected.
    ASSERT_TRUE(ms.run(30));

    // Exactly one crossing, at the first block whose overall is above HI.
    ASSERT_EQ(st.header.AlarmCount, 1);
    std::size_t alarmBlock = 0;
    // alarmBlock is a 0-based index into `seen`. It must be at least 1, because the checks below
    // also look at the block before it.
    while (alarmBlock < ms.seen.size() && ms.seen[alarmBlock].overall1 <= 0.2f)
        ++alarmBlock;
    ASSERT_GT(alarmBlock, 0u) << "the run must start below the limit";
    ASSERT_LT(alarmBlock, ms.seen.size());
    EXPECT_EQ(ms.seen[alarmBlock].alarmCount, 1);
    EXPECT_EQ(ms.seen[alarmBlock - 1].alarmCount, 0);

    const BlockSeen& block = ms.seen[alarmBlock];
    const AlarmRecord alarm = ms.station.project->alarmLog().ReadAlarm(1);
    EXPECT_EQ(alarm.TimeStamp, block.index.TimeStamp);
    EXPECT_EQ(alarm.Milliseconds, block.index.Milliseconds);
    EXPECT_EQ(alarm.Channel, 1);
    EXPECT_EQ(alarm.Bin, 1);
    EXPECT_EQ(alarm.Tach, 1);
    EXPECT_EQ(alarm.Level, Hi);
    EXPECT_EQ(alarm.Value, block.overall1);
    // The overall may stay above HI for many blocks, yet the relay outputs must be told once.
    EXPECT_EQ(ms.outputs.raised, (std::vector<std::pair<int, int>>{{1, Hi}}));

    // The alarm's block is the record after the one the entry names.
    EXPECT_EQ(alarm.FifoRecord, ms.seen[alarmBlock - 1].fifoPointer);
    EXPECT_EQ(block.fifoPointer, alarm.FifoRecord + 1);
    HistoryFifo& history = ms.station.project->history();
    const HistoryIndex record = history.ReadIndex(alarm.FifoRecord + 1);
    EXPECT_EQ(record.TimeStamp, alarm.TimeStamp);
    EXPECT_EQ(record.BlockNumber, block.index.BlockNumber);
    EXPECT_EQ(history.ReadGaugeValues(alarm.FifoRecord + 1, 1).at(1, 1), alarm.Value);
    EXPECT_EQ(ms.station.project->alarmLog().AlarmEventRecord(1, history), alarm.FifoRecord + 1);

    // Every other store is a speed change of more than DeltaSpeed against the last stored record.
    float lastStoredSpeed = 0.0f; // nothing stored since the program started
    // Replays the storage rule on the recorded speeds to get the expected blocks, independently of
    // the trigger code.
    std::vector<int> expected;
    int speedStores = 0;
    for (std::size_t i = 0; i < ms.seen.size(); ++i) {
        const float speed = ms.seen[i].index.Speed[0];
        const bool speedChange = std::abs(speed - lastStoredSpeed) > 500.0f;
        if (speedChange || i == alarmBlock) {
            expected.push_back(static_cast<int>(i + 1));
            // A store caused by the alarm moves the reference speed as well, so the next speed
            // change is measured from there.
            lastStoredSpeed = speed;
            speedStores += speedChange ? 1 : 0;
        }
    }
    EXPECT_EQ(storedBlocks(ms.seen), expected);
    EXPECT_GE(speedStores, 4) << "a run-up from 300 to 3600 RPM passes DeltaSpeed several times";
    EXPECT_LT(expected.back(), 24) << "once the speed holds, nothing more is stored";
    EXPECT_GT(ms.seen.back().index.Speed[0], 3500.0f);
}

TEST_F(MonitorRun, ContinuousStorageStoresItsPeriodAndASnapshotStoresTheNextBlock) {
    MonitoredStation ms("[machine]\nspeed_rpm = 1800\n");
    Station& st = ms.station.st;
    st.gConfig.acq.DeltaSpeedUnits = 3; // none
    st.gConfig.acq.ContStoreSeconds = 10;
    DeriveTriggers(st);
    // 10 s at 0.4 s a block makes 25 blocks; the block numbers and the colour count below rest on
    // this.
    ASSERT_EQ(continuousStorePeriod(st.gConfig.acq), 25.0);
    std::vector<int32_t> colours;
    // The sink must be in place before run(), since the first colour arrives when storage is
    // toggled on, before any block.
    ms.monitor->triggers().setSaveAllColourSink([&](int32_t colour) { colours.push_back(colour); });
    ms.onBlockDone = [&](std::size_t done) {
        if (done == 30)
            SnapshotStore(st);
    };

    ASSERT_TRUE(ms.run(35, [&] { ms.monitor->triggers().toggleContinuousStore(); }));

    std::vector<int> expected;
    // The starting block is stored and then the 25 blocks of the period, hence 26. The snapshot
    // requested after block 30 adds block 31.
    for (int b = 1; b <= 26; ++b)
        expected.push_back(b);
    expected.push_back(31);
    EXPECT_EQ(storedBlocks(ms.seen), expected);
    EXPECT_FALSE(st.gContStoreOn);
    EXPECT_FALSE(st.gSnapshotRequest);
    // White when switched on, green when started, blinking for 25 blocks, white at the end.
    ASSERT_EQ(colours.size(), 28u);
    // One colour for switching on, one for the start, 25 for the blinking and one for the end make
    // 28.
    EXPECT_EQ(colours[0], kColourStoreWhite);
    EXPECT_EQ(colours[1], kColourStoreGreen);
    EXPECT_EQ(colours[2], kColourStoreWhite);
    EXPECT_EQ(colours[3], kColourStoreGreen);
    EXPECT_EQ(colours.back(), kColourStoreWhite);
}

TEST_F(MonitorRun, SpeedRangeGatesDataStorageAndAlarmLoggingSeparately) {
    // Mode 1 applies the speed range to data storage, 2 to alarm logging and 3 to both. With a
    // range of 1000 to 3000 RPM, 500 lies below it and 2000 inside.
    const struct {
        const char* name;
        int16_t mode;
        int speed;
        std::vector<int> stored;
        int alarms;
    } cases[] = {
        {"not applied", 0, 500, {1, 2, 3, 4, 5, 6}, 1},
        // Only the speed change (first block) and the alarm store.
        {"data only, speed below the range", 1, 500, {1, 4}, 1},
        {"alarms only, speed below the range", 2, 500, {1, 2, 3, 4, 5, 6}, 0},
        {"data and alarms, speed below the range", 3, 500, {1}, 0},
        {"data and alarms, speed inside the range", 3, 2000, {1, 2, 3, 4, 5, 6}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonitoredStation ms("[machine]\nspeed_rpm = " + std::to_string(c.speed) + "\n");
        Station& st = ms.station.st;
        st.gConfig.acq.RpmRangeApplies = c.mode;
        st.gConfig.acq.SpeedRangeLow = 1000.0f;
        st.gConfig.acq.SpeedRangeHigh = 3000.0f;
        // The first block is a speed change against the starting reference of 0 (500 > 100), and
        // it is stored even below the range. The speed then holds, so this trigger does not fire
        // again.
        st.gConfig.acq.DeltaSpeed = 100.0f;
        st.gConfig.acq.DeltaSpeedUnits = 0;
        st.gConfig.acq.DeltaTime = 0.0f; // every block, where storage is allowed
        st.gConfig.acq.DeltaTimeUnits = 0;
        for (int ch = 1; ch <= kChannels; ++ch) {
            // Overall change on all channels but the last, delta time and continuous storage are
            // all set to store readily, so in the gated cases it is the speed range that holds
            // them back.
            st.gConfig.chan.OverallChangeOn[ch] = ch != kChannels;
            st.gConfig.chan.OverallChangePct[ch] = 0.0f;
        }
        DeriveTriggers(st);
        st.gLimitCheckOn = true;
        // The operator lowers a limit under the present value after the third block.
        ms.onBlockDone = [&](std::size_t done) {
            // Half of block 3's overall puts the limit well under the signal, so block 4, which is
            // seen[3], is the first to cross it.
            if (done == 3)
                st.limits.table.limit(1, 1, Hi, 1) = ms.seen.back().overall1 / 2.0f;
        };
        ASSERT_TRUE(ms.run(6, [&] { ms.monitor->triggers().toggleContinuousStore(); }));
        EXPECT_EQ(storedBlocks(ms.seen), c.stored);
        EXPECT_EQ(st.header.AlarmCount, c.alarms);
        if (c.alarms == 1) {
            EXPECT_EQ(ms.station.project->alarmLog().ReadAlarm(1).TimeStamp, ms.seen[3].index.TimeStamp);
        }
        EXPECT_TRUE(st.gAlarmLatch(1, 1, Hi, 1)) << "the crossing is latched either way";
    }
}

} // namespace
} // namespace varnek
