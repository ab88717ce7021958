// The station core on its own, without a window: a station on the simulated front end (fast pacing,
// a clock that only moves when told), and a server and a client core on loopback.

#include "station/StationCore.h"

#include "acquisition/FrontEndFactory.h"
#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "model/NodeTable.h"
#include "monitor/BlockMonitor.h"
#include "monitor/StorageTriggers.h"
#include "network/NetworkSession.h"
#include "network/NodeTableEdit.h"
#include "station/LiveSeverity.h"
#include "storage/ConfigSlots.h"
#include "storage/HeaderFile.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"
#include "support/EventLoop.h"
#include "support/FreePorts.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace varnek {
namespace {

/// A steady machine at 1800 RPM, little noise: every block looks alike.
constexpr const char* kSteadyMachine = "[machine]\n"
                                       "profile = steady\n"
                                       "speed_rpm = 1800\n"
                                       "noise = 0.002\n";
/// A run-up from 300 to 3600 RPM in 8 s: the 1x grows with the square of the speed.
constexpr const char* kRunUp = "[machine]\n"
                               "profile = runup\n"
                               "min_rpm = 300\n"
                               "max_rpm = 3600\n"
                               "speed_rpm = 3600\n"
                               "runup_seconds = 8\n"
                               "harmonics = none\n"
                               "bearing_level = 0\n"
                               "noise = 0.002\n";
constexpr int kBlockMs = 400; // 2048 samples at 2.56 x 2000 Hz

/// A station core on a fresh station folder with the template project.
struct CoreStation {
    explicit CoreStation(const char* machine = kSteadyMachine) {
        test::writeAll(home / "simulator.ini", bytes(machine));
        core = std::make_unique<StationCore>(
            StationServices{st, StationFolder(home.path()), messages, clock, textViewer, true, 1});
        if (!core->startStation())
            throw std::runtime_error("the template project did not open");
        // Nothing is stored unless a test asks for it.
        for (int c = 1; c <= kChannels; ++c)
            st.gConfig.chan.OverallChangeOn[c] = false;
        st.gConfig.acq.DeltaTimeUnits = kDeltaTimeUnitsNone;
        DeriveTriggers(st);
        // The machine's time moves one block per block.
        QObject::connect(core.get(), &StationCore::blockProcessed, [this] { clock.advanceMs(kBlockMs); });
    }
    ~CoreStation() { core.reset(); }

    static std::vector<unsigned char> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    /// Switches acquisition on and waits until `blocks` blocks are through.
    bool acquire(int blocks) {
        const int64_t before = processed;
        core->switchAcquisition(true);
        return test::waitUntil([&] { return processed >= before + blocks; });
    }
    bool stopAcquisition() {
        core->switchAcquisition(false);
        return test::waitUntil([&] { return core->engine() == nullptr || core->engine()->isIdle(); });
    }
    void countBlocks() {
        QObject::connect(core.get(), &StationCore::blockProcessed, [this] { ++processed; });
    }

    test::TempDir home;
    Station st;
    test::RecordingMessages messages;
    ManualClock clock{toDateTime({2024, 3, 5, 10, 0, 0, 0})};
    NullTextViewer textViewer;
    std::unique_ptr<StationCore> core;
    int64_t processed = 0;
};

/// Every value a signal carried, in order.
template <typename T> struct Seen {
    std::vector<T> values;
    bool empty() const { return values.empty(); }
    std::size_t count() const { return values.size(); }
    T last() const { return values.back(); }
};

/// A signal with one argument of type Arg.
template <typename Arg, typename T = std::decay_t<Arg>>
std::shared_ptr<Seen<T>> watch(StationCore& core, void (StationCore::*signal)(Arg)) {
    auto seen = std::make_shared<Seen<T>>();
    QObject::connect(&core, signal, [seen](Arg value) { seen->values.push_back(value); });
    return seen;
}

/// A signal without arguments: the values are the emission numbers.
std::shared_ptr<Seen<int>> watch(StationCore& core, void (StationCore::*signal)()) {
    auto seen = std::make_shared<Seen<int>>();
    QObject::connect(&core, signal, [seen] { seen->values.push_back(static_cast<int>(seen->count()) + 1); });
    return seen;
}

class StationCoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
};

TEST_F(StationCoreTest, AcquisitionReportsBlocksAndTheRecordsItStores) {
    CoreStation s;
    s.countBlocks();
    const auto switched = watch(*s.core, &StationCore::acquisitionSwitched);
    const auto stored = watch(*s.core, &StationCore::recordStored);
    const auto ended = watch(*s.core, &StationCore::acquisitionEnded);

    ASSERT_TRUE(s.acquire(3));
    ASSERT_FALSE(switched->empty());
    EXPECT_TRUE(switched->last());
    EXPECT_TRUE(s.st.gAcqOn);
    EXPECT_TRUE(s.st.stationIni.AcqWasOn) << "the switch is remembered for the next start";
    ASSERT_NE(s.core->shownLive(), nullptr);
    EXPECT_GT(s.core->shownLive()->gauges[0].value.at(1, 1), 0.0f);
    for (int record : stored->values)
        EXPECT_LE(record, s.st.header.FifoPointer);

    // The snapshot stores the next block, and the signal names its record.
    const std::size_t before = stored->count();
    s.core->snapshot();
    ASSERT_TRUE(test::waitUntil([&] { return stored->count() > before; }));
    const int record = stored->values[before];
    EXPECT_GE(record, 1);
    EXPECT_GT(s.core->project().history().ReadIndex(record).BlockNumber, 0);

    ASSERT_TRUE(s.stopAcquisition());
    ASSERT_TRUE(test::waitUntil([&] { return !ended->empty(); }));
    EXPECT_FALSE(ended->last()) << "switched off, not failed";
    EXPECT_FALSE(s.core->acquisitionSwitch());
    EXPECT_GT(s.core->processingMeter().count(), 0);
}

TEST_F(StationCoreTest, ChangedFrontEndSettingsTakeEffectAtTheNextStartWithTheSameEngine) {
    CoreStation s;
    s.countBlocks();
    const auto ended = watch(*s.core, &StationCore::acquisitionEnded);
    ASSERT_TRUE(s.acquire(2));
    ASSERT_TRUE(s.stopAcquisition());
    const AcquisitionEngine* engine = s.core->engine();
    ASSERT_NE(s.core->frontEnd()->simulator, nullptr);

    test::writeAll(s.home / "settings.ini",
                   CoreStation::bytes("[frontend]\ndriver = alsa\ndevice = nosuch\n"));
    s.core->switchAcquisition(true);
    ASSERT_TRUE(test::waitUntil([&] { return ended->count() >= 2; }));
    EXPECT_TRUE(ended->last()) << "the device cannot be opened: the run failed";
    EXPECT_EQ(s.core->engine(), engine) << "the live tables and last stored values carry over";
    ASSERT_NE(s.core->frontEnd()->live, nullptr);
    EXPECT_FALSE(s.st.gAcqOn);
    EXPECT_EQ(s.messages.texts().back(), "ALSA device 'nosuch' cannot be opened: No such file or directory");

    std::filesystem::remove(s.home / "settings.ini");
    const int64_t before = s.processed;
    ASSERT_TRUE(s.acquire(1));
    EXPECT_GT(s.processed, before);
    EXPECT_NE(s.core->frontEnd()->simulator, nullptr);
}

/// What a view is told about the acquisition runs.
struct NoticeView final : StationView {
    void showAcquisitionNotices(const std::vector<std::string>& texts) override {
        notices.insert(notices.end(), texts.begin(), texts.end());
    }
    void clearAcquisitionNotices() override { ++clears; }
    std::size_t count(const std::string& part) const {
        return static_cast<std::size_t>(std::ranges::count_if(
            notices, [&](const std::string& n) { return n.find(part) != std::string::npos; }));
    }
    std::vector<std::string> notices;
    int clears = 0;
};

/// A tone of 0.9 of full scale at 80 Hz on every channel, at the template's 5120 samples a second.
float replayTone(int, int i) {
    return static_cast<float>(0.9 * std::sin(2.0 * 3.14159265358979 * 80.0 * i / 5120.0));
}

TEST_F(StationCoreTest, AMisScaledReplayIsToldOncePerRunWhateverItsRestarts) {
    // 10 channels at 100 V a full-scale sample: 90 V peaks on inputs whose full scale is 20 V, which
    // clip, and the accelerometers read 141 g on a range of 2 g, which restarts the run every block.
    CoreStation s("[replay]\nfile = take.wav\nvolts_full_scale = 100\n");
    test::writeWavFile(s.home / "take.wav", 10, 5120, 4 * 2048, replayTone);
    NoticeView view;
    s.core->setView(view);
    s.countBlocks();

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(s.acquire(4));
        ASSERT_TRUE(test::waitUntil([&] { return view.count("Implausible values") >= std::size_t(run); }))
            << testing::PrintToString(view.notices);
        ASSERT_TRUE(s.stopAcquisition());
        EXPECT_EQ(view.clears, run);
        EXPECT_EQ(view.count("has 10 channels; only the first 8 are replayed."), std::size_t(run));
        EXPECT_EQ(view.count("Input 1 clips: the replay file \"" + (s.home / "take.wav").string() +
                             "\" reaches 90 V there, 4.5 times its full scale of 20 V"),
                  std::size_t(run));
        EXPECT_EQ(view.count("Implausible values, more than 10 times the range: channel 1 ("),
                  std::size_t(run));
    }
    EXPECT_EQ(s.core->monitor().triggers().recordsStored(), 0);
    EXPECT_GT(s.core->engine()->storesDropped(), 0) << "the first block of a run is stored for its speed";
}

TEST_F(StationCoreTest, AReplayPlayedOnceStoresBlockOneFirstNoSeamBlockAndEndsTheRun) {
    // Three whole blocks and a remainder of 100 frames.
    CoreStation s("[replay]\nfile = take.wav\nloop = no\nvolts_full_scale = 1\n");
    test::writeWavFile(s.home / "take.wav", 1, 5120, 3 * 2048 + 100, replayTone);
    NoticeView view;
    s.core->setView(view);
    s.countBlocks();
    const auto ended = watch(*s.core, &StationCore::replayEnded);
    const auto runs = watch(*s.core, &StationCore::acquisitionEnded);
    const auto stored = watch(*s.core, &StationCore::recordStored);
    s.core->switchAcquisition(true);
    s.core->snapshot(); // taken by the first block processed

    ASSERT_TRUE(test::waitUntil([&] { return !runs->empty(); }));
    EXPECT_EQ(s.processed, 3) << "the remainder makes no block";
    EXPECT_EQ(ended->count(), 1u);
    EXPECT_FALSE(runs->last()) << "not a failure";
    EXPECT_FALSE(s.core->acquisitionSwitch());
    EXPECT_FALSE(s.st.gAcqOn);
    EXPECT_TRUE(s.st.stationIni.AcqWasOn) << "the operator's switch state stays saved";
    ASSERT_FALSE(stored->empty());
    EXPECT_EQ(s.core->project().history().ReadIndex(stored->values.front()).BlockNumber, 1);
    EXPECT_EQ(view.count("has been played once (3 blocks); acquisition is switched off."), 1u)
        << testing::PrintToString(view.notices);
}

TEST_F(StationCoreTest, LimitCheckingLogsAlarmsAgainstNewlyAppliedLimits) {
    CoreStation s(kRunUp);
    s.countBlocks();
    std::vector<AlarmRecord> alarms;
    QObject::connect(s.core.get(), &StationCore::alarmLogged,
                     [&](const AlarmRecord& alarm) { alarms.push_back(alarm); });
    const auto limitsChanged = watch(*s.core, &StationCore::limitsChanged);
    const auto checking = watch(*s.core, &StationCore::limitCheckingSwitched);

    LimitTable limits = s.st.limits.table;
    limits.Limit.fill(0.0f);
    limits.limit(1, 1, Hi, 1) = 0.2f; // crossed on the way up
    s.core->applyNewLimits(s.st.gConfig, limits);
    EXPECT_EQ(limitsChanged->count(), 1u);
    // The new limits are in the limits file, not only in memory.
    s.st.limits.table.limit(1, 1, Hi, 1) = 0.0f;
    ASSERT_TRUE(s.core->project().LoadLimits());
    EXPECT_EQ(s.st.limits.table.limit(1, 1, Hi, 1), 0.2f);

    s.core->switchLimitChecking(true);
    ASSERT_EQ(checking->count(), 1u);
    EXPECT_TRUE(checking->last());
    ASSERT_TRUE(s.acquire(4));
    ASSERT_TRUE(test::waitUntil([&] { return !alarms.empty(); }));
    EXPECT_EQ(alarms.front().Channel, 1);
    EXPECT_EQ(alarms.front().Bin, 1);
    EXPECT_EQ(alarms.front().Level, Hi);
    ASSERT_TRUE(s.stopAcquisition());
    EXPECT_EQ(s.st.header.AlarmCount, static_cast<int32_t>(alarms.size()));

    // Off clears the latches.
    s.core->switchLimitChecking(false);
    EXPECT_FALSE(s.st.gAlarmLatch.anySet());
}

TEST_F(StationCoreTest, AClientCoreMirrorsItsServerOnLoopback) {
    const uint16_t port = test::freeBasePort();
    ASSERT_NE(port, 0);
    CoreStation server;
    CoreStation client;
    server.countBlocks();

    SessionSettings serving = server.core->defaultSessionSettings();
    serving.basePort = port;
    server.core->startNetwork(serving);
    server.st.nodeTable.NodeOption = kDefaultPortTimeout;
    ASSERT_EQ(server.core->session()->socketState(0), NetworkSession::SocketState::Listening);

    SessionSettings mirroring = client.core->defaultSessionSettings();
    mirroring.remoteBasePort = port;
    mirroring.listen = false;
    client.core->startNetwork(mirroring);
    client.st.nodeTable.NodeOption = kDefaultPortTimeout;
    const auto clientStatus = watch(*client.core, &StationCore::sessionStatusChanged);
    const auto remote = watch(*client.core, &StationCore::remoteBlockReceived);
    const auto clientLimits = watch(*client.core, &StationCore::limitsChanged);

    ASSERT_TRUE(server.acquire(2));
    client.core->session()->connectToHost("127.0.0.1", 0);
    ASSERT_TRUE(test::waitUntil([&] { return client.st.clientConnected && server.st.serving; }));
    EXPECT_FALSE(clientStatus->empty());
    ASSERT_TRUE(test::waitUntil([&] { return !remote->empty(); }));
    ASSERT_NE(client.core->shownLive(), nullptr);
    EXPECT_GT(client.core->shownLive()->gauges[0].value.at(1, 1), 0.0f) << "the server's values arrived";
    EXPECT_TRUE(test::waitUntil([&] { return client.st.gAcqOn; }))
        << "the client's switch mirrors the server's";

    // New limits on the server reach the client.
    LimitTable limits = server.st.limits.table;
    limits.limit(2, 1, Hi, 1) = 0.4f;
    server.core->applyNewLimits(server.st.gConfig, limits);
    ASSERT_TRUE(test::waitUntil([&] { return client.st.limits.table.limit(2, 1, Hi, 1) == 0.4f; }));
    EXPECT_FALSE(clientLimits->empty());

    ASSERT_TRUE(server.stopAcquisition());
    client.core->session()->closeSession();
    ASSERT_TRUE(test::waitUntil([&] { return !client.st.clientConnected && !server.st.serving; }));
}

TEST_F(StationCoreTest, LiveBlocksCarryTheSeverityOfEveryBearingChannel) {
    // 1x alone at 1800 RPM, a quarter of the template's 2 g range as RMS: 0.5 g RMS at 30 Hz, which
    // integrates to 0.5 x 9806.65 / (2 pi 30) = 26.0 mm/s, zone D of every class.
    CoreStation s("[machine]\nprofile = steady\nspeed_rpm = 1800\nimbalance = 0.25\nharmonics = none\n"
                  "bearing_level = 0\nnoise = 0\n");
    s.countBlocks();
    ASSERT_TRUE(s.acquire(2));
    const auto& readings = s.core->severity().readings();
    ASSERT_EQ(readings.size(), 7u) << "the template's seven accelerometers";
    const double expected = 0.5 * 9806.65 / (2.0 * std::numbers::pi * 30.0);
    for (const ChannelSeverity& r : readings) {
        EXPECT_NEAR(r.velocityMmPerS, expected, expected * 0.01) << "ch " << r.channel;
        EXPECT_EQ(r.zone, SeverityZone::D);
        EXPECT_NEAR(r.indicators.crestFactor, std::sqrt(2.0), 0.01);
    }
    ASSERT_TRUE(s.stopAcquisition());
}

TEST_F(StationCoreTest, AZoneChangeIsSignalledAndKeptAsTheSeverityStatus) {
    // On the run-up the 1x velocity grows with the speed: the zones pass from A upwards.
    CoreStation s(kRunUp);
    s.countBlocks();
    std::vector<std::pair<char, char>> changes;
    QObject::connect(&s.core->severity(), &LiveSeverity::zoneChanged, [&](int channel, char from, char to) {
        if (channel == 1)
            changes.emplace_back(from, to);
    });
    ASSERT_TRUE(s.acquire(24));
    ASSERT_TRUE(s.stopAcquisition());
    ASSERT_FALSE(changes.empty());
    for (const auto& [from, to] : changes)
        EXPECT_LT(from, to) << "a run-up only climbs";
    EXPECT_EQ(s.core->severity().status().rfind("Severity: ch ", 0), 0u) << s.core->severity().status();
}

TEST_F(StationCoreTest, ALimitsWriteFailureBringsBackTheRecordsInForceAndPassesTheErrorOn) {
    CoreStation s;
    const auto limitsChanged = watch(*s.core, &StationCore::limitsChanged);
    const std::filesystem::path base = s.st.gProjectBase;
    const LimitTable limitsInForce = s.st.limits.table;
    const ConfigSet configInForce = s.st.gConfig;
    const int32_t slotInForce = s.st.header.CurrentConfig;
    HeaderFile header;
    header.open(base);
    ASSERT_EQ(header.read().CurrentConfig, slotInForce);
    const ConfigSet storedInForce = readConfigSlot(base, slotInForce);

    // The configuration slot and the header are written before the limits file, which cannot be: a
    // folder stands in its place (a read-only mode would not stop a root user).
    const std::filesystem::path limitsFile = projectFile(base, kLimitsFile);
    const std::filesystem::path aside = limitsFile.string() + ".aside";
    std::filesystem::rename(limitsFile, aside);
    std::filesystem::create_directory(limitsFile);
    ConfigSet config = s.st.gConfig;
    config.chan.OverallChangeOn[1] = !config.chan.OverallChangeOn[1];
    LimitTable limits = s.st.limits.table;
    limits.limit(1, 1, Hi, 1) = limitsInForce.limit(1, 1, Hi, 1) + 0.5f;

    try {
        s.core->applyNewLimits(config, limits);
        ADD_FAILURE() << "a limits file that cannot be written must not pass as stored";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(limitsFile.string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(s.st.limits.table == limitsInForce);
    EXPECT_TRUE(s.st.gConfig == configInForce);
    EXPECT_EQ(s.st.header.CurrentConfig, slotInForce);
    EXPECT_EQ(s.st.CurrentIndex.ConfigSlot, slotInForce);
    EXPECT_EQ(header.read().CurrentConfig, slotInForce) << "the header on disk names the set in force";
    EXPECT_TRUE(readConfigSlot(base, slotInForce) == storedInForce);
    EXPECT_TRUE(limitsChanged->empty());

    // Once the file can be written again, the same change goes through.
    std::filesystem::remove(limitsFile);
    std::filesystem::rename(aside, limitsFile);
    s.core->applyNewLimits(config, limits);
    EXPECT_EQ(limitsChanged->count(), 1u);
    EXPECT_NE(header.read().CurrentConfig, slotInForce);
    s.st.limits.table = limitsInForce;
    ASSERT_TRUE(s.core->project().LoadLimits());
    EXPECT_EQ(s.st.limits.table.limit(1, 1, Hi, 1), limits.limit(1, 1, Hi, 1));
}

/// When the acquisition switch goes on again after the operator switched it off.
enum class SwitchedOnAgain {
    BeforeTheEngineLooked,            // within the same turn of the event loop: the run never sees it off
    WhileTheRunEnds,                  // the run is stopping; the start delay is still running
    WithTheStartDelayOverWhileItEnds, // the delay ran out before the run had ended
};

TEST_F(StationCoreTest, AcquisitionSwitchedOffAndOnBeforeTheRunEndedGoesOnAcquiring) {
    const struct {
        SwitchedOnAgain when;
        std::size_t runsEnded;
    } cases[] = {
        {SwitchedOnAgain::BeforeTheEngineLooked, 0},
        {SwitchedOnAgain::WhileTheRunEnds, 1},
        {SwitchedOnAgain::WithTheStartDelayOverWhileItEnds, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.when));
        CoreStation s;
        s.countBlocks();
        ASSERT_TRUE(s.acquire(2));
        const auto ended = watch(*s.core, &StationCore::acquisitionEnded);
        bool switchedOnAgain = false;
        if (c.when != SwitchedOnAgain::BeforeTheEngineLooked) {
            QObject::connect(s.core->engine(), &AcquisitionEngine::stateChanged,
                             [&](AcquisitionEngine::State state) {
                                 if (state != AcquisitionEngine::State::Stopping || switchedOnAgain)
                                     return;
                                 switchedOnAgain = true;
                                 s.core->switchAcquisition(true);
                                 if (c.when == SwitchedOnAgain::WithTheStartDelayOverWhileItEnds)
                                     s.core->startAcquisitionTick(); // finds the engine still busy
                             });
        }

        s.core->switchAcquisition(false);
        if (c.when == SwitchedOnAgain::BeforeTheEngineLooked)
            s.core->switchAcquisition(true);
        else
            ASSERT_TRUE(test::waitUntil([&] { return switchedOnAgain; }));
        const int64_t before = s.processed;
        ASSERT_TRUE(test::waitUntil([&] { return s.processed >= before + 3; }, 10000))
            << "the switch is on again, so blocks must come";
        EXPECT_EQ(ended->count(), c.runsEnded);
        if (!ended->empty()) {
            EXPECT_FALSE(ended->last()) << "switched off, not failed";
        }
        EXPECT_TRUE(s.core->acquisitionSwitch());
        EXPECT_TRUE(s.st.gAcqOn);
        EXPECT_TRUE(s.st.stationIni.AcqWasOn);
        EXPECT_EQ(s.core->engine()->state(), AcquisitionEngine::State::Running);
        ASSERT_TRUE(s.stopAcquisition());
    }
}

} // namespace
} // namespace varnek
