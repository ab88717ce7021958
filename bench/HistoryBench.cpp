// History FIFO throughput: appends with every record flushed before its header, and the cost of
// finding the oldest and newest records in a small and a large FIFO.

#include "model/Station.h"
#include "storage/ConfigSlots.h"
#include "storage/HeaderFile.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectPaths.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnek {
namespace {

// Times three operations of the history FIFO on a project of its own: appending a record, scanning
// for the oldest and newest, and reading one index entry. A BenchProject opens the header and the
// FIFO over one shared Station, so a benchmark steers the FIFO through station fields set before
// the call and reads results back from there. The append run stores full blocks; the scan and read
// runs first call fillIndex, which makes a large FIFO cheap to set up.
class CountingMessages final : public UserMessages {
public:
    void information(const std::string&, const std::string&) override { ++shown; }
    void warning(const std::string&, const std::string&) override { ++shown; }
    bool question(const std::string&, const std::string&, bool) override { return ++shown, false; }
    int shown = 0;
};

/// A project in a fresh folder under /tmp with an open history FIFO.
class BenchProject {
public:
    BenchProject(int32_t fifoRecords, int32_t blockSize) {
        // The library may call a benchmark function several times in one process, so the random
        // part, not the process id, keeps those folders apart.
        folder_ = std::filesystem::path("/tmp") / ("varnek-bench-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        station.gProjectBase = folder_ / "B";
        station.gConfig.acq.BlockSize = blockSize;
        station.gConfig.acq.FifoRecords = fifoRecords;
        station.gConfig.acq.AlarmLogRecords = 100;
        writeConfigSlot(station.gProjectBase, 1, station.gConfig);
        station.header.CurrentConfig = 1;
        header.open(station.gProjectBase);
        header.save(station.header);
        fifo.OpenHistoryFiles();
        station.CurrentIndex.ConfigSlot = 1;
        station.CurrentIndex.TimeBytes = blockSize * kTimeBytesPerSample;
    }
    ~BenchProject() {
        fifo.CloseHistoryFiles();
        header.close();
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    /// Writes every index entry directly (no time data) and points the header at `newest`.
    void fillIndex(int32_t newest) {
        const int32_t records = station.gConfig.acq.FifoRecords;
        ByteWriter all;
        for (int32_t n = 1; n <= records; ++n) {
            HistoryIndex index;
            index.TimeStamp = 45000.0 + n;
            index.BlockNumber = n;
            index.TimeBytes = station.gConfig.acq.BlockSize * kTimeBytesPerSample;
            // Positions are one-based: record 1 starts at 1, record 2 at TimeBytes + 1.
            index.TimePosition = (n - 1) * index.TimeBytes + 1;
            encode(all, index);
            // Padding to the full slot size keeps entry n at byte (n - 1) * kSlotSize.
            all.zeros(HistoryIndex::kSlotSize - HistoryIndex::kStoredSize);
        }
        BinaryFile file(projectFile(station.gProjectBase, kIndexFile));
        file.write(0, all.data());
        station.header.FifoPointer = newest;
        header.save(station.header);
    }

    Station station;
    HeaderFile header;
    CountingMessages messages;
    // Declared after station, header and messages because it is constructed from them; members are
    // initialised in declaration order.
    HistoryFifo fifo{station, header, messages};

private:
    std::filesystem::path folder_;
};

void BM_AppendRecord(benchmark::State& state) {
    const auto blockSize = static_cast<int32_t>(state.range(0));
    BenchProject project(200, blockSize);
    const std::vector<GaugeSet> gauges(1);
    const std::vector<float> timeData(static_cast<std::size_t>(blockSize) * kChannels, 0.5f);
    int32_t block = 0;
    for (auto _ : state) {
        project.station.CurrentIndex.BlockNumber = ++block;
        // Time counts in days, so each block is one second later: block 86400 lands on 45001.0.
        project.station.CurrentIndex.TimeStamp = 45000.0 + block / 86400.0;
        if (!project.fifo.AppendRecord(gauges, timeData))
            state.SkipWithError("append failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * (156 + 384 + blockSize * int64_t{kTimeBytesPerSample}));
}
// Real time is used because waiting for the disk does not count as CPU time.
BENCHMARK(BM_AppendRecord)->Arg(512)->Arg(2048)->Arg(8192)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ScanHistory(benchmark::State& state) {
    const auto records = static_cast<int32_t>(state.range(0));
    BenchProject project(records, 512);
    // With 100 records the newest is slot 50, while slots 51 to 100 are filled too.
    project.fillIndex(records / 2); // wrapped: three index reads per scan
    for (auto _ : state) {
        project.fifo.ScanHistory();
        benchmark::DoNotOptimize(project.station.gOldestTime);
    }
    if (!project.station.gFifoWrapped)
        state.SkipWithError("the FIFO should have wrapped");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScanHistory)->Arg(100)->Arg(100000);

void BM_ReadIndex(benchmark::State& state) {
    const auto records = static_cast<int32_t>(state.range(0));
    BenchProject project(records, 512);
    project.fillIndex(records);
    std::mt19937 rng(7);
    // Both ends are included and fillIndex wrote slots 1 to records, so each pick hits a written
    // entry.
    std::uniform_int_distribution<int32_t> pick(1, records);
    for (auto _ : state)
        benchmark::DoNotOptimize(project.fifo.ReadIndex(pick(rng)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadIndex)->Arg(100)->Arg(100000);

} // namespace
} // namespace varnek
