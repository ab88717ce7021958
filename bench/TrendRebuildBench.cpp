// The trend rebuild of a stored selection (the points the Bode, polar and strip-chart plots draw, with
// gap, runout compensation and shaft centreline) over 100 000 records, against a plain read of the same
// index and gauge files.

#include "MachineBlocks.h"
#include "analysis/RecordChunkReader.h"
#include "display/TrendRebuild.h"
#include "model/ByteCodec.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnek {
namespace {

constexpr int32_t kRecords = 100000;

/// Index and tach-1 gauge files of `kRecords` records in a fresh folder under /tmp (no time data).
class StoredSelection {
public:
    StoredSelection() {
        folder_ = std::filesystem::path("/tmp") / ("varnek-trend-bench-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        base = folder_ / "T";
        LimitTable limits;
        bench::configureMachine(config, limits, 1024);
        config.chan.ProbePair[3] = 4;
        config.chan.ProbePair[4] = 3;
        config.chan.Angle[3] = 315.0;
        config.chan.Angle[4] = 45.0;
        config.chan.BearingClearance[3] = 10.0;
        ByteWriter index;
        ByteWriter gauges;
        for (int32_t n = 1; n <= kRecords; ++n) {
            HistoryIndex entry;
            entry.TimeStamp = 46000.0 + n / 86400.0;
            entry.BlockNumber = n;
            entry.Speed = {static_cast<float>(n % 3600), 0.0f, 0.0f};
            encode(index, entry);
            index.zeros(HistoryIndex::kSlotSize - HistoryIndex::kStoredSize);
            GaugeValues g;
            for (int c = 1; c <= kChannels; ++c)
                for (int b = 1; b <= kBins; ++b)
                    g.at(c, b) = static_cast<float>((n + c * b) % 97) * 0.1f;
            encode(gauges, g);
            gauges.zeros(GaugeValues::kSlotSize - GaugeValues::kStoredSize);
        }
        BinaryFile(projectFile(base, kIndexFile)).write(0, index.data());
        BinaryFile(projectFile(base, kFirstGaugeFile)).write(0, gauges.data());
    }
    ~StoredSelection() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    /// Reads the whole selection into the slot arrays, a chunk at a time.
    void read(std::vector<HistoryIndex>& indexes, std::vector<GaugeValues>& gauges) const {
        const HistoryFileReader files(base);
        RecordChunkReader reader(files, RecordRange{{1, kRecords}, {}}, 1);
        while (reader.nextInto(indexes, gauges)) {
        }
    }

    std::filesystem::path base;
    ConfigSet config;

private:
    std::filesystem::path folder_;
};

const StoredSelection& selection() {
    static const StoredSelection s;
    return s;
}

void BM_ReadIndexAndGauges(benchmark::State& state) {
    const StoredSelection& s = selection();
    std::vector<HistoryIndex> indexes(kRecords);
    std::vector<GaugeValues> gauges(kRecords);
    for (auto _ : state) {
        s.read(indexes, gauges);
        benchmark::DoNotOptimize(gauges.back());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadIndexAndGauges)->Unit(benchmark::kMillisecond);

/// Argument 1: every vibration channel has a runout reference to subtract.
void BM_TrendRebuild(benchmark::State& state) {
    const StoredSelection& s = selection();
    ConfigSet refs = s.config;
    if (state.range(0) == 1)
        for (int c = 1; c <= kChannels; ++c) {
            refs.chan.AmpRef1x[static_cast<std::size_t>(c)] = 0.5;
            refs.chan.PhaseRef1x[static_cast<std::size_t>(c)] = 40.0;
        }
    std::vector<HistoryIndex> indexes(kRecords);
    std::vector<GaugeValues> gauges(kRecords);
    TrendStore store;
    for (auto _ : state) {
        s.read(indexes, gauges);
        rebuildTrend(store, indexes, gauges, 1, DerivedValuesPlan(refs, s.config, 6));
        benchmark::DoNotOptimize(store.point(kRecords).attitude[3]);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TrendRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace varnek
