// One overlap step (a block cut from two stored blocks: speed of the joined tach block and every gauge
// value of the reference tach) beside the live processing of a block of the same size. Counter:
// microseconds per step; the goal is a step costing no more than one live block (BM_ProcessBlock).

#include "MachineBlocks.h"
#include "analysis/OverlapStepProcessor.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace varnek;

void BM_OverlapStep(benchmark::State& state) {
    const int blockSize = static_cast<int>(state.range(0));
    ConfigSet set;
    LimitTable bands;
    bench::configureMachine(set, bands, blockSize);
    // Stored blocks are in EU; the machine's volts serve as well for the cost of a step.
    const std::vector<float> first = bench::machineBlock(blockSize, 0);
    const std::vector<float> second = bench::machineBlock(blockSize, 1);
    OverlapStepProcessor processor(1, bands);
    processor.configure(set);
    processor.setSources(first, second, {}, {});
    OverlapStep step;
    step.TimePosFirst = 1;
    step.TimePosSecond = 2;
    step.StepCount = 8;
    int j = 0;
    for (auto _ : state) {
        step.StepIndex = j;
        j = (j + 1) % step.StepCount;
        processor.process(step);
        benchmark::DoNotOptimize(step.StepData);
    }
    if (step.StepSpeed[0] <= 0.0f) {
        state.SkipWithError("the stored blocks gave no speed");
        return;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_OverlapStep)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond);

} // namespace
