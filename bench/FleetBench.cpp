// Acquisition while the plant broker is up and while it is down. Each block is processed as the engine
// does (the machine of MachineBlocks.h, 2048 samples), handed to the publisher and followed by 15
// alarm events, as fast as the machine allows; the event loop runs between blocks. With the broker up
// the events are published; with it down they go to the store beside the station files. Counters:
// blocks per second in either state and down_over_up, their ratio (the station needs 0.9 or more:
// the store must not slow acquisition down). Needs the mosquitto broker program.
//   varnek_bench --benchmark_filter=BM_FleetBlocks

#include "BenchApplication.h"
#include "MachineBlocks.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/LiveResults.h"
#include "fleet/FleetPublisher.h"
#include "model/Station.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace varnek;

constexpr int kBlockSize = 2048;
constexpr int kAlarmsPerBlock = 15;
constexpr double kSecondsPerState = 3.0;

QString brokerProgram() {
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    return found.isEmpty()
               ? QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin")})
               : found;
}

uint16_t freeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

/// A broker on a loopback port of its own, for as long as it lives.
class Broker {
public:
    bool start(const QString& program, const QString& folder, uint16_t port) {
        const QString config = folder + QStringLiteral("/mosquitto.conf");
        std::ofstream(config.toStdString()) << "listener " << port << " 127.0.0.1\nallow_anonymous true\n";
        process_.start(program, {QStringLiteral("-c"), config});
        if (!process_.waitForStarted(10000))
            return false;
        // A refused probe returns at once: give the broker up to 10 s to open its port.
        for (int i = 0; i < 200 && process_.state() == QProcess::Running; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (probe.waitForConnected(200))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void stop() {
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    ~Broker() {
        if (process_.state() != QProcess::NotRunning)
            stop();
    }

private:
    QProcess process_;
};

/// Runs blocks for `seconds`; returns blocks per second.
double runBlocks(Station& st, BlockProcessor& bp, LiveResults& live, FleetPublisher& fleet, double seconds) {
    const std::vector<float> raw = bench::machineBlock(kBlockSize);
    AlarmRecord alarm;
    alarm.Channel = 1;
    alarm.Tach = 1;
    alarm.Bin = 1;
    alarm.Level = Hi;
    alarm.Value = 0.25f;
    long blocks = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    while (elapsed < seconds) {
        st.CurrentIndex.TimeStamp += 1e-6;
        bp.processBlock(raw, st.gConfig.acq.Averages, live);
        fleet.blockProcessed();
        for (int i = 0; i < kAlarmsPerBlock; ++i) {
            alarm.TimeStamp = st.CurrentIndex.TimeStamp;
            alarm.Milliseconds = static_cast<int16_t>(i);
            fleet.alarmLogged(alarm);
        }
        QCoreApplication::processEvents();
        ++blocks;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return static_cast<double>(blocks) / elapsed;
}

/// Lets the event loop run until `done` holds, for at most 20 s.
template <typename Done> bool waitFor(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

void BM_FleetBlocks(benchmark::State& state) {
    bench::ensureApplication();
    const QString program = brokerProgram();
    if (program.isEmpty()) {
        state.SkipWithError("mosquitto is not installed");
        return;
    }
    QTemporaryDir home;
    Station st;
    bench::configureMachine(st.gConfig, st.limits.table, kBlockSize);
    st.gTachCount = 3;
    st.gTachChannel = {0, 6, 7, 8};
    st.CurrentIndex.TimeStamp = 45000.0;
    LiveResults live;
    BlockProcessor bp(st);
    bp.configure(live);

    const uint16_t port = freeLoopbackPort();
    Broker broker;
    if (!broker.start(program, home.path(), port)) {
        state.SkipWithError("the broker did not start");
        return;
    }
    FleetSettings settings;
    settings.broker = {"127.0.0.1", port};
    settings.group = "Bench";
    settings.node = "machine";
    FleetPublisher fleet(st, settings, home.filePath(QStringLiteral("fleet-pending.bin")).toStdString(),
                         [&live] { return &live; });
    fleet.start();
    if (!waitFor([&] { return fleet.state() == FleetPublisher::LinkState::Online; })) {
        state.SkipWithError("the publisher did not reach the broker");
        return;
    }
    double up = 0.0;
    double down = 0.0;
    for (auto _ : state) {
        up = runBlocks(st, bp, live, fleet, kSecondsPerState);
        broker.stop();
        waitFor([&] { return fleet.state() != FleetPublisher::LinkState::Online; });
        down = runBlocks(st, bp, live, fleet, kSecondsPerState);
    }
    state.counters["blocks_per_s_up"] = up;
    state.counters["blocks_per_s_down"] = down;
    state.counters["down_over_up"] = down / up;
    state.counters["store_writes"] = fleet.storeWrites();
    state.counters["alarms_kept"] = static_cast<double>(fleet.store().alarmCount());
}

BENCHMARK(BM_FleetBlocks)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
