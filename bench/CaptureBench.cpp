// The live front end's own cost: converting a capture device's samples (8 channels of S32 at 48 kHz)
// to volts and resampling them to a 10 kHz analysis (25.6 kHz), as a share of one core; and a whole
// live run at BlockSize 8192 through the engine and the block processing, on the sound system's file
// plugin (which delivers as fast as it is read), as a share of one core per second of signal.

#include "BenchApplication.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AlsaTrevlin.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/CaptureBlocks.h"
#include "acquisition/CaptureFormat.h"
#include "acquisition/ProcessingStage.h"
#include "model/ConfigDerivation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

using namespace varnek;
using bench::application;
using bench::QuietMessages;

constexpr double kDeviceRate = 48000.0;
constexpr double kProjectRate = 25600.0; // 10 kHz analysis
constexpr int kChannelsIn = 8;

std::vector<int32_t> deviceSamples(int frames) {
    std::vector<int32_t> s(static_cast<std::size_t>(frames) * kChannelsIn);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < kChannelsIn; ++c)
            s[static_cast<std::size_t>(i * kChannelsIn + c)] = static_cast<int32_t>(
                1.0e9 * std::sin(2.0 * std::numbers::pi * (100.0 + 250.0 * c) * i / kDeviceRate));
    return s;
}

CaptureMap eightInputs() {
    CaptureMap map;
    map.deviceChannels = kChannelsIn;
    map.inputs = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    map.voltsFullScale.fill(10.0);
    map.clipVolts.fill(10.0);
    return map;
}

/// Reads of a tenth of a second, as the front end's polls take them.
void BM_ConvertAndResample8ChannelsFrom48kHzTo25600Hz(benchmark::State& state) {
    const int frames = 4800;
    const std::vector<int32_t> raw = deviceSamples(frames);
    const auto bytes = std::as_bytes(std::span(raw));
    std::vector<float> unit(raw.size());
    CaptureBlocks blocks(eightInputs(), kDeviceRate, kProjectRate, 8192);
    std::vector<float> block(8192 * 8);
    for (auto _ : state) {
        toUnitSamples(CaptureFormat::S32, bytes, unit);
        blocks.add(unit);
        while (blocks.take(block) != 0)
            benchmark::DoNotOptimize(block.data());
    }
    // Percent of one core: CPU seconds per second of signal, times 100.
    state.counters["core_pct"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frames / kDeviceRate / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertAndResample8ChannelsFrom48kHzTo25600Hz)->Unit(benchmark::kMicrosecond);

double processSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

/// A live run at BlockSize 8192 and 10 kHz analysis from a 48 kHz device (resampled), every block
/// processed; the CPU it takes per second of signal.
void BM_LiveRunAt10kHzFrom48kHzDevice(benchmark::State& state) {
    application();
    const int blocksWanted = static_cast<int>(state.range(0));
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "varnek-capture-bench";
    std::filesystem::create_directories(home);
    {
        const int frames = static_cast<int>((blocksWanted + 3) * 8192 * kDeviceRate / kProjectRate);
        const std::vector<int32_t> raw = deviceSamples(frames);
        std::ofstream(home / "stream.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size() * 4));
        std::ofstream(home / ".asoundrc")
            << "pcm.vibin { type file slave.pcm \"null\" file \"/dev/null\" infile \""
            << (home / "stream.raw").string() << "\" format \"raw\" }\n";
    }
    setenv("HOME", home.c_str(), 1);
    for (auto _ : state) {
        Station st;
        st.gConfig = templateConfigSet();
        st.gConfig.acq.BlockSize = 8192;
        st.gConfig.acq.AnalysisFreq = 10000.0;
        InitTachs(st);
        DeriveTriggers(st);
        SetDefaultBands(st.limits.table, st.gTachCount, st.gConfig.acq.AnalysisFreq);

        SystemClock clock;
        CaptureSettings capture;
        capture.device = "vibin";
        capture.rate = 48000;
        capture.voltsFullScale.fill(10.0);
        AlsaTrevlin driver(
            capture, [&] { return st.gConfig; }, clock);
        BlockProcessor processor(st);
        BlockProcessorStage stage(processor);
        QuietMessages messages;
        EngineHooks hooks;
        BlockStorage storage;
        AcquisitionEngine engine({st, driver, stage, clock, messages, hooks, storage});
        engine.setPollInterval(0);

        int processed = 0;
        QObject::connect(&engine, &AcquisitionEngine::blockCompleted, [&](qint32) {
            if (++processed >= blocksWanted)
                st.gAcqOn = false;
        });
        QEventLoop loop;
        QObject::connect(&engine, &AcquisitionEngine::runEnded, &loop, &QEventLoop::quit);
        const double cpu0 = processSeconds();
        st.gAcqOn = true;
        engine.wwStart();
        loop.exec();
        const double cpu = processSeconds() - cpu0;
        const double signalSeconds = processed * 8192 / kProjectRate;
        state.counters["blocks"] = processed;
        state.counters["core_pct_per_signal_second"] = 100.0 * cpu / signalSeconds;
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_LiveRunAt10kHzFrom48kHzDevice)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
