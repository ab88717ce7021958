// A paced run of the engine on the simulated front end at the fastest block rate (20 kHz analysis,
// BlockSize 512: 100 blocks a second): does the engine keep up without skipping block numbers, and
// what share of the wall time goes into block processing?

#include "BenchApplication.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/ProcessingStage.h"
#include "acquisition/SimulatedTrevlin.h"
#include "model/ConfigDerivation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace varnek;
using bench::application;
using bench::QuietMessages;

/// Times the processing stage it wraps.
class TimedStage final : public ProcessingStage {
public:
    explicit TimedStage(ProcessingStage& inner) : inner_(inner) {}
    void configure(LiveResults& live) override { inner_.configure(live); }
    void processBlock(std::span<const float> raw, int avgCount, LiveResults& live) override {
        const auto t0 = std::chrono::steady_clock::now();
        inner_.processBlock(raw, avgCount, live);
        busy += std::chrono::steady_clock::now() - t0;
    }
    std::chrono::steady_clock::duration busy{};

private:
    ProcessingStage& inner_;
};

void BM_PacedRunAt100BlocksPerSecond(benchmark::State& state) {
    application();
    const int seconds = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Station st;
        st.gConfig = templateConfigSet();
        st.gConfig.acq.BlockSize = 512;
        st.gConfig.acq.AnalysisFreq = 20000.0;
        InitTachs(st);
        DeriveTriggers(st);
        SetDefaultBands(st.limits.table, st.gTachCount, st.gConfig.acq.AnalysisFreq);

        SystemClock clock;
        SimulatedTrevlin driver([&] { return st.gConfig; }, clock);
        BlockProcessor processor(st);
        BlockProcessorStage stage(processor);
        TimedStage timed(stage);
        QuietMessages messages;
        EngineHooks hooks;
        BlockStorage storage;
        AcquisitionEngine engine({st, driver, timed, clock, messages, hooks, storage});

        int64_t processed = 0;
        int64_t skipped = 0;
        qint32 previous = -1;
        QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [&](qint32 number) {
            if (previous >= 0 && number > previous + 1)
                skipped += number - previous - 1;
            previous = number;
            ++processed;
        });

        QEventLoop loop;
        QObject::connect(&engine, &AcquisitionEngine::runEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(seconds * 1000, [&] { st.gAcqOn = false; });
        const auto t0 = std::chrono::steady_clock::now();
        st.gAcqOn = true;
        engine.wwStart();
        loop.exec();
        const auto wall = std::chrono::steady_clock::now() - t0;

        state.counters["blocks"] = static_cast<double>(processed);
        state.counters["skipped_blocks"] = static_cast<double>(skipped);
        state.counters["processing_share_pct"] = 100.0 * std::chrono::duration<double>(timed.busy).count() /
                                                 std::chrono::duration<double>(wall).count();
    }
}
// One simulated minute, as a real-time run: run it on its own with
// --benchmark_filter=PacedRun (it takes a minute of wall time).
BENCHMARK(BM_PacedRunAt100BlocksPerSecond)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
