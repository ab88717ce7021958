// One block of eight channels through the whole block processing: five vibration channels and three
// tach references, every gauge bin, live spectra on. Counters: microseconds per block and the real-time
// factor (block duration / processing time; the station needs well over 1).

#include "acquisition/BlockProcessor.h"
#include "acquisition/LiveResults.h"
#include "model/Station.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace varnek;

constexpr double kAnalysisFreq = 20000.0;

void setupStation(Station& st, int blockSize) {
    AcqConfig& acq = st.gConfig.acq;
    acq.BlockSize = blockSize;
    acq.AnalysisFreq = kAnalysisFreq;
    acq.FftWindow = 1;
    acq.Averages = 4;
    acq.LowCutNone = 3.0f;
    acq.LowCutSingle = 5.0f;
    acq.LowCutDouble = 15.0f;
    acq.SpeedRangeHigh = 5000.0f;
    acq.DeltaSpeedUnits = 0;
    st.gDeltaSpeedRpm = 100.0f;
    st.gLimitCheckOn = true;

    ChannelConfig& ch = st.gConfig.chan;
    const char* types[] = {"", "A", "V", "X", "Y", "A", "K", "K", "K"};
    const int16_t integration[] = {0, 1, 0, 0, 0, 2, 0, 0, 0};
    for (int c = 1; c <= kChannels; ++c) {
        ch.ChannelType[c] = types[c];
        ch.EuPerVolt[c] = 10.0;
        ch.RangeMax[c] = ch.ChannelType[c] == "K" ? 5000.0 : 1000.0;
        ch.FullScaleVolts[c] = 20.0;
        ch.Integration[c] = integration[c];
        ch.OverallChangeOn[c] = true;
        ch.OverallChangePct[c] = 5.0f;
        ch.TrigVolts[c] = 2.5;
        ch.TrigDirection[c] = 1;
        ch.PulsesPerRev[c] = 32.0f; // gear teeth: several pulses even in a short block
        if (ch.ChannelType[c] == "K") {
            ch.EuPerVolt[c] = 1.0;
        }
    }
    st.gTachCount = 3;
    st.gTachChannel = {0, 6, 7, 8};

    // Every band of every channel and tach reference: order bands with all three measures.
    LimitTable& table = st.limits.table;
    for (int t = 1; t <= kMaxTachs; ++t) {
        for (int c = 1; c <= kChannels; ++c) {
            for (int b = 5; b <= kBins; ++b) {
                const std::size_t cell = LimitTable::cell(c, b, t);
                const float order = b == 5 ? 0.5f : static_cast<float>(b - 4);
                table.BandUnits[cell] = 0;
                table.BandLow[cell] = order - 0.2f;
                table.BandHigh[cell] = order + 0.2f;
                table.BandMeasure[cell] = static_cast<int16_t>(b % 3);
            }
        }
    }
}

std::vector<float> syntheticBlock(int blockSize) {
    const double fs = 2.56 * kAnalysisFreq;
    std::vector<float> raw(static_cast<std::size_t>(kChannels) * blockSize, 0.0f);
    const double rpm[] = {3000.0, 2400.0, 3600.0};
    for (int c = 1; c <= kChannels; ++c) {
        float* row = raw.data() + static_cast<std::size_t>(c - 1) * blockSize;
        if (c >= 6) {
            const double period = fs * 60.0 / (rpm[c - 6] * 32.0);
            for (int i = 0; i < blockSize; ++i) {
                const double phase = std::fmod(i, period) / period;
                row[i] = phase < 0.2 ? 5.0f : 0.0f;
            }
            continue;
        }
        for (int i = 0; i < blockSize; ++i) {
            const double t = i / fs;
            row[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 50.0 * t) +
                                        0.1 * std::sin(2.0 * std::numbers::pi * (120.0 * c) * t + c) +
                                        0.02 * std::cos(2.0 * std::numbers::pi * 3001.0 * t));
        }
    }
    return raw;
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
    const std::vector<float> raw = syntheticBlock(blockSize);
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

BENCHMARK(BM_ProcessBlock)->Arg(8192)->Arg(512)->Unit(benchmark::kMicrosecond);

} // namespace
