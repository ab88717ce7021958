// One transfer-timer run between two stations on loopback: BlockSize 8192 with all eight channels
// asked for, i.e. "$TP", "$TS", "$TB", "$TR" and 128 "$TD" frames, each waiting for its "$OK". The run
// must finish well inside the 1-second timer.

#include "BenchApplication.h"
#include "model/Clock.h"
#include "model/ConfigDerivation.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "network/NetFrame.h"
#include "network/NetworkSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <random>

namespace varnek {
namespace {

// Measures a full transfer run between a server and a client session living in one thread.
// Stations builds both ends, connects them, has the client ask for its channels and sets ready
// when the server has the request and nothing left to send. After that, transfer starts one run by
// hand and waits for the finished signal. Socket traffic advances while waitUntil runs its event
// loop, so setup and measurement both wait through it. A final comparison of the two waveform
// arrays shows whether the data arrived.
class SilentMessages final : public UserMessages {
public:
    void information(const std::string&, const std::string&) override {}
    void warning(const std::string&, const std::string&) override {}
    bool question(const std::string&, const std::string&, bool) override { return false; }
};

class LiveTables final : public StationActions {
public:
    LiveResults& live() override { return live_; }
    LiveResults live_;
};

bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // A zero interval fires on each pass of the loop, so the condition is checked again as soon as
    // pending events are handled.
    poll.start(0);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again because the loop also ends on the timeout; the result then tells whether the
    // condition was met.
    return done();
}

uint16_t freeBasePort() {
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(20000, 60000);
    for (;;) {
        const auto base = static_cast<uint16_t>(pick(random));
        bool free = true;
        for (int k = 0; k < kClientPorts && free; ++k) {
            // The probe is destroyed at the end of each turn, which releases the port for the
            // session that will listen on it.
            QTcpServer probe;
            free = probe.listen(QHostAddress::Any, static_cast<quint16>(base + k));
        }
        if (free)
            return base;
    }
}

struct Stations {
    static constexpr int kBlockSize = 8192;

    Stations() {
        server.gConfig = templateConfigSet();
        server.gConfig.acq.BlockSize = kBlockSize;
        server.gAcqOn = true;
        server.nodeTable.NodeOption = 5; // each frame waits for its "$OK" (up to 5 s)
        serverActions.live_.blockSize = kBlockSize;
        serverActions.live_.DisplayTimeBlock.assign(static_cast<std::size_t>(kBlockSize) * kChannels, 0.5f);
        client.nodeTable.NodeOption = 5;
        clientActions.live_.blockSize = kBlockSize;
        // Zeros here against 0.5 on the server, so the arrays can only match at the end if samples
        // were received.
        clientActions.live_.DisplayTimeBlock.assign(static_cast<std::size_t>(kBlockSize) * kChannels, 0.0f);

        const uint16_t port = freeBasePort();
        serverSession = std::make_unique<NetworkSession>(server, serverActions, view, clock, messages,
                                                         SessionSettings{port, port, "", true});
        serverSession->StartListening(0);
        clientSession = std::make_unique<NetworkSession>(client, clientActions, view, clock, messages,
                                                         SessionSettings{port, port, "", false});
        int configured = 0;
        const QMetaObject::Connection counting =
            QObject::connect(serverSession.get(), &NetworkSession::configurationSent, [&] { ++configured; });
        // A long node delay keeps the server's own timer out of the measured runs.
        clientSession->connectToHost("127.0.0.1", 3600);
        ready = waitUntil([&] { return configured > 0 && clientSession->sendIdle(); });
        // The lambda refers to the local counter, which is gone once the constructor returns.
        QObject::disconnect(counting);
        client.wantedChannels.fill(true);
        clientSession->sendClientRequest();
        // If the first wait timed out, the second is skipped, which spares another minute of
        // waiting.
        ready = ready &&
                waitUntil([&] { return server.requestedChannels[kChannels] && serverSession->sendIdle(); });
        QObject::connect(serverSession.get(), &NetworkSession::transferRunFinished, [this] { ++runs; });
    }

    /// One run of the transfer timer, from its start to its last acknowledged frame.
    bool transfer() {
        // Taken before the run starts, so even a run that finished inside the call would be
        // counted.
        const int before = runs;
        serverSession->runTransfer(serverSession->connectedSocket());
        return waitUntil([&] { return runs > before; });
    }

    Station server;
    Station client;
    LiveTables serverActions;
    LiveTables clientActions;
    NetworkView view;
    SilentMessages messages;
    SystemClock clock;
    // The sessions are declared after the stations, actions, view, messages and clock they are
    // built on, and so are destroyed before them.
    std::unique_ptr<NetworkSession> serverSession;
    std::unique_ptr<NetworkSession> clientSession;
    bool ready = false;
    int runs = 0;
};

void BM_TransferRunBlock8192AllChannels(benchmark::State& state) {
    bench::ensureApplication();
    Stations stations;
    if (!stations.ready) {
        state.SkipWithError("the stations did not connect");
        return;
    }
    // Four opening frames plus the data frames: 8 channels of 16 segments give 128, so 132 in all.
    constexpr int kFramesPerRun = 4 + kChannels * (Stations::kBlockSize / kSegmentSamples);
    for (auto _ : state) {
        if (!stations.transfer()) {
            state.SkipWithError("a transfer run did not finish");
            // SkipWithError does not leave the loop by itself; without the return, further runs
            // would each wait for their timeout.
            return;
        }
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(kFramesPerRun), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["frames_per_run"] = kFramesPerRun;
    if (stations.clientActions.live_.DisplayTimeBlock != stations.serverActions.live_.DisplayTimeBlock)
        state.SkipWithError("the client's waveforms differ from the server's");
}
BENCHMARK(BM_TransferRunBlock8192AllChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace varnek
