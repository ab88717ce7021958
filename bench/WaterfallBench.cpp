// The waterfall's two costs. A redraw: 200 rows of 3200 lines (BlockSize 8192) painted with their
// hidden parts covered, band curves and the current spectrum, into a 1200 x 700 picture; one frame of a
// smooth view must stay under 16 ms. A rebuild of a stored selection of 1000 records at BlockSize 8192
// (each slot's shown channel read and transformed once), in a window just opened and in one reading
// its selection again, set beside plain reads of the whole time data and of the channel's part of it:
// the rebuild should be bound by the reading.

#include "acquisition/LineNumbers.h"
#include "analysis/HistoryFileReader.h"
#include "display/SlotLoader.h"
#include "display/WaterfallPicture.h"
#include "display/WaterfallPlot.h"
#include "storage/Project.h"
#include "storage/StationFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <unistd.h>

namespace varnek {
namespace {

constexpr int kBlockSize = 8192;
constexpr double kAnalysisFreq = 2000.0;

void ensureApplication() {
    // Painting text needs the font database of a GUI application; another benchmark may own it already.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "varnek_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

/// 200 rows of a run-up: a 1x peak moving with the speed, a fixed line, a noise floor.
WaterfallScene runUpScene(int rows, int lines) {
    WaterfallScene s;
    s.ring.reset(rows);
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> floor(0.0f, 0.02f);
    for (int r = 0; r < rows; ++r) {
        WaterfallRow& row = s.ring.next();
        row.deltaF = kAnalysisFreq / lines;
        row.speedRpm = 600.0 + 12.0 * r;
        row.time = 46000.0 + r / 86400.0;
        row.gauges[3] = 0.5f;
        row.lines.resize(static_cast<std::size_t>(lines));
        const double oneX = row.speedRpm / 60.0 / row.deltaF;
        for (int i = 0; i < lines; ++i)
            row.lines[static_cast<std::size_t>(i)] =
                floor(noise) + static_cast<float>(0.8 / (1.0 + std::pow(i - oneX, 2.0)) +
                                                  0.3 / (1.0 + std::pow(i - 1200.0, 2.0)));
    }
    s.current = s.ring.byAge(0).lines;
    s.currentStep = kAnalysisFreq / lines;
    s.currentAge = 0;
    s.bands[3] = {true, 1.0, true};
    s.bandNames[3] = "1x Amplitude";
    s.geometry = WaterfallGeometry(kAnalysisFreq, 1.0, rows, 45.0, 45.0);
    return s;
}

void BM_WaterfallRedraw(benchmark::State& state) {
    ensureApplication();
    const WaterfallScene scene =
        runUpScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(1200, 700, QImage::Format_ARGB32_Premultiplied);
    WaterfallColours colours;
    colours.bands = defaultBandColours();
    std::array<bool, kBins + 1> shown{};
    shown[1] = shown[3] = true;
    for (auto _ : state) {
        QPainter p(&image);
        paintWaterfall(p, QRectF(image.rect()), scene, colours, shown);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WaterfallRedraw)->Args({200, 3200})->Unit(benchmark::kMillisecond)->UseRealTime();

class SilentMessages final : public UserMessages {
public:
    void information(const std::string&, const std::string&) override {}
    void warning(const std::string&, const std::string&) override {}
    bool question(const std::string&, const std::string&, bool) override { return false; }
};

/// A project of `records` stored blocks at BlockSize 8192 in a fresh folder under /tmp, made once.
class StoredRunUp {
public:
    explicit StoredRunUp(int records) {
        folder_ = std::filesystem::path("/tmp") / ("varnek-waterfall-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        SilentMessages messages;
        Project project(st, StationFolder(folder_ / "home"), messages);
        if (!project.OpenProject(folder_ / "runup", true))
            throw std::runtime_error("the bench project cannot be made");
        st.gConfig.acq.BlockSize = kBlockSize;
        st.gConfig.acq.AnalysisFreq = kAnalysisFreq;
        st.gConfig.acq.FifoRecords = records;
        project.StoreConfigSet();
        std::vector<float> time(static_cast<std::size_t>(kBlockSize) * kChannels);
        const std::vector<GaugeSet> gauges(1);
        for (int k = 1; k <= records; ++k) {
            st.CurrentIndex.TimeStamp = 46000.0 + k / 86400.0;
            st.CurrentIndex.Speed = {static_cast<float>(600 + 3 * k), 0.0f, 0.0f};
            const double hz = (600.0 + 3.0 * k) / 60.0;
            for (std::size_t i = 0; i < time.size(); ++i)
                time[i] = static_cast<float>(
                    std::cos(2.0 * std::numbers::pi * hz * static_cast<double>(i % kBlockSize) /
                             (kAnalysisFreq * 2.56)));
            if (!project.history().AppendRecord(gauges, time))
                throw std::runtime_error("the bench records cannot be stored");
        }
        base = st.gProjectBase;
        project.close();
    }
    ~StoredRunUp() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Station st;
    std::filesystem::path base;

private:
    std::filesystem::path folder_;
};

/// The stored benchmarks: 1000 records, two runs each (a run takes tens of milliseconds).
void thousandRecords(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

StoredRunUp& runUp(int records) {
    static StoredRunUp project(records);
    return project;
}

/// The window's rebuild: the selection's index entries and gauge values are in memory (the selection
/// read them), the shown record is loaded, then every slot (its channel's samples) is read and
/// transformed into a row.
struct StoredWaterfall {
    explicit StoredWaterfall(StoredRunUp& p, int32_t records)
        : loader(p.base), indexes(static_cast<std::size_t>(records)), gauges(indexes.size()) {
        HistoryFileReader files(p.base);
        files.readIndexes(1, indexes);
        files.readGauges(1, 1, gauges);
        loader.loadRecord(records, 1, shown);
        window.chooseKind(PlotKind::Waterfall);
        source.source = kDataSourceHistory;
        source.slotCount = records;
        source.shownSlot = records;
        source.readSlot = [this](int32_t slot, int channel, ShownRecord& into) {
            const auto k = static_cast<std::size_t>(slot - 1);
            loader.loadSlotChannel(indexes[k], gauges[k], 1, channel, into);
        };
    }
    /// Rebuilds and tells whether every row was read.
    bool rebuild(const StoredRunUp& p) {
        window.waterfallReset = true;
        const PlotData d = plot.refresh(window, shown, source, p.st.limits.table, p.st.displayPrefs, {});
        benchmark::DoNotOptimize(d.x.data());
        return plot.scene().ring.count() == source.slotCount && plot.problem().empty();
    }

    SlotLoader loader;
    std::vector<HistoryIndex> indexes;
    std::vector<GaugeValues> gauges;
    ShownRecord shown;
    PlotWindow window{1, 0.0};
    WaterfallSource source;
    WaterfallPlot plot;
};

/// A waterfall window opened on the selection: its rows and transform are made at the start.
void BM_WaterfallStoredRebuild(benchmark::State& state) {
    const auto records = static_cast<int32_t>(state.range(0));
    StoredRunUp& p = runUp(records);
    for (auto _ : state) {
        StoredWaterfall w(p, records);
        if (!w.rebuild(p))
            state.SkipWithError("the rebuild missed rows");
    }
    state.SetBytesProcessed(state.iterations() * int64_t{records} * kBlockSize * 32);
}
BENCHMARK(BM_WaterfallStoredRebuild)->Apply(thousandRecords);

/// An open window reading its selection again (marked by a unit change, say): rows and transform kept.
void BM_WaterfallStoredRebuildAgain(benchmark::State& state) {
    const auto records = static_cast<int32_t>(state.range(0));
    StoredRunUp& p = runUp(records);
    StoredWaterfall w(p, records);
    w.rebuild(p);
    for (auto _ : state)
        if (!w.rebuild(p))
            state.SkipWithError("the rebuild missed rows");
    state.SetBytesProcessed(state.iterations() * int64_t{records} * kBlockSize * 32);
}
BENCHMARK(BM_WaterfallStoredRebuildAgain)->Apply(thousandRecords);

/// The slots loaded as the rebuild loads them (one channel's waveform in engineering units, the index
/// entries and gauge values read with the selection), without transforming; with `whole` set, every
/// channel of every record as a window showing the record loads it.
void slotLoads(benchmark::State& state, bool whole) {
    const auto records = static_cast<int32_t>(state.range(0));
    StoredRunUp& p = runUp(records);
    std::vector<HistoryIndex> indexes(static_cast<std::size_t>(records));
    std::vector<GaugeValues> gauges(indexes.size());
    for (auto _ : state) {
        SlotLoader loader(p.base);
        ShownRecord shown;
        if (!whole) {
            HistoryFileReader files(p.base);
            files.readIndexes(1, indexes);
            files.readGauges(1, 1, gauges);
        }
        for (int32_t r = 1; r <= records; ++r) {
            const auto k = static_cast<std::size_t>(r - 1);
            if (whole)
                loader.loadRecord(r, 1, shown);
            else
                loader.loadSlotChannel(indexes[k], gauges[k], 1, 1, shown);
        }
        benchmark::DoNotOptimize(shown.time.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{records} * kBlockSize * (whole ? 32 : 4));
}
void BM_WaterfallSlotLoads(benchmark::State& state) {
    slotLoads(state, false);
}
BENCHMARK(BM_WaterfallSlotLoads)->Apply(thousandRecords);
void BM_WaterfallRecordLoads(benchmark::State& state) {
    slotLoads(state, true);
}
BENCHMARK(BM_WaterfallRecordLoads)->Apply(thousandRecords);

void BM_WaterfallPlainRead(benchmark::State& state) {
    const auto records = static_cast<int32_t>(state.range(0));
    StoredRunUp& p = runUp(records);
    std::vector<HistoryIndex> indexes(static_cast<std::size_t>(records));
    for (auto _ : state) {
        HistoryFileReader reader(p.base);
        reader.readIndexes(1, indexes);
        int64_t bytes = 0;
        for (int32_t r = 1; r <= records; ++r)
            bytes +=
                static_cast<int64_t>(reader.readTimeData(indexes[static_cast<std::size_t>(r - 1)], r).size());
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * int64_t{records} * kBlockSize * 32);
}
BENCHMARK(BM_WaterfallPlainRead)->Apply(thousandRecords);

/// The bytes the rebuild reads: one channel of every record, into one kept buffer.
void BM_WaterfallPlainChannelRead(benchmark::State& state) {
    const auto records = static_cast<int32_t>(state.range(0));
    StoredRunUp& p = runUp(records);
    std::vector<HistoryIndex> indexes(static_cast<std::size_t>(records));
    std::vector<uint8_t> channel(static_cast<std::size_t>(kBlockSize) * 4);
    for (auto _ : state) {
        HistoryFileReader reader(p.base);
        reader.readIndexes(1, indexes);
        for (int32_t r = 1; r <= records; ++r)
            reader.readTimeData(indexes[static_cast<std::size_t>(r - 1)], r, 0, channel);
        benchmark::DoNotOptimize(channel.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{records} * kBlockSize * 4);
}
BENCHMARK(BM_WaterfallPlainChannelRead)->Apply(thousandRecords);

} // namespace
} // namespace varnek
