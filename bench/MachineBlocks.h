#pragma once
// The machine the processing benchmarks run on: five vibration channels (accelerometers, a velocity
// pickup, a probe pair, single and double integration) and three tach references with 32 pulses per
// turn, Hanning window, order bands with every measure on every channel; and its blocks of signal.

#include "model/ConfigSet.h"
#include "model/LimitTable.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace varnek::bench {

inline constexpr double kAnalysisFreq = 20000.0;

inline void configureMachine(ConfigSet& set, LimitTable& table, int blockSize) {
    AcqConfig& acq = set.acq;
    acq.BlockSize = blockSize;
    acq.AnalysisFreq = kAnalysisFreq;
    acq.FftWindow = 1;
    acq.Averages = 4;
    acq.LowCutNone = 3.0f;
    acq.LowCutSingle = 5.0f;
    acq.LowCutDouble = 15.0f;
    acq.SpeedRangeHigh = 5000.0f;
    acq.DeltaSpeedUnits = 0;

    ChannelConfig& ch = set.chan;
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

    // Every band of every channel and tach reference: order bands with all three measures.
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

/// Block `part` (0, 1 ...) of the machine's continuous signal: sines on the vibration channels, pulse
/// trains at 3000, 2400 and 3600 RPM on the tachs.
inline std::vector<float> machineBlock(int blockSize, int part = 0) {
    const double fs = 2.56 * kAnalysisFreq;
    std::vector<float> raw(static_cast<std::size_t>(kChannels) * blockSize, 0.0f);
    const double rpm[] = {3000.0, 2400.0, 3600.0};
    for (int c = 1; c <= kChannels; ++c) {
        float* row = raw.data() + static_cast<std::size_t>(c - 1) * blockSize;
        for (int k = 0; k < blockSize; ++k) {
            const double i = static_cast<double>(part) * blockSize + k;
            if (c >= 6) {
                const double period = fs * 60.0 / (rpm[c - 6] * 32.0);
                const double phase = std::fmod(i, period) / period;
                row[k] = phase < 0.2 ? 5.0f : 0.0f;
                continue;
            }
            const double t = i / fs;
            row[k] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 50.0 * t) +
                                        0.1 * std::sin(2.0 * std::numbers::pi * (120.0 * c) * t + c) +
                                        0.02 * std::cos(2.0 * std::numbers::pi * 3001.0 * t));
        }
    }
    return raw;
}

} // namespace varnek::bench
