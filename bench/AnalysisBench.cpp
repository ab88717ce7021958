// Analysis throughput on a large history: statistics and the gauge export over 100 000 records, and a
// partial project copy of 10 000 records of block size 2048. Each is set beside a plain read (or copy)
// of the same files in large chunks, so the figures show how close the analysis comes to the rate at
// which the disk delivers the records. "cold" runs first evict the files from the page cache.

#include "analysis/GaugeExport.h"
#include "analysis/HistoryPositions.h"
#include "analysis/PartialProjectCopy.h"
#include "analysis/Statistics.h"
#include "model/Station.h"
#include "storage/ConfigSlots.h"
#include "storage/HeaderFile.h"
#include "storage/ProjectPaths.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace varnek {
namespace {

constexpr int kIndexFile = 6;
constexpr int kTimeFile = 7;
constexpr int kGaugeFile = 11;
// 540 bytes per record. The analysis runs and the plain reads use the same figure, so their byte
// rates can be compared directly.
constexpr int64_t kIndexAndGaugeBytes = 156 + 384;

/// A project written straight to its files: header, one configuration slot, `records` index entries
/// and gauge slots, and (with `timeData`) their time data.
class BenchHistory {
public:
    // Leaves a history that is exactly full: the capacity, the FIFO pointer and the newest record
    // all equal the record count, and the oldest record is 1. The same values go into the header
    // file and into st, which the benchmarks hand to the analysis code.
    BenchHistory(int32_t records, int32_t blockSize, bool timeData) {
        // The process id and a random number keep runs at the same time out of each other's
        // folder, which the destructor deletes.
        folder_ = std::filesystem::path("/tmp") / ("varnek-analysis-bench-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        st.gProjectBase = folder_ / "plant";
        AcqConfig& acq = st.gConfig.acq;
        acq.BlockSize = blockSize;
        acq.AnalysisFreq = 2000.0;
        acq.FifoRecords = records;
        acq.AlarmLogRecords = 100;
        acq.Averages = 1;
        for (int c = 1; c <= kChannels; ++c) {
            st.gConfig.chan.ChannelType[c] = "A";
            st.gConfig.chan.ChannelName[c] = "Bearing " + std::to_string(c);
            st.gConfig.chan.Units[c] = "g's";
            st.gConfig.chan.RangeMax[c] = 2.0;
            st.gConfig.chan.FullScaleVolts[c] = 20.0;
        }
        writeConfigSlot(st.gProjectBase, 1, st.gConfig);
        st.header.CurrentConfig = 1;
        st.header.FifoPointer = records;
        HeaderFile header;
        header.open(st.gProjectBase);
        header.save(st.header);
        st.gNewestRec = records;
        st.gOldestRec = 1;
        st.gRefTach = 1;
        st.displayPrefs.MachineName = "Bench";
        writeRecords(records, blockSize, timeData);
    }
    ~BenchHistory() {
        // The overload with an error code is used so that a failed cleanup does not throw from the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path file(int number) const { return projectFile(st.gProjectBase, number); }
    const std::filesystem::path& folder() const { return folder_; }

    /// Drops the files from the page cache, so the next read comes from the disk.
    void evict() const {
        for (const auto& e : std::filesystem::directory_iterator(folder_)) {
            // The data is synced before the advice is given, because Linux does not drop pages
            // that are still waiting to be written. A file that cannot be opened is skipped and
            // stays cached.
            const int fd = ::open(e.path().c_str(), O_RDONLY);
            if (fd < 0)
                continue;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }

    Station st;

private:
    // Builds index entries and gauge slots in memory for up to 4096 records at a time and writes
    // each batch in one call, which keeps the setup of 100 000 records short. Time data is written
    // record by record.
    void writeRecords(int32_t records, int32_t blockSize, bool timeData) {
        const int32_t timeBytes = blockSize * 32;
        constexpr int32_t kChunk = 4096;
        BinaryFile index(file(kIndexFile));
        BinaryFile gauges(file(kGaugeFile));
        BinaryFile time(file(kTimeFile));
        std::vector<uint8_t> block(static_cast<std::size_t>(timeBytes));
        // A repeating byte pattern; the same block is stored for every record.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(i * 7);
        for (int32_t first = 1; first <= records; first += kChunk) {
            // Both ends are inclusive. For 10 000 records the batches are 1 to 4096, 4097 to 8192
            // and 8193 to 10 000.
            const int32_t last = std::min(records, first + kChunk - 1);
            ByteWriter indexes;
            ByteWriter values;
            for (int32_t n = first; n <= last; ++n) {
                HistoryIndex h;
                // Each record is 1/86400 later than the one before, which is one second when the
                // stamp counts days.
                h.TimeStamp = 46000.0 + n / 86400.0;
                h.Milliseconds = static_cast<int16_t>(n % 1000);
                h.SerialNumber = "SN-" + std::to_string(n % 97);
                h.Speed = {1800.0f + static_cast<float>(n % 50), 0.0f, 0.0f};
                h.ConfigSlot = 1;
                h.TimeBytes = timeBytes;
                // A byte position that counts from 1: with block size 2048 a record has 65 536
                // bytes, so record 2 starts at 65 537. The product is a 32-bit one and has to stay
                // below 2 147 483 648; the largest here is 99 999 * 16 384 = 1 638 383 616.
                h.TimePosition = (n - 1) * timeBytes + 1;
                h.BlockNumber = n;
                encode(indexes, h);
                // Pads the stored part to the full slot, so that the next entry in the batch
                // begins where its slot does. The gauge values below need the same.
                indexes.zeros(HistoryIndex::kSlotSize - HistoryIndex::kStoredSize);
                GaugeValues g;
                // The remainder is at most 1989, so the largest value is 1989 / 997, about 1.995,
                // which stays below the configured RangeMax of 2.0.
                for (std::size_t k = 0; k < g.v.size(); ++k)
                    g.v[k] = static_cast<float>((n * 31 + static_cast<int32_t>(k) * 17) % 1990) /
                             997.0f; // within the range 0..2
                encode(values, g);
                values.zeros(GaugeValues::kSlotSize - GaugeValues::kStoredSize);
            }
            // Record numbers count from 1 and file offsets from 0, so the batch starting at 4097
            // lands 4096 slots into the file.
            index.write(static_cast<uint64_t>(first - 1) * HistoryIndex::kSlotSize, indexes.data());
            gauges.write(static_cast<uint64_t>(first - 1) * GaugeValues::kSlotSize, values.data());
            if (timeData)
                for (int32_t n = first; n <= last; ++n)
                    time.write(static_cast<uint64_t>(n - 1) * static_cast<uint64_t>(timeBytes), block);
        }
        // The benchmarks read these files through other handles, so everything has to be written
        // out before the constructor ends.
        index.flush();
        gauges.flush();
        time.flush();
    }

    std::filesystem::path folder_;
};

/// Reads files from start to end in 1 MB pieces; returns the bytes read.
int64_t readWhole(const std::vector<std::filesystem::path>& files) {
    int64_t total = 0;
    // One buffer of 1 048 576 bytes serves all the files, so allocation hardly weighs on the
    // measured time.
    std::vector<uint8_t> buffer(1 << 20);
    for (const auto& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY);
        if (fd < 0)
            throw std::runtime_error("cannot open " + f.string());
        ssize_t got = 0;
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
            total += got;
        ::close(fd);
    }
    return total;
}

// Argument 1 is the cold flag. Eviction happens with the timer stopped, so its syncing is not
// charged to the run. With the flag at 0 nothing is done, and the files may come from the page
// cache.
void prepare(benchmark::State& state, const BenchHistory& h) {
    if (state.range(1) != 0) {
        state.PauseTiming();
        h.evict();
        state.ResumeTiming();
    }
}

// Totals over all iterations, from which the library derives rates. Five iterations of 100 000
// records at 540 bytes give 270 000 000 bytes.
void setRates(benchmark::State& state, int64_t records, int64_t bytesPerRecord) {
    state.SetItemsProcessed(state.iterations() * records);
    state.SetBytesProcessed(state.iterations() * records * bytesPerRecord);
}

// Built at the first call and shared by the statistics, export and plain read runs until the
// process exits. Callers fetch it before their timed loop, so writing the files is not measured.
// They have to leave the records as they found them.
BenchHistory& statisticsHistory() {
    static BenchHistory h(100000, 512, false);
    return h;
}

// The copy needs time data as well: 10 000 records of 65 536 bytes, about 655 MB on the disk under
// /tmp.
BenchHistory& copyHistory() {
    static BenchHistory h(10000, 2048, true);
    return h;
}

// --- statistics over 100 000 records ---------------------------------------------------------------

void BM_ComputeStatistics(benchmark::State& state) {
    BenchHistory& h = statisticsHistory();
    const auto records = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        prepare(state, h);
        int32_t first = indexPosition(1);
        int32_t last = indexPosition(records);
        const BinStatistics s = computeStatistics(h.st, first, last);
        benchmark::DoNotOptimize(s.StatAvg);
        // Guards the figures: if records were left out, the run would look faster than it is. The
        // break is needed because SkipWithError() does not leave the loop itself.
        if (s.count(1, 1) != records) {
            state.SkipWithError("not every record was counted");
            break;
        }
    }
    setRates(state, records, kIndexAndGaugeBytes);
}
// The arguments are the record count and the cold flag. Real time is used because waiting for the
// disk does not show up in processor time.
BENCHMARK(BM_ComputeStatistics)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"records", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_ReadIndexAndGaugeFiles(benchmark::State& state) {
    BenchHistory& h = statisticsHistory();
    for (auto _ : state) {
        prepare(state, h);
        benchmark::DoNotOptimize(readWhole({h.file(kIndexFile), h.file(kGaugeFile)}));
    }
    setRates(state, state.range(0), kIndexAndGaugeBytes);
}
// readWhole() takes complete files, so the record count here only scales the rates and has to
// match the size built in statisticsHistory().
BENCHMARK(BM_ReadIndexAndGaugeFiles)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"records", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// --- gauge export of 100 000 records ----------------------------------------------------------------

void BM_ExportGaugeData(benchmark::State& state) {
    BenchHistory& h = statisticsHistory();
    const auto records = static_cast<int32_t>(state.range(0));
    const auto out = h.folder() / "gauges.txt";
    int64_t written = 0;
    for (auto _ : state) {
        prepare(state, h);
        ExportGaugeData op(h.st, 1, records, out);
        ProgressReport none;
        if (!runToEnd(op, none)) {
            state.SkipWithError("export cancelled");
            break;
        }
        // Measuring and deleting the text file are kept out of the timing, and each iteration
        // starts without an earlier output file.
        state.PauseTiming();
        written += static_cast<int64_t>(std::filesystem::file_size(out));
        std::filesystem::remove(out);
        state.ResumeTiming();
    }
    setRates(state, records, kIndexAndGaugeBytes);
    // The size of the text differs from the bytes read, so it gets its own counter, shown as a
    // rate per second with 1024-based units.
    state.counters["text_written"] = benchmark::Counter(
        static_cast<double>(written), benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}
BENCHMARK(BM_ExportGaugeData)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"records", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// --- partial copy of 10 000 records of block size 2048 ----------------------------------------------

void removeCopy(const std::filesystem::path& base) {
    // Removing a file that does not exist is not an error, so numbers the copy did not write are
    // passed over.
    for (int k = 1; k <= 20; ++k)
        std::filesystem::remove(projectFile(base, k));
}

void BM_SavePartialProject(benchmark::State& state) {
    BenchHistory& h = copyHistory();
    const auto records = static_cast<int32_t>(state.range(0));
    const auto copy = h.folder() / "copy";
    for (auto _ : state) {
        prepare(state, h);
        SavePartialProject op(h.st, 1, records, copy);
        ProgressReport none;
        // A cancelled or short copy ends the benchmark. What it left behind is in the history's
        // folder and goes with it at exit.
        if (!runToEnd(op, none) || op.recordsCopied() != records) {
            state.SkipWithError("copy incomplete");
            break;
        }
        state.PauseTiming();
        removeCopy(copy);
        state.ResumeTiming();
    }
    // 540 + 65 536 = 66 076 bytes per record, the same figure the plain copy below uses.
    setRates(state, records, kIndexAndGaugeBytes + 2048 * 32);
}
BENCHMARK(BM_SavePartialProject)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"records", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

/// The same bytes copied file to file in 1 MB pieces and forced to the disk, as the copy does.
void BM_CopyHistoryFiles(benchmark::State& state) {
    BenchHistory& h = copyHistory();
    for (auto _ : state) {
        prepare(state, h);
        std::vector<uint8_t> buffer(1 << 20);
        for (int k : {kIndexFile, kGaugeFile, kTimeFile}) {
            const int in = ::open(h.file(k).c_str(), O_RDONLY);
            // The targets lie in the history's own folder, so source and copy share one file
            // system, as they do in the partial copy.
            const auto target = h.folder() / ("raw.vnk" + std::to_string(k));
            const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ssize_t got = 0;
            while ((got = ::read(in, buffer.data(), buffer.size())) > 0)
                if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got)
                    state.SkipWithError("write failed");
            ::fsync(out);
            ::close(in);
            ::close(out);
        }
        // Deleting the targets is not timed. The next iteration then creates them again instead of
        // truncating existing files.
        state.PauseTiming();
        for (int k : {kIndexFile, kGaugeFile, kTimeFile})
            std::filesystem::remove(h.folder() / ("raw.vnk" + std::to_string(k)));
        state.ResumeTiming();
    }
    setRates(state, state.range(0), kIndexAndGaugeBytes + 2048 * 32);
}
// The files are copied whole, so the record count has to equal the one in copyHistory() for the
// rates to be right.
BENCHMARK(BM_CopyHistoryFiles)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"records", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace varnek
