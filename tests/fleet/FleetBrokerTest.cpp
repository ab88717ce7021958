// The station against a real broker: what a subscriber hears from a station running on the simulator
// with a limit that a run-up crosses, from its first birth to its death; and alarm events kept while
// the broker was down, delivered as historical data once it is back.

#include "BrokerProcess.h"
#include "StationHome.h"
#include "fleet/FleetPublisher.h"
#include "fleet/StationMetrics.h"
#include "model/DateTime.h"
#include "storage/Project.h"
#include "storage/StationFolder.h"
#include "support/EventLoop.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace varnek {
namespace {

using test::HeardMessage;

const Metric* alarmLevel(const HeardMessage& m) {
    return m.topic.type == MessageType::DDATA ? m.payload.find(kAlarmLevelMetric) : nullptr;
}

bool heard(const std::vector<HeardMessage>& messages, MessageType type) {
    return std::ranges::any_of(messages, [type](const HeardMessage& m) { return m.topic.type == type; });
}

/// Births come first, every device is born before its data, and the sequence numbers run on by one
/// from the node's birth (0) with every message but the death.
void expectLifecycleOrder(const std::vector<HeardMessage>& messages) {
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().topic.type, MessageType::NBIRTH);
    std::set<std::string> born;
    std::optional<uint64_t> expectedSeq;
    for (const HeardMessage& m : messages) {
        if (m.topic.type == MessageType::NDEATH) {
            EXPECT_FALSE(m.payload.seq.has_value()) << "the death carries no sequence number";
            continue;
        }
        ASSERT_TRUE(m.payload.seq.has_value()) << messageTypeName(m.topic.type);
        if (m.topic.type == MessageType::NBIRTH) {
            EXPECT_EQ(*m.payload.seq, 0u);
            born.clear();
        } else if (expectedSeq) {
            EXPECT_EQ(*m.payload.seq, *expectedSeq) << messageTypeName(m.topic.type) << " " << m.topic.device;
        }
        expectedSeq = (*m.payload.seq + 1) % 256;
        if (m.topic.type == MessageType::DBIRTH)
            born.insert(m.topic.device);
        if (m.topic.type == MessageType::DDATA) {
            EXPECT_TRUE(born.contains(m.topic.device)) << "data of " << m.topic.device << " before its birth";
        }
    }
}

class FleetBrokerTest : public ::testing::Test {
protected:
    void SetUp() override { VARNEK_NEED_BROKER(); }

    /// Starts the broker and a listener of the group "Plant" on it.
    void startBrokerAndListen() {
        ASSERT_TRUE(broker.start()) << broker.log();
        listener = std::make_unique<test::GroupListener>(broker.port(), "Plant");
        ASSERT_TRUE(listener->waitConnected());
    }

    test::BrokerProcess broker;
    std::unique_ptr<test::GroupListener> listener;
};

TEST_F(FleetBrokerTest, StationPublishesBirthsDataItsAlarmAndDiesWhenKilled) {
    ASSERT_NO_FATAL_FAILURE(startBrokerAndListen());

    test::StationHome home(broker.port(), "Plant", "pumpA");
    ASSERT_TRUE(home.startStation());
    const auto alarmHeard = [&] { return std::ranges::any_of(listener->of("pumpA"), alarmLevel); };
    ASSERT_TRUE(test::waitUntil(alarmHeard, 90000)) << home.stationOutput();
    // Some data after the alarm, then the station dies without a goodbye.
    const std::size_t before = listener->of("pumpA").size();
    test::waitUntil([&] { return listener->of("pumpA").size() > before + 2; }, 10000);
    home.killStation();
    ASSERT_TRUE(test::waitUntil([&] { return heard(listener->of("pumpA"), MessageType::NDEATH); }, 30000));

    const std::vector<HeardMessage> messages = listener->of("pumpA");
    EXPECT_EQ(listener->undecodable(), 0);
    expectLifecycleOrder(messages);

    // The node's birth and its death (the connection's will) carry the same birth-death number.
    const Metric* birthSeq = messages.front().payload.find(kBdSeqMetric);
    const Metric* deathSeq = messages.back().payload.find(kBdSeqMetric);
    ASSERT_TRUE(birthSeq && deathSeq);
    EXPECT_EQ(messages.back().topic.type, MessageType::NDEATH);
    EXPECT_EQ(birthSeq->number(), deathSeq->number());
    EXPECT_TRUE(messages.front().payload.find(kRebirthMetric));

    // Channel 1's birth: what it is, its bins and the limit that fired.
    const auto birth = std::ranges::find_if(messages, [](const HeardMessage& m) {
        return m.topic.type == MessageType::DBIRTH && m.topic.device == "ch1";
    });
    ASSERT_NE(birth, messages.end());
    ASSERT_TRUE(birth->payload.find("Name"));
    EXPECT_FALSE(birth->payload.find("Name")->text().empty());
    ASSERT_TRUE(birth->payload.find("Tach 1/Bin 1/Name"));
    EXPECT_EQ(birth->payload.find("Tach 1/Bin 1/Name")->text(), "Overall");
    ASSERT_TRUE(birth->payload.find("Tach 1/Bin 1/Limit/HI"));
    EXPECT_FLOAT_EQ(static_cast<float>(*birth->payload.find("Tach 1/Bin 1/Limit/HI")->number()), 0.2f);
    ASSERT_TRUE(birth->payload.find("Tach 1/Bin 10/Value"));
    ASSERT_TRUE(birth->payload.find(kAlarmLevelMetric));
    EXPECT_TRUE(birth->payload.find(kAlarmLevelMetric)->isNull());

    // Channel 1 is a bearing-housing accelerometer: its birth declares its severity, and a zone is
    // reported once a block is through.
    ASSERT_TRUE(birth->payload.find("Zone"));
    ASSERT_TRUE(birth->payload.find("Velocity RMS"));
    const bool zoneReported = std::ranges::any_of(messages, [](const HeardMessage& m) {
        const Metric* zone = m.payload.find("Zone");
        const Metric* velocity = m.payload.find("Velocity RMS");
        return m.topic.device == "ch1" && zone && !zone->isNull() && zone->text().size() == 1 &&
               zone->text()[0] >= 'A' && zone->text()[0] <= 'D' && (!velocity || velocity->units == "in/s");
    });
    EXPECT_TRUE(zoneReported);

    // The alarm event: channel 1's HI, stamped with the alarm log's time, and its latch in the data.
    const auto alarm = std::ranges::find_if(messages, alarmLevel);
    ASSERT_EQ(alarm->topic.device, "ch1");
    EXPECT_EQ(alarmLevel(*alarm)->text(), "HI");
    EXPECT_EQ(alarm->payload.find(kAlarmBandMetric)->text(), "Overall");
    const auto logged = home.firstAlarm();
    ASSERT_GT(logged.timeStamp, 0.0);
    EXPECT_EQ(logged.channel, 1);
    EXPECT_EQ(alarmLevel(*alarm)->timestamp, epochMs(logged.timeStamp, logged.milliseconds));
    EXPECT_FLOAT_EQ(static_cast<float>(*alarm->payload.find(kAlarmValueMetric)->number()), logged.value);
    EXPECT_FALSE(alarmLevel(*alarm)->historical);
    const bool latchReported = std::ranges::any_of(messages, [](const HeardMessage& m) {
        const Metric* latch = m.payload.find("Tach 1/Bin 1/Alarm/HI");
        return m.topic.type == MessageType::DDATA && m.topic.device == "ch1" && latch &&
               latch->number() == 1.0;
    });
    EXPECT_TRUE(latchReported);
}

/// A station in this process: the template project and a publisher fed by hand.
struct InProcessStation {
    explicit InProcessStation(uint16_t port) {
        test::ensureApplication();
        Project project(st, StationFolder(home.path()), messages);
        if (!project.StartStation())
            throw std::runtime_error("the template project did not open");
        project.close();
        settings.broker = {"127.0.0.1", port};
        settings.group = "Plant";
        settings.node = "pumpB";
        restartPublisher();
    }
    void restartPublisher() {
        publisher.reset();
        publisher =
            std::make_unique<FleetPublisher>(st, settings, home / kFleetStoreFile, [this] { return &live; });
    }

    test::TempDir home;
    Station st;
    test::RecordingMessages messages;
    LiveResults live;
    FleetSettings settings;
    std::unique_ptr<FleetPublisher> publisher;
};

AlarmRecord hiAlarm() {
    AlarmRecord alarm;
    alarm.TimeStamp = toDateTime({2024, 3, 5, 10, 0, 4, 0});
    alarm.Milliseconds = 800;
    alarm.Channel = 1;
    alarm.Tach = 1;
    alarm.Bin = 1;
    alarm.Level = Hi;
    alarm.Value = 0.25f;
    return alarm;
}

TEST_F(FleetBrokerTest, AlarmsWhileTheBrokerIsDownArriveAsHistoricalAfterItsRestart) {
    ASSERT_NO_FATAL_FAILURE(startBrokerAndListen());
    InProcessStation station(broker.port());
    FleetPublisher& publisher = *station.publisher;
    publisher.start();
    ASSERT_TRUE(test::waitUntil([&] { return heard(listener->of("pumpB"), MessageType::DBIRTH); }));
    EXPECT_EQ(publisher.stateText().toStdString(), "Broker: online");

    broker.stop();
    ASSERT_TRUE(test::waitUntil([&] { return publisher.state() == FleetPublisher::LinkState::Offline; }));
    EXPECT_EQ(publisher.stateText().toStdString(), "Broker: offline");
    AlarmRecord alarm = hiAlarm();
    publisher.alarmLogged(alarm);
    alarm.Level = HiHi;
    alarm.Milliseconds = 900;
    publisher.alarmLogged(alarm);
    EXPECT_EQ(publisher.store().alarms().size(), 2u);
    publisher.finishStoreWrites(); // written on the store's own thread
    EXPECT_TRUE(std::filesystem::exists(station.home / kFleetStoreFile)) << "kept on disk";

    const std::size_t heardBefore = listener->of("pumpB").size();
    ASSERT_TRUE(broker.start()) << broker.log();
    const auto historicalAlarms = [&] {
        std::vector<const Metric*> found;
        const auto all = listener->of("pumpB");
        for (std::size_t i = heardBefore; i < all.size(); ++i)
            if (const Metric* level = alarmLevel(all[i]))
                found.push_back(level);
        return found;
    };
    ASSERT_TRUE(test::waitUntil([&] { return historicalAlarms().size() == 2; }, 60000)) << broker.log();

    // Keep a copy: the listener's list grows while we look.
    const std::vector<HeardMessage> all = listener->of("pumpB");
    // From the new connection's birth on (the old connection's will may come in between).
    const auto newBirth =
        std::find_if(all.begin() + static_cast<std::ptrdiff_t>(heardBefore), all.end(),
                     [](const HeardMessage& m) { return m.topic.type == MessageType::NBIRTH; });
    const std::vector<HeardMessage> after(newBirth, all.end());
    expectLifecycleOrder(after);
    std::vector<std::pair<std::string, uint64_t>> events;
    for (const HeardMessage& m : after)
        if (const Metric* level = alarmLevel(m)) {
            EXPECT_TRUE(level->historical);
            events.emplace_back(level->text(), level->timestamp.value_or(0));
        }
    const uint64_t stamp = epochMs(alarm.TimeStamp, 0);
    EXPECT_EQ(events,
              (std::vector<std::pair<std::string, uint64_t>>{{"HI", stamp + 800}, {"HI-HI", stamp + 900}}));
    // The new connection has a birth-death number of its own.
    EXPECT_NE(all.front().payload.find(kBdSeqMetric)->number(),
              after.front().payload.find(kBdSeqMetric)->number());
    EXPECT_TRUE(publisher.store().empty());
    // Cleared within a second of the last write, on the store's own thread.
    EXPECT_TRUE(
        test::waitUntil([&] { return !std::filesystem::exists(station.home / kFleetStoreFile); }, 5000));
}

TEST_F(FleetBrokerTest, WhatAStationKeptBeforeARestartIsSentWhenTheBrokerIsReached) {
    // The broker is not started yet: out of reach.
    InProcessStation station(broker.port());
    station.publisher->start();
    ASSERT_TRUE(
        test::waitUntil([&] { return station.publisher->state() == FleetPublisher::LinkState::Offline; }));
    station.publisher->alarmLogged(hiAlarm());
    station.st.CurrentIndex.TimeStamp = toDateTime({2024, 3, 5, 10, 0, 5, 0});
    station.live.gauges[0].value.at(1, 1) = 0.5f;
    station.publisher->blockProcessed();
    station.restartPublisher(); // the station stops and starts again, still without a broker
    EXPECT_TRUE(std::filesystem::exists(station.home / kFleetStoreFile));

    ASSERT_NO_FATAL_FAILURE(startBrokerAndListen());
    station.publisher->start();
    const auto historical = [&](const char* name) -> std::optional<Metric> {
        for (const HeardMessage& m : listener->of("pumpB"))
            if (const Metric* found = m.payload.find(name); found && found->historical)
                return *found;
        return std::nullopt;
    };
    ASSERT_TRUE(
        test::waitUntil([&] { return historical(kAlarmLevelMetric) && historical("Tach 1/Bin 1/Value"); }));
    EXPECT_EQ(historical(kAlarmLevelMetric)->timestamp, epochMs(hiAlarm().TimeStamp, 800));
    EXPECT_EQ(historical("Tach 1/Bin 1/Value")->number(), 0.5);
    EXPECT_EQ(historical("Tach 1/Bin 1/Value")->timestamp, epochMs(station.st.CurrentIndex.TimeStamp, 0));
    expectLifecycleOrder(listener->of("pumpB"));
    EXPECT_TRUE(
        test::waitUntil([&] { return !std::filesystem::exists(station.home / kFleetStoreFile); }, 5000));
}

TEST_F(FleetBrokerTest, CommandsAreObeyedOnlyAsBooleanRebirthsOfSaneSizeAtMostOncePerSecond) {
    ASSERT_NO_FATAL_FAILURE(startBrokerAndListen());
    InProcessStation station(broker.port());
    FleetPublisher& publisher = *station.publisher;
    publisher.start();
    ASSERT_TRUE(test::waitUntil([&] { return heard(listener->of("pumpB"), MessageType::DBIRTH); }));
    const auto nodeBirths = [&] {
        return std::ranges::count_if(
            listener->of("pumpB"), [](const HeardMessage& m) { return m.topic.type == MessageType::NBIRTH; });
    };
    const std::string commandTopic = Topic{"Plant", MessageType::NCMD, "pumpB", {}}.text();
    const auto command = [&](Metric rebirth, std::size_t padding = 0) {
        Payload p{1, std::nullopt, {std::move(rebirth)}};
        for (std::size_t i = 0; i < padding; ++i)
            p.metrics.emplace_back("pad " + std::to_string(i), MetricType::Double, 1.0);
        ASSERT_TRUE(listener->link().publish({commandTopic, encodePayload(p), 0, false, false}));
    };
    test::runFor(FleetPublisher::kRebirthEveryMs + 100); // past the first births' rate limit
    const auto birthsBefore = nodeBirths();
    const int ignoredBefore = publisher.ignoredCommands();

    // Not obeyed: a Rebirth sent as a number, one that is false, one inside a payload far too large.
    command(Metric(kRebirthMetric, MetricType::Double, 1.0));
    command(Metric(kRebirthMetric, MetricType::Boolean, false));
    command(Metric(kRebirthMetric, MetricType::Boolean, true), 20000);
    ASSERT_TRUE(test::waitUntil([&] { return publisher.ignoredCommands() >= ignoredBefore + 2; }, 20000));
    test::runFor(500);
    EXPECT_EQ(nodeBirths(), birthsBefore) << "no births for a double, a false or an oversized command";
    EXPECT_EQ(publisher.ignoredCommands(), ignoredBefore + 2);

    // A burst of twenty Boolean rebirths and host states: births at once, then once more a second later.
    const int roundsBefore = publisher.birthRounds();
    for (int i = 0; i < 10; ++i) {
        command(Metric(kRebirthMetric, MetricType::Boolean, true));
        listener->link().publish({std::string(kTopicNamespace) + "/STATE/host" + std::to_string(i),
                                  "{\"online\":true,\"timestamp\":1}", 1, false, false});
    }
    ASSERT_TRUE(test::waitUntil([&] { return publisher.birthRounds() == roundsBefore + 2; }, 20000));
    test::runFor(2 * FleetPublisher::kRebirthEveryMs);
    EXPECT_EQ(publisher.birthRounds(), roundsBefore + 2);
    ASSERT_TRUE(test::waitUntil([&] { return nodeBirths() == birthsBefore + 2; }, 20000));
}

TEST_F(FleetBrokerTest, AFloodOfAlarmsWithTheBrokerDownCostsOneAppendedWriteASecond) {
    // The broker is not started: out of reach.
    InProcessStation station(broker.port());
    station.settings.storeAlarms = 500;
    station.restartPublisher();
    FleetPublisher& publisher = *station.publisher;
    publisher.start();
    ASSERT_TRUE(test::waitUntil([&] { return publisher.state() == FleetPublisher::LinkState::Offline; }));
    const std::filesystem::path file = station.home / kFleetStoreFile;

    AlarmRecord alarm = hiAlarm();
    publisher.alarmLogged(alarm);
    publisher.finishStoreWrites();
    const std::vector<unsigned char> first = test::readAll(file);
    ASSERT_FALSE(first.empty());
    const int writesBefore = publisher.storeWrites();
    QElapsedTimer flood;
    flood.start();
    for (int i = 0; i < 1000; ++i) {
        alarm.Milliseconds = static_cast<int16_t>(i % 1000);
        publisher.alarmLogged(alarm);
    }
    const qint64 floodMs = flood.elapsed();
    EXPECT_LE(publisher.storeWrites() - writesBefore, floodMs / FleetPublisher::kStoreWriteEveryMs + 1)
        << "1000 alarms in " << floodMs << " ms";
    EXPECT_EQ(publisher.store().alarms().size(), 500u);

    // The batch follows within a second, appended behind what the file held.
    ASSERT_TRUE(test::waitUntil([&] { return publisher.storeWrites() > writesBefore; }, 5000));
    publisher.finishStoreWrites();
    const std::vector<unsigned char> after = test::readAll(file);
    ASSERT_GT(after.size(), first.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), after.begin())) << "appended, not rewritten";
    FleetStore reread(file, 500);
    reread.load();
    EXPECT_EQ(reread.alarms(), publisher.store().alarms());
}

/// varnek-cli fleet --once on the test's broker.
std::string fleetTable(const test::BrokerProcess& broker) {
    QProcess cli;
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QString::fromStdString(test::cliProgram().string()),
              {QStringLiteral("fleet"), QStringLiteral("--broker"), QString::fromStdString(broker.address()),
               QStringLiteral("--group"), QStringLiteral("Plant"), QStringLiteral("--once")});
    if (!cli.waitForFinished(60000))
        cli.kill();
    return cli.readAll().toStdString() +
           (cli.exitCode() == 0 ? "" : "\n(exit " + std::to_string(cli.exitCode()) + ")");
}

TEST_F(FleetBrokerTest, FleetViewShowsBothStationsWithTheirAlarmsAndAKilledOneOffline) {
    ASSERT_NO_FATAL_FAILURE(startBrokerAndListen());
    test::StationHome pumpA(broker.port(), "Plant", "pumpA");
    test::StationHome pumpB(broker.port(), "Plant", "pumpB");
    ASSERT_TRUE(pumpA.startStation());
    ASSERT_TRUE(pumpB.startStation());
    for (const char* node : {"pumpA", "pumpB"})
        ASSERT_TRUE(
            test::waitUntil([&] { return std::ranges::any_of(listener->of(node), alarmLevel); }, 90000))
            << node;

    // Started after the stations' births: it asks for them again.
    const std::string both = fleetTable(broker);
    EXPECT_NE(both.find("Group Plant: 2 stations, 2 online"), std::string::npos) << both;
    for (const char* node : {"pumpA           online", "pumpB           online"})
        EXPECT_NE(both.find(node), std::string::npos) << both;
    EXPECT_NE(both.find("ALARM HI Overall"), std::string::npos) << both;

    // A view left running sees a killed station go offline.
    QProcess watching;
    watching.setProcessChannelMode(QProcess::MergedChannels);
    watching.start(QString::fromStdString(test::cliProgram().string()),
                   {QStringLiteral("fleet"), QStringLiteral("--broker"),
                    QString::fromStdString(broker.address()), QStringLiteral("--group"),
                    QStringLiteral("Plant")});
    std::string shown;
    const auto showsLast = [&](const std::string& part) {
        return test::waitUntil(
            [&] {
                shown += watching.readAll().toStdString();
                const std::size_t lastTable = shown.rfind("Group Plant:");
                return lastTable != std::string::npos && shown.find(part, lastTable) != std::string::npos;
            },
            60000);
    };
    EXPECT_TRUE(showsLast("pumpB           online")) << shown;
    pumpB.killStation();
    EXPECT_TRUE(showsLast("pumpB           OFFLINE")) << shown;
    EXPECT_TRUE(showsLast("pumpA           online")) << shown;
    watching.terminate();
    watching.waitForFinished(10000);
    pumpA.killStation();
}

TEST_F(FleetBrokerTest, FleetViewWithoutABrokerSaysSo) {
    // The broker is configured, never started: nothing listens on its port.
    const std::string shown = fleetTable(broker);
    EXPECT_NE(shown.find("cannot reach the broker 127.0.0.1:" + std::to_string(broker.port())),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("(exit 2)"), std::string::npos) << shown;
}

} // namespace
} // namespace varnek
