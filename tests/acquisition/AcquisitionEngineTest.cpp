/*
 * Runs AcquisitionEngine on a real Qt event loop against a scripted front end (in one case the
 * built-in simulator), a clock moved by hand, and recorders for processing, storage, messages and
 * window. The scripted status polls decide which block numbers the engine meets, and the tests
 * compare what the recorders kept. The station is shared by the engine and the recorders: a test
 * ends a run by clearing gAcqOn, which the engine notices at a later step. A block is stamped,
 * processed and offered to storage, and its request flags are clear by the time blockCompleted is
 * emitted.
 */
#include "acquisition/AcquisitionEngine.h"

#include "ScriptedDriver.h"
#include "acquisition/SimulatedTrevlin.h"
#include "model/DateTime.h"
#include "model/Format.h"
#include "support/EventLoop.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace varnek {
namespace {

using test::ScriptedDriver;

// Takes the place of the processing: it notes each call and computes nothing, so results reach
// LiveResults only when a test writes them in onBlock. CurrentIndex is copied during the call,
// which shows how the engine had stamped the block before processing began.
class RecordingStage final : public ProcessingStage {
public:
    struct Seen {
        int32_t block = 0; // the sample value the scripted driver wrote
        int avgCount = 0;
        HistoryIndex index;
    };

    explicit RecordingStage(const Station& station) : st_(station) {}

    void configure(LiveResults& live) override { configuredBlockSizes.push_back(live.blockSize); }
    void processBlock(std::span<const float> raw, int avgCount, LiveResults& live) override {
        // front() of an empty span is undefined, so an empty block is noted as -1.
        const auto block = static_cast<int32_t>(raw.empty() ? -1.0f : raw.front());
        seen.push_back({block, avgCount, st_.CurrentIndex});
        // The entry is already in seen here, so a callback finds the current block counted. What
        // it sets in the station or in LiveResults is in place when the engine goes on to the
        // storage step.
        if (onBlock)
            onBlock(block, live);
    }

    std::vector<int> blocksSeen() const {
        std::vector<int> out;
        for (const Seen& s : seen)
            out.push_back(s.block);
        return out;
    }

    std::vector<int> configuredBlockSizes;
    std::vector<Seen> seen;
    std::function<void(int32_t, LiveResults&)> onBlock;

private:
    const Station& st_;
};

// Notes what the engine tells the window. Order is kept within one kind of call but not between
// kinds: a test can compare the sequence of statuses, but not whether a status came before a busy
// change.
class RecordingHooks final : public EngineHooks {
public:
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void setBusy(bool busy) override { busyChanges.push_back(busy); }
    void setAcquisitionSwitch(bool on) override { switchChanges.push_back(on); }
    void saveStationIni() override { ++saves; }
    void setStoreButtonColour(int32_t colour) override { storeColours.push_back(colour); }
    void refreshGauges() override { ++refreshes; }
    void showNotice(const AcquisitionNotice& notice) override { notices.push_back(notice); }

    std::vector<std::string> statuses;
    std::vector<bool> busyChanges;
    std::vector<bool> switchChanges;
    int saves = 0;
    std::vector<int32_t> storeColours;
    int refreshes = 0;
    std::vector<AcquisitionNotice> notices;
};

// Notes the timer and the new-data flag at the moment of the trigger call and leaves the timer
// alone, so a different timer at the next block was set by the engine. storeEveryBlock only raises
// gStoreNow; whether appendRecord() follows is up to the engine.
class RecordingStorage final : public BlockStorage {
public:
    explicit RecordingStorage(Station& station) : st_(station) {}

    void applyTimeTriggers(float blockTime, float& lastStoreTimer) override {
        blockTimes.push_back(blockTime);
        timersSeen.push_back(lastStoreTimer);
        newDataAtTrigger.push_back(st_.gNewData);
        if (storeEveryBlock)
            st_.gStoreNow = true;
    }
    bool appendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData) override {
        appended.push_back(st_.CurrentIndex.BlockNumber);
        setsGiven = gaugeSets.size();
        samplesGiven = timeData.size();
        return true;
    }

    bool storeEveryBlock = false;
    std::vector<float> blockTimes;
    std::vector<float> timersSeen;
    std::vector<bool> newDataAtTrigger;
    std::vector<int32_t> appended;
    std::size_t setsGiven = 0;
    std::size_t samplesGiven = 0;

private:
    Station& st_;
};

// blockScript(3) yields 0, 0, 1, 2, 3. The driver goes on reporting the last entry once the script
// is used up, so a run that nobody switches off keeps polling a block number it has already seen.
std::deque<int32_t> blockScript(int32_t last) {
    // Armed at once (two polls), then one new block per poll.
    std::deque<int32_t> script{0, 0};
    for (int32_t n = 1; n <= last; ++n)
        script.push_back(n);
    return script;
}

class AcquisitionEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    // These settings mean 2000 x 2.56 = 5120 samples per second, so a block of 2048 lasts 0.4 s.
    // Each channel gets a full scale of its own, 0.5 to 4, so that a mixed-up channel would show
    // in the driver's log.
    AcquisitionEngineTest() {
        st.gConfig.acq.Averages = 4;
        st.gConfig.acq.BlockSize = 2048;
        st.gConfig.acq.AnalysisFreq = 2000.0;
        for (int c = 1; c <= kChannels; ++c)
            st.gConfig.chan.FullScaleVolts[c] = 0.5 * c;
        st.gAcqOn = true;
        st.stationIni.AcqWasOn = true;
        QObject::connect(&engine, &AcquisitionEngine::runEnded, [this] { ++runsEnded; });
    }

    /// Spins the event loop until done() holds or the time runs out.
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        // The condition is checked every millisecond on the same event loop that runs the engine's
        // steps. If it holds already, the loop is not entered; after a timeout it is evaluated
        // once more for the result. A condition that is never true turns this into a plain wait of
        // timeoutMs.
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (done())
                loop.quit();
        });
        check.start(1);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!done())
            loop.exec();
        return done();
    }

    // isIdle() also holds before the first run, hence the second condition. runsEnded is not reset
    // here, so in a later run of the same test isIdle() alone decides.
    bool runToIdle(int timeoutMs = 5000) {
        return runUntil([this] { return engine.isIdle() && runsEnded > 0; }, timeoutMs);
    }

    /// Switches acquisition off once the stage has seen n blocks.
    void stopAfterBlocks(std::size_t n) {
        // Only the switch is cleared; the engine finds it off at a later step and shuts the front
        // end down itself. The connection outlasts the run and seen keeps growing, so a second run
        // in the same test is switched off after its first block.
        QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [this, n] {
            if (stage.seen.size() >= n)
                st.gAcqOn = false;
        });
    }

    // The engine works on the objects below from the event loop, long after its constructor has
    // returned. It is declared after them so that they exist before it and are destroyed after it.
    Station st;
    ScriptedDriver driver;
    RecordingStage stage{st};
    // 10:00:00.250 is 36000.25 seconds after midnight, the form in which the store timer is
    // expected. Quarter seconds are exact in a float at this size, so vectors of such times can be
    // compared with ==.
    ManualClock clock{toDateTime({2024, 3, 5, 10, 0, 0, 250})};
    test::RecordingMessages messages;
    RecordingHooks hooks;
    RecordingStorage storage{st};
    AcquisitionEngine engine{EngineServices{st, driver, stage, clock, messages, hooks, storage}};
    int runsEnded = 0;
};

/// An engine with a station of its own on `driver`, for cases that each need a fresh one.
struct SpareEngine {
    // The driver and the clock stay with the caller and must outlive this object, because the
    // engine calls them from the event loop. Tests wait on `ended` here, since the fixture's
    // runsEnded counts only the fixture's own engine.
    SpareEngine(TrevlinDriver& driver, const Clock& clock)
        : engine{EngineServices{station, driver, stage, clock, shown, window, store}} {
        QObject::connect(&engine, &AcquisitionEngine::runEnded, [this] { ++ended; });
    }

    Station station;
    RecordingStage stage{station};
    test::RecordingMessages shown;
    RecordingHooks window;
    RecordingStorage store{station};
    // Declared after the station and the recorders because its initialiser passes them on, and
    // members are built in order of declaration.
    AcquisitionEngine engine;
    int ended = 0;
};

// The numbers must read as a person would write them: 0.1 without rounding digits and 1000000
// without an exponent.
TEST(AcquisitionEngineTexts, StatusAndFailureTextsAreExact) {
    EXPECT_EQ(analysisFrequencyStatus(2000.0), "Setting the Analysis Frequency: 2000");
    EXPECT_EQ(analysisFrequencyStatus(2.5), "Setting the Analysis Frequency: 2.5");
    EXPECT_EQ(analysisFrequencyStatus(0.1), "Setting the Analysis Frequency: 0.1");
    EXPECT_EQ(analysisFrequencyStatus(1000000.0), "Setting the Analysis Frequency: 1000000");
    EXPECT_EQ(blockSizeStatus(2048), "Setting the Blocksize: 2048");
    EXPECT_EQ(initFailureMessage(), "Unable to Initialize Trevlin.  \r\nVerify Power and Data Connection.\r\n"
                                    "You may need to reboot your system.");
}

// Checks the whole start-up sequence. wwStart() may only schedule the work, so the log is still
// empty when it returns and fills once the event loop runs.
TEST_F(AcquisitionEngineTest, StartInitialisesTheFrontEndInOrderFromTheEventLoop) {
    driver.statusScript = blockScript(1);
    stopAfterBlocks(1);
    st.gLimitsPrimed = true;
    engine.setAnnounceInitialisation(true);

    ASSERT_TRUE(engine.wwStart());
    EXPECT_TRUE(driver.log.empty()) << "wwStart must return before calling the front end";
    EXPECT_EQ(engine.state(), AcquisitionEngine::State::Initialising);
    ASSERT_TRUE(runToIdle());

    // The 14 calls are three for set-up, eight for the channels, then trigger, start and the first
    // status poll. Later polls depend on the script and are left out of the comparison.
    const std::vector<std::string> start(driver.log.begin(), driver.log.begin() + 14);
    EXPECT_EQ(start, (std::vector<std::string>{"Init32_8ch", "SetFrange_VB 2000 2.56", "SetBSize_VB 2048",
                                               "SetChannel_VB 1 0.5 1 2048", "SetChannel_VB 2 1 1 2048",
                                               "SetChannel_VB 3 1.5 1 2048", "SetChannel_VB 4 2 1 2048",
                                               "SetChannel_VB 5 2.5 1 2048", "SetChannel_VB 6 3 1 2048",
                                               "SetChannel_VB 7 3.5 1 2048", "SetChannel_VB 8 4 1 2048",
                                               "SetTrig_VB 2048", "StartThist_VB 0 0", "ThistStatus_VB 0"}));
    EXPECT_EQ(hooks.statuses,
              (std::vector<std::string>{"Initializing the Analyzer", "Setting the Analysis Frequency: 2000",
                                        "Setting the Blocksize: 2048", "Setting the Full Scale Voltage ",
                                        "Setting the Trigger Voltage ", "", ""}));
    EXPECT_EQ(hooks.busyChanges, (std::vector<bool>{true, false}));
    // Announcing is good for one start: the flag set above is down again afterwards. The primed
    // limits are dropped by a start as well.
    EXPECT_FALSE(engine.announceInitialisation());
    EXPECT_FALSE(st.gLimitsPrimed);
    EXPECT_FLOAT_EQ(engine.live().deltaF, 2.5f);
    EXPECT_EQ(engine.live().lineCount, 800);
    EXPECT_EQ(engine.rawBlock().size(), 2048u * 8u);
    EXPECT_FLOAT_EQ(engine.lastStoreTimer(), 36000.25f);
    EXPECT_EQ(stage.configuredBlockSizes, (std::vector<int>{2048}));
    // 32 bytes per sample instant are eight channels of four-byte floats.
    EXPECT_EQ(st.CurrentIndex.TimeBytes, 2048 * 32);
    EXPECT_EQ(messages.entries.size(), 0u);
}

TEST_F(AcquisitionEngineTest, SwitchedOffAtStartDoesNothingOnTheFrontEnd) {
    st.gAcqOn = false;
    EXPECT_FALSE(engine.wwStart());
    // Gives a step that might have been queued the chance to run; without this the empty log would
    // prove nothing.
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.log.empty());
    EXPECT_TRUE(engine.isIdle());
    EXPECT_TRUE(engine.live().displaySnapshotRequest);
    // A start that was refused is not a run, so no end is reported either.
    EXPECT_EQ(runsEnded, 0);
}

// A failed initialisation must leave the switch off in the station, in its saved settings and in
// the window. The message box appears only when the station is not serving a client; everything
// else is expected alike in both passes.
TEST_F(AcquisitionEngineTest, InitialisationFailureSwitchesOffAndCallsNothingElse) {
    for (const bool serving : {false, true}) {
        SCOPED_TRACE(serving ? "serving a client" : "stand-alone");
        ScriptedDriver failing;
        SpareEngine e(failing, clock);
        Station& station = e.station;
        station.gConfig = st.gConfig;
        station.gAcqOn = true;
        station.stationIni.AcqWasOn = true;
        station.serving = serving;
        failing.initResult = -3;

        ASSERT_TRUE(e.engine.wwStart());
        ASSERT_TRUE(runUntil([&] { return e.ended > 0; }));

        // The front end was never set up, so the stop sequence that ends other runs
        // (ThistStatus_VB -1, CallDo32_VB, ThistFree_VB) must not follow.
        EXPECT_EQ(failing.log, (std::vector<std::string>{"Init32_8ch"}));
        EXPECT_EQ(e.engine.lastDriverStatus(), -3);
        EXPECT_EQ(e.shown.texts(),
                  serving ? std::vector<std::string>{} : std::vector<std::string>{initFailureMessage()});
        EXPECT_FALSE(station.gAcqOn);
        EXPECT_FALSE(station.stationIni.AcqWasOn);
        EXPECT_EQ(e.window.saves, 1);
        EXPECT_EQ(e.window.switchChanges, (std::vector<bool>{false}));
        EXPECT_EQ(e.window.busyChanges, (std::vector<bool>{true, false}));
        EXPECT_TRUE(e.engine.isIdle());
        EXPECT_EQ(e.ended, 1);
        EXPECT_TRUE(e.stage.seen.empty());
    }
}

// The driver's own reason replaces the general text. At initialisation it stands alone; when
// starting fails it gets the prefix "Acquisition stopped: ", and because the front end is set up
// by then, the stop sequence follows.
TEST_F(AcquisitionEngineTest, AFrontEndThatSaysWhyItFailedIsQuotedInsteadOfTheAnalyserMessage) {
    const std::string why =
        "Cannot open the replay file \"take.csv\": File contains data in an unknown format.";
    struct Case {
        const char* name;
        int32_t initResult;
        int32_t startResult;
        std::string message;
        std::vector<std::string> lastCalls; // the driver's calls after the failing one
    };
    const Case cases[] = {
        {"initialisation", 1, 0, why, {"Init32_8ch"}},
        {"start",
         0,
         1,
         "Acquisition stopped: " + why,
         {"StartThist_VB 0 0", "ThistStatus_VB -1", "CallDo32_VB -1", "ThistFree_VB"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedDriver failing;
        SpareEngine e(failing, clock);
        Station& station = e.station;
        station.gConfig = st.gConfig;
        station.gAcqOn = true;
        failing.initResult = k.initResult;
        failing.startResult = k.startResult;
        failing.reason = why;
        failing.statusScript = blockScript(3);

        ASSERT_TRUE(e.engine.wwStart());
        ASSERT_TRUE(runUntil([&] { return e.ended > 0; }));

        EXPECT_EQ(e.shown.texts(), std::vector<std::string>{k.message});
        // Without this check the iterator arithmetic below could reach before the start of a short
        // log. lastCalls begins with the failing call itself, so the comparison also shows that
        // nothing came between it and the shutdown.
        ASSERT_GE(failing.log.size(), k.lastCalls.size());
        EXPECT_EQ(std::vector<std::string>(
                      failing.log.end() - static_cast<std::ptrdiff_t>(k.lastCalls.size()), failing.log.end()),
                  k.lastCalls);
        EXPECT_FALSE(station.gAcqOn);
        EXPECT_EQ(e.window.switchChanges, (std::vector<bool>{false}));
        EXPECT_TRUE(e.stage.seen.empty());
        EXPECT_TRUE(e.engine.isIdle());
    }
}

// The same rule on the fixture's engine with a different reason: the text must arrive unchanged,
// quotes and colon included, and as the only message.
TEST_F(AcquisitionEngineTest, AFrontEndThatSaysWhyItFailedIsHeardInsteadOfTheAnalyserText) {
    driver.initResult = 1;
    driver.reason = "ALSA device 'hw:2' cannot be opened: No such device";
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{driver.reason}));
    EXPECT_FALSE(st.gAcqOn);
    EXPECT_EQ(hooks.switchChanges, (std::vector<bool>{false}));
}

TEST_F(AcquisitionEngineTest, FrontEndNoticesReachTheStatusAndItsBufferingMovesTheTimeStampBack) {
    driver.statusScript = blockScript(2);
    driver.notices = {"ALSA device 'usb' runs at 48000 Hz and is resampled to the project's 5120 Hz."};
    driver.blockAgeMs = 1250.0;
    stopAfterBlocks(2);
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());
    // The notice is looked for anywhere among the statuses, since the start-up texts share the
    // same list and its place among them does not matter here.
    EXPECT_NE(std::find(hooks.statuses.begin(), hooks.statuses.end(),
                        "ALSA device 'usb' runs at 48000 Hz and is resampled to the project's 5120 Hz."),
              hooks.statuses.end());
    ASSERT_EQ(stage.seen.size(), 2u);
    // The clock says 10:00:00.250; the block's last sample was taken 1.25 s earlier.
    EXPECT_EQ(stage.seen[0].index.Milliseconds, 0);
    EXPECT_NEAR(stage.seen[0].index.TimeStamp, toDateTime({2024, 3, 5, 9, 59, 59, 0}), 1e-8);
}

// A block fetched during the wait is used up there, while the number that ends the wait is not
// fetched yet. That is why 9 is the first block processed, although it was polled before the block
// loop began.
TEST_F(AcquisitionEngineTest, BlocksDeliveredWhileArmingAreFetchedButNeverProcessed) {
    // Loop test / second poll pairs: (-1, 0) nothing, (-1, 7) and (-1, 8) fetch blocks 7 and 8,
    // then 9 ends the wait; one more poll (9) follows before the block loop starts.
    driver.statusScript = {-1, 0, -1, 7, -1, 8, 9, 9, 9, 10, 11};
    stopAfterBlocks(3);
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());

    EXPECT_EQ(stage.blocksSeen(), (std::vector<int>{9, 10, 11}));
    // Two fetches, for 7 and 8, belong to the wait and three, for 9, 10 and 11, to the block loop;
    // index 2 is therefore the first fetch after the wait.
    ASSERT_EQ(driver.wordsAtData.size(), 5u);
    // The status words are prepared only for the fetches of the start-up wait.
    EXPECT_EQ(driver.wordsAtData[0], (std::pair<int16_t, int16_t>{32767, 0}));
    EXPECT_EQ(driver.wordsAtData[1], (std::pair<int16_t, int16_t>{32767, 0}));
    EXPECT_EQ(driver.wordsAtData[2], (std::pair<int16_t, int16_t>{-32768, -5}));
}

// After the two arming polls the driver reports 1, 1, 1, 2, 2, 3. Only a number that differs from
// the last one leads to a fetch, so six polls give three fetches, three trigger checks and three
// records.
TEST_F(AcquisitionEngineTest, RepeatedBlockNumberIsNeitherProcessedNorStored) {
    driver.statusScript = {0, 0, 1, 1, 1, 2, 2, 3};
    storage.storeEveryBlock = true;
    stopAfterBlocks(3);
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());

    EXPECT_EQ(stage.blocksSeen(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(storage.appended, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(storage.blockTimes.size(), 3u);
    EXPECT_EQ(driver.count("ThistData_VB"), 3);
    EXPECT_EQ(engine.lastBlockNumber(), 3);
}

TEST_F(AcquisitionEngineTest, AFastBuiltInFrontEndHasItsFirstBlockProcessedAndStored) {
    // Fast pacing hands out blocks as quickly as they are taken: none may pass during the start-up wait.
    SimulatedTrevlin simulator([this] { return st.gConfig; }, clock, SimulatorSettings{}, Pacing::Fast);
    // This engine shares the station and the recorders with the fixture's engine, which is never
    // started here. It needs its own handlers, because those of the fixture are connected to the
    // other engine.
    AcquisitionEngine fast{EngineServices{st, simulator, stage, clock, messages, hooks, storage}};
    int ended = 0;
    QObject::connect(&fast, &AcquisitionEngine::runEnded, [&] { ++ended; });
    QObject::connect(&fast, &AcquisitionEngine::blockCompleted, [this] {
        if (stage.seen.size() >= 3)
            st.gAcqOn = false;
    });
    storage.storeEveryBlock = true;

    ASSERT_TRUE(fast.wwStart());
    ASSERT_TRUE(runUntil([&] { return ended > 0; }));

    std::vector<int32_t> processed;
    // The simulator does not write block numbers into its samples as the scripted driver does, so
    // the number is taken from the index the engine stamped.
    for (const RecordingStage::Seen& seen : stage.seen)
        processed.push_back(seen.index.BlockNumber);
    EXPECT_EQ(processed, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(storage.appended, (std::vector<int32_t>{1, 2, 3}));
}

// The weight is the number of blocks averaged so far, capped at Averages: with 3, four blocks
// count 1, 2, 3, 3. The second pass reuses the engine and thus also shows that a new run begins at
// 1 again.
TEST_F(AcquisitionEngineTest, AveragingWeightCountsUpToAverages) {
    const struct {
        int16_t averages;
        std::vector<int> expected;
    } cases[] = {
        {1, {1, 1, 1, 1}},
        {3, {1, 2, 3, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.averages);
        // Left uncleared, the four entries of the first pass would make the handler below switch
        // the second run off after one block.
        stage.seen.clear();
        runsEnded = 0;
        st.gAcqOn = true;
        st.gConfig.acq.Averages = c.averages;
        driver.statusScript = blockScript(4);
        QMetaObject::Connection stop = QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [this] {
            if (stage.seen.size() >= 4)
                st.gAcqOn = false;
        });
        ASSERT_TRUE(engine.wwStart());
        ASSERT_TRUE(runToIdle());
        QObject::disconnect(stop);
        std::vector<int> counts;
        for (const auto& s : stage.seen)
            counts.push_back(s.avgCount);
        EXPECT_EQ(counts, c.expected);
    }
}

// Follows the clock and the flags through three blocks. The clock moves one second inside
// processing, so a time read before processing can be told from one read after it.
TEST_F(AcquisitionEngineTest, EachBlockIsStampedProcessedPublishedAndItsFlagsCleared) {
    driver.statusScript = blockScript(3);
    stage.onBlock = [this](int32_t block, LiveResults&) {
        clock.advanceMs(1000);
        st.gStoreAllowed = true;
        st.gAlarmAllowed = true;
        st.gStoreNow = block == 2; // a trigger asks for block 2 only
        // Only block 1 can show this: the flag stays up after a block, so from block 2 on it is
        // still set from the one before.
        EXPECT_FALSE(st.gNewData && block == 1) << "gNewData is set only after processing";
    };
    struct Flags {
        bool storeNow, snapshot, storeAllowed, alarmAllowed, newData;
    };
    std::vector<Flags> afterBlock;
    QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [&] {
        afterBlock.push_back(
            {st.gStoreNow, st.gSnapshotRequest, st.gStoreAllowed, st.gAlarmAllowed, st.gNewData});
        if (stage.seen.size() >= 3)
            st.gAcqOn = false;
    });
    const Timestamp start = clock.now();
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());

    ASSERT_EQ(stage.seen.size(), 3u);
    EXPECT_EQ(stage.seen[0].index.BlockNumber, 1);
    // The index carries the time before processing, still the start time for block 1, whereas the
    // storage step gets a time one second later.
    EXPECT_DOUBLE_EQ(stage.seen[0].index.TimeStamp, start.dateTime);
    EXPECT_EQ(stage.seen[0].index.Milliseconds, 250);
    EXPECT_EQ(stage.seen[2].index.BlockNumber, 3);
    // The storage step runs after processing, with the block's time, against the run's start time.
    EXPECT_EQ(storage.blockTimes, (std::vector<float>{36001.25f, 36002.25f, 36003.25f}));
    // The timer moves only when a block is stored. Block 1 is not stored, so block 2 still sees
    // the start time; block 2 is stored at 36002.25, and that is what block 3 sees.
    EXPECT_EQ(storage.timersSeen, (std::vector<float>{36000.25f, 36000.25f, 36002.25f}));
    EXPECT_EQ(storage.newDataAtTrigger, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(storage.appended, (std::vector<int32_t>{2}));
    EXPECT_EQ(storage.setsGiven, static_cast<std::size_t>(kMaxTachs));
    EXPECT_EQ(storage.samplesGiven, 2048u * 8u);
    for (const Flags& f : afterBlock) {
        EXPECT_FALSE(f.storeNow || f.snapshot || f.storeAllowed || f.alarmAllowed);
        EXPECT_TRUE(f.newData);
    }
    // The button colour is reset after each block, including the two that were not stored.
    EXPECT_EQ(hooks.storeColours, std::vector<int32_t>(3, kColourButtonFace));
}

TEST_F(AcquisitionEngineTest, RestartDropsTheSnapshotRereadsTheConfigurationAndReinitialises) {
    // The restart uses up script entries: its two arming polls read 3 and 4, so the third block
    // processed is number 5. The script is made longer than three blocks for this reason.
    driver.statusScript = blockScript(20);
    std::vector<bool> snapshotAfterBlock;
    stage.onBlock = [this](int32_t block, LiveResults& live) {
        st.gSnapshotRequest = true; // the operator clicks during every block
        if (block == 2) {
            live.restartRequested = true;
            // Changed in the middle of a run, the block size must take effect only through the
            // restart, which reads the configuration again.
            st.gConfig.acq.BlockSize = 1024;
        }
    };
    QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [&] {
        snapshotAfterBlock.push_back(st.gSnapshotRequest);
        if (stage.seen.size() >= 3)
            st.gAcqOn = false;
    });
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());

    // Blocks 1 and 5 are stored by the snapshot; block 2 asked for a restart and is not, yet its request
    // is gone.
    EXPECT_EQ(storage.appended, (std::vector<int32_t>{1, 5}));
    // blockCompleted is emitted for block 2 as well, and its snapshot request is gone by then.
    // Were it kept, the first block after the restart would be stored for a click made before it.
    EXPECT_EQ(snapshotAfterBlock, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(stage.configuredBlockSizes, (std::vector<int>{2048, 1024}));
    EXPECT_EQ(driver.count("Init32_8ch"), 2);
    EXPECT_EQ(engine.rawBlock().size(), 1024u * 8u);

    // Gives an entry's index in the whole log even when the search starts later, so positions can
    // be compared with each other. Starting at 1 skips the first Init32_8ch, which is the first
    // call of the run.
    const auto at = [this](const std::string& entry, std::size_t from = 0) {
        return std::find(driver.log.begin() + static_cast<std::ptrdiff_t>(from), driver.log.end(), entry) -
               driver.log.begin();
    };
    const auto fetch2 = at("ThistData_VB 2");
    const auto stop = at("ThistStatus_VB -1");
    const auto secondInit = at("Init32_8ch", 1);
    EXPECT_LT(fetch2, stop);
    EXPECT_EQ(driver.log[static_cast<std::size_t>(stop + 1)], "CallDo32_VB -1");
    EXPECT_EQ(driver.log[static_cast<std::size_t>(stop + 2)], "ThistFree_VB");
    EXPECT_EQ(secondInit, stop + 3);
    EXPECT_LT(secondInit, at("SetBSize_VB 1024"));

    // The run after the restart averages afresh.
    ASSERT_EQ(stage.seen.size(), 3u);
    EXPECT_EQ(stage.seen[2].avgCount, 1);
}

// A value counts as implausible above ten times its range: 141 exceeds 100 and 25 exceeds 10,
// while 5 on a range of 10 is ordinary. Both offending channels must appear in a single notice,
// each with its name, value, units and range.
TEST_F(AcquisitionEngineTest, ImplausibleValuesAreNamedWithTheirAmountAndTheirDroppedStoreCounted) {
    const struct {
        int channel;
        const char* type;
        const char* name;
        const char* units;
        double rangeMax;
        float overall;
    } channels[] = {{1, "A", "Bearing 1", "g", 10.0, 141.0f},
                    {2, "V", "Pump", "in/s", 1.0, 25.0f},
                    {3, "A", "Motor", "g", 10.0, 5.0f}};
    for (const auto& c : channels) {
        st.gConfig.chan.ChannelType[c.channel] = c.type;
        st.gConfig.chan.ChannelName[c.channel] = c.name;
        st.gConfig.chan.Units[c.channel] = c.units;
        st.gConfig.chan.RangeMax[c.channel] = c.rangeMax;
    }
    driver.statusScript = blockScript(20);
    stage.onBlock = [&](int32_t block, LiveResults& live) {
        if (block != 2)
            return;
        // Block 2 is to be stored and asks for a restart, as the processing does for implausible
        // values; channel 3 reads a plausible value and is not named.
        st.gSnapshotRequest = true;
        for (const auto& c : channels)
            live.gauges[0].value.at(c.channel, 1) = c.overall;
        live.restartRequested = true;
    };
    stopAfterBlocks(3);
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());

    ASSERT_FALSE(hooks.notices.empty());
    EXPECT_EQ(hooks.notices[0].subject, "implausible values");
    EXPECT_EQ(hooks.notices[0].text,
              "Implausible values, more than 10 times the range: channel 1 (Bearing 1) " +
                  FormatValue(141.0) + " g against " + FormatValue(0.0) + " to " + FormatValue(10.0) +
                  " g; channel 2 (Pump) " + FormatValue(25.0) + " in/s against " + FormatValue(0.0) + " to " +
                  FormatValue(1.0) +
                  " in/s. Blocks like these are not stored, and the analyser is set up again after each of "
                  "them.");
    // Block 2 had a snapshot request pending, so refusing it costs one store. The other blocks
    // asked for none, which leaves the count at one and the storage empty.
    EXPECT_EQ(engine.storesDropped(), 1);
    EXPECT_TRUE(storage.appended.empty());
}

// Values and peaks are filled with different numbers so that the end of the run can be seen to
// clear one and spare the other. The front end has to be released by the three closing calls, in
// this order.
TEST_F(AcquisitionEngineTest, SwitchingOffZeroesPresentValuesKeepsPeaksAndStopsTheFrontEnd) {
    driver.statusScript = blockScript(3);
    stopAfterBlocks(3);
    stage.onBlock = [](int32_t, LiveResults& live) {
        for (GaugeSet& set : live.gauges) {
            set.value.v.fill(3.0f);
            set.peak.v.fill(5.0f);
        }
    };
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());

    for (const GaugeSet& set : engine.live().gauges) {
        EXPECT_TRUE(std::all_of(set.value.v.begin(), set.value.v.end(), [](float v) { return v == 0.0f; }));
        EXPECT_TRUE(std::all_of(set.peak.v.begin(), set.peak.v.end(), [](float v) { return v == 5.0f; }));
    }
    const std::vector<std::string> tail(driver.log.end() - 3, driver.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ThistStatus_VB -1", "CallDo32_VB -1", "ThistFree_VB"}));
    EXPECT_EQ(hooks.statuses.back(), "");
    EXPECT_EQ(hooks.refreshes, 1);
    EXPECT_EQ(runsEnded, 1);

    // The engine lives on: a second run starts from idle and averages afresh.
    st.gAcqOn = true;
    // The arming polls read 3 twice and 4 is then the first new block. It becomes the fourth entry
    // in seen, because the entries of the first run are still there.
    driver.statusScript = {3, 3, 4};
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runUntil([this] { return stage.seen.size() >= 4; }));
    EXPECT_EQ(stage.seen.back().avgCount, 1);
    st.gAcqOn = false;
    // runToIdle() would not show that a second end was reported, since runsEnded is already 1 from
    // the first run.
    ASSERT_TRUE(runUntil([this] { return engine.isIdle() && runsEnded == 2; }));
}

// With -1 as the only entry the wait never ends by itself, so the run can finish only if the
// engine also looks at gAcqOn while arming.
TEST_F(AcquisitionEngineTest, SwitchingOffWhileArmingEndsTheRun) {
    driver.statusScript = {-1};
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runUntil([this] { return engine.state() == AcquisitionEngine::State::Arming; }));
    // More than ten polls show that the engine is really repeating the wait and not just passing
    // through the state.
    ASSERT_TRUE(runUntil([this] { return driver.count("ThistStatus_VB") > 10; }));
    st.gAcqOn = false;
    ASSERT_TRUE(runToIdle());
    EXPECT_TRUE(stage.seen.empty());
    EXPECT_EQ(driver.log.back(), "ThistFree_VB");
}

// The exception has to be caught inside the engine's step, because Qt does not support exceptions
// thrown through its event loop. It then ends the run like a failed start: message, switch off,
// front end released.
TEST_F(AcquisitionEngineTest, AFailureWhileProcessingEndsTheRunWithAMessage) {
    driver.statusScript = blockScript(5);
    stage.onBlock = [](int32_t block, LiveResults&) {
        if (block == 2)
            throw std::runtime_error("transform failed");
    };
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runToIdle());
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Acquisition stopped: transform failed"}));
    EXPECT_FALSE(st.gAcqOn);
    EXPECT_EQ(hooks.switchChanges, (std::vector<bool>{false}));
    EXPECT_EQ(driver.log.back(), "ThistFree_VB");
    EXPECT_EQ(runsEnded, 1);
}

// Unlike clearing gAcqOn, halt() does not wait for a later step: the engine is idle, the end
// reported and the front end released before the event loop runs again.
TEST_F(AcquisitionEngineTest, HaltEndsARunAtOnce) {
    driver.statusScript = blockScript(100);
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runUntil([this] { return stage.seen.size() >= 2; }));
    engine.halt();
    EXPECT_TRUE(engine.isIdle());
    EXPECT_EQ(runsEnded, 1);
    EXPECT_EQ(driver.log.back(), "ThistFree_VB");
    const std::size_t calls = driver.log.size();
    // Waits 30 ms with the event loop running, so a step still scheduled would reach the driver
    // and lengthen the log.
    runUntil([] { return false; }, 30);
    EXPECT_EQ(driver.log.size(), calls) << "no step may run after halt";
}

TEST_F(AcquisitionEngineTest, AFrontEndThatStopsDeliveringIsReportedOnceWithoutEndingTheRun) {
    driver.statusScript = {0, 0, 1, 2}; // then block 2 for ever
    // The text names the time of the last data. The clock stands still until both blocks are in,
    // so the text can be built beforehand from the present time.
    const std::string noData = noDataStatus(clock.now().dateTime);
    EXPECT_EQ(noData, "No data from the front end since 05-Mar-2024 10:00:00");
    auto shown = [&] { return std::count(hooks.statuses.begin(), hooks.statuses.end(), noData); };
    ASSERT_TRUE(engine.wwStart());
    ASSERT_TRUE(runUntil([&] { return stage.seen.size() == 2; }));

    // Five blocks of 0.4 s are 2 s: a little less is still patience.
    clock.advanceMs(1990);
    runUntil([] { return false; }, 50);
    EXPECT_EQ(shown(), 0);
    // 1990 + 20 = 2010 ms, just past the limit of 5 x 0.4 s. The waits in between are real time,
    // which lets the engine poll, while the limit is measured on the clock moved by hand.
    clock.advanceMs(20);
    ASSERT_TRUE(runUntil([&] { return shown() == 1; }));
    clock.advanceMs(60000);
    runUntil([] { return false; }, 50);
    EXPECT_EQ(shown(), 1) << "said once, not on every poll";
    EXPECT_FALSE(engine.isIdle());
    EXPECT_TRUE(messages.entries.empty()) << "no message box stops the station";

    // Data again: the text goes.
    driver.statusScript = {3};
    ASSERT_TRUE(runUntil([&] { return stage.seen.size() == 3; }));
    // Start-up also leaves empty statuses in the list, so the search for the clearing one begins
    // at the no-data text.
    const auto said = std::find(hooks.statuses.begin(), hooks.statuses.end(), noData);
    EXPECT_NE(std::find(said, hooks.statuses.end(), ""), hooks.statuses.end());
    st.gAcqOn = false;
    ASSERT_TRUE(runToIdle());
}

} // namespace
} // namespace varnek
