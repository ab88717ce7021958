// One block of eight channels through the whole block processing: five vibration channels and three
// tach references, every gauge bin, live spectra on. Counters: microseconds per block and the real-time
// factor (block duration / processing time; the station needs well over 1).

#include "MachineBlocks.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/LiveResults.h"
#include "model/Station.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

using namespace varnek;

using bench::kAnalysisFreq;

void setupStation(Station& st, int blockSize) {
    bench::configureMachine(st.gConfig, st.limits.table, blockSize);
    st.gDeltaSpeedRpm = 100.0f;
    st.gLimitCheckOn = true;
    st.gTachCount = 3;
    st.gTachChannel = {0, 6, 7, 8};
}

void BM_ProcessBlock(benchmark::State& state) {
    const int blockSize = static_cast<int>(state.range(0));
    Station st;
    setupStation(st, blockSize);
    LiveResults live;
    live.liveSpectrumWanted = true;
    BlockProcessor bp(st);
    long checks = 0;
    bp.setLimitCheckHook([&checks](LiveResults&) { ++checks; });
    bp.configure(live);
    const std::vector<float> raw = bench::machineBlock(blockSize);
    int avgCount = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (avgCount < st.gConfig.acq.Averages) {
            ++avgCount;
        }
        st.CurrentIndex.TimeStamp += 1e-6;
        bp.processBlock(raw, avgCount, live);
        benchmark::DoNotOptimize(live.gauges);
        live.restartRequested = false;
        st.gStoreNow = st.gStoreAllowed = st.gAlarmAllowed = false;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (st.CurrentIndex.Speed[0] <= 0.0f || checks == 0) {
        state.SkipWithError("the synthetic block did not exercise the tach references");
        return;
    }
    const double perBlock = elapsed / static_cast<double>(state.iterations());
    const double blockSeconds = blockSize / (2.56 * kAnalysisFreq);
    state.counters["us_per_block"] = perBlock * 1e6;
    state.counters["realtime_factor"] = blockSeconds / perBlock;
}

BENCHMARK(BM_ProcessBlock)->Arg(8192)->Arg(2048)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
