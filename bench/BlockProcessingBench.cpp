// One block of eight channels through the whole block processing: five vibration channels and three
// tach references, every gauge bin, live spectra on. Counters: microseconds per block and the real-time
// factor (block duration / processing time; the station needs well over 1).
//
// BM_TransformFloor runs only the transforms one such block needs, on the same plan and size: the
// processing cannot get below it. BM_ProcessBlock measures that floor again right after its own loop
// and reports floor_ratio, processing over floor in thread CPU time, so one run gives the comparison
// whatever else the machine is doing:
//   varnek_bench --benchmark_filter='BM_ProcessBlock|BM_TransformFloor' --benchmark_repetitions=3

#include "MachineBlocks.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/LiveResults.h"
#include "acquisition/PowerSpectrum.h"
#include "model/Station.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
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

/// CPU time of this thread: other processes on a shared machine do not count into it.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// Transforms of one block of the machine: the windowed spectrum of every channel (live spectra are
/// on, so the tachs' too) and, for the cross phases, the unwindowed block of every vibration channel
/// and of every tach reference once.
int transformsPerBlock(const Station& st) {
    int vibration = 0;
    int spectra = 0;
    for (int c = 1; c <= kChannels; ++c) {
        const char type = st.gConfig.chan.type(c);
        spectra += type != 'U' ? 1 : 0;
        vibration += type != 'U' && type != 'K' ? 1 : 0;
    }
    return spectra + vibration + st.gTachCount;
}

/// The transform floor of one block: the same plan, executed as often as the block needs it.
class TransformFloor {
public:
    TransformFloor(int blockSize, int transforms) : fft_(blockSize), transforms_(transforms) {
        const std::vector<float> raw = bench::machineBlock(blockSize);
        std::copy_n(raw.begin(), blockSize, fft_.input().begin());
    }
    void run() {
        for (int i = 0; i < transforms_; ++i) {
            fft_.execute();
        }
        benchmark::DoNotOptimize(fft_.output().data());
    }
    int transforms() const { return transforms_; }

private:
    PowerSpectrum fft_;
    int transforms_;
};

void BM_TransformFloor(benchmark::State& state) {
    const int blockSize = static_cast<int>(state.range(0));
    Station st;
    setupStation(st, blockSize);
    TransformFloor floor(blockSize, transformsPerBlock(st));
    for (auto _ : state) {
        floor.run();
    }
    state.counters["transforms"] = floor.transforms();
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
    const double cpuStart = threadCpuSeconds();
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
    const double cpu = threadCpuSeconds() - cpuStart;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (st.CurrentIndex.Speed[0] <= 0.0f || checks == 0) {
        state.SkipWithError("the synthetic block did not exercise the tach references");
        return;
    }
    const auto blocks = static_cast<double>(state.iterations());

    // The floor right after, for as many blocks, so that both see the same machine.
    TransformFloor floor(blockSize, transformsPerBlock(st));
    const double floorStart = threadCpuSeconds();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        floor.run();
    }
    const double floorCpu = threadCpuSeconds() - floorStart;

    const double perBlock = elapsed / blocks;
    const double blockSeconds = blockSize / (2.56 * kAnalysisFreq);
    state.counters["us_per_block"] = perBlock * 1e6;
    state.counters["realtime_factor"] = blockSeconds / perBlock;
    state.counters["floor_us"] = floorCpu / blocks * 1e6;
    state.counters["floor_ratio"] = cpu / floorCpu;
}

BENCHMARK(BM_TransformFloor)->Arg(8192)->Arg(2048)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessBlock)->Arg(8192)->Arg(2048)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
