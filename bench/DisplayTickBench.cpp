// One display tick of a busy display: eight plot windows with eight traces each, refreshed from the
// live source at BlockSize 8192 (3200 lines). Counters: microseconds per tick and the share of the
// 40 ms tick it takes (the display stays responsive below a quarter). With the window library the
// canvases are drawn offscreen as well; without it only the plot data is prepared.

#include "acquisition/LineNumbers.h"
#include "display/PlotPreparation.h"
#include "display/ShownRecord.h"
#include "model/ConfigDerivation.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#ifdef VARNEK_BENCH_CANVAS
#include "ui/plots/PlotCanvas.h"

#include <QApplication>
#include <qcustomplot.h>
#endif

namespace {

using namespace varnek;

constexpr int kBlockSize = 8192;
constexpr int kWindows = 8;
constexpr double kTickMicroseconds = 40000.0;

struct LiveSource {
    std::vector<float> timeBlock;
    std::vector<float> spectrum;
    ConfigSet config = templateConfigSet();

    LiveSource() {
        config.acq.BlockSize = kBlockSize;
        config.acq.AnalysisFreq = 2000.0;
        const int lines = lineCountOf(kBlockSize);
        timeBlock.resize(static_cast<std::size_t>(kBlockSize) * kChannels);
        spectrum.resize(static_cast<std::size_t>(lines) * kChannels);
        for (std::size_t i = 0; i < timeBlock.size(); ++i)
            timeBlock[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        for (std::size_t i = 0; i < spectrum.size(); ++i)
            spectrum[i] = static_cast<float>(0.01 + 0.5 * std::abs(std::sin(0.013 * static_cast<double>(i))));
    }
};

#ifdef VARNEK_BENCH_CANVAS
QApplication& application() {
    static int argc = 1;
    static char name[] = "varnek_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}
#endif

/// Argument 1 draws the canvases as well (when built with the window library), 0 prepares the data only.
void BM_DisplayTickEightSpectrumWindows(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    const LiveSource live;
    std::vector<PlotWindow> windows;
    std::vector<std::unique_ptr<PlotPreparation>> preparations;
    for (int w = 0; w < kWindows; ++w) {
        PlotWindow window(1, 0.0);
        window.chooseKind(PlotKind::Spectrum);
        window.setChannels({1, 2, 3, 4, 5, 6, 7, 8}, 1);
        window.cycleScaleMode(); // auto scale: every value is looked at
        windows.push_back(window);
        preparations.push_back(std::make_unique<PlotPreparation>());
    }
    const LimitTable limits;
#ifdef VARNEK_BENCH_CANVAS
    application();
    const DisplayPrefs prefs;
    std::vector<std::unique_ptr<PlotCanvas>> canvases;
    for (int w = 0; w < kWindows; ++w) {
        canvases.emplace_back(makeCanvas(PlotKind::Spectrum, nullptr));
        canvases.back()->resize(640, 400);
    }
    state.SetLabel(drawn ? "plot data and offscreen canvases" : "plot data only");
#else
    state.SetLabel("plot data only (built without the window library)");
#endif
    ShownRecord shown;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The tick copies the live tables into the shown record, then every window draws.
        shown.view.config = live.config;
        shown.time = live.timeBlock;
        shown.liveSpectrum = live.spectrum;
        for (int w = 0; w < kWindows; ++w) {
            const PlotData data = preparations[static_cast<std::size_t>(w)]->prepare(
                windows[static_cast<std::size_t>(w)], shown, limits);
            benchmark::DoNotOptimize(data.traces.data());
#ifdef VARNEK_BENCH_CANVAS
            if (drawn) {
                PlotCanvas& canvas = *canvases[static_cast<std::size_t>(w)];
                canvas.draw(data, windows[static_cast<std::size_t>(w)], prefs);
                canvas.graph()->replot(QCustomPlot::rpImmediateRefresh);
            }
#else
            (void)drawn;
#endif
        }
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    const double perTick = total / static_cast<double>(state.iterations());
    state.counters["us_per_tick"] = perTick;
    state.counters["share_of_40ms_tick"] = perTick / kTickMicroseconds;
}
BENCHMARK(BM_DisplayTickEightSpectrumWindows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
