#pragma once
// Synthetic front-end blocks for the block-processing tests: tones at exact lines, triangular tach
// pulses (linear edges, so the interpolated crossing is exact) and a station set up for them.

#include "acquisition/LiveResults.h"
#include "model/Station.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace varnek::test {

/// Sample rate of an analysis frequency.
inline double sampleRate(double analysisFreq) {
    return 2.56 * analysisFreq;
}

/// Adds a cos(2 pi (i - origin) / period + phase) to samples, i 0-based.
inline void addCosine(std::span<float> samples, double amplitude, double period, double origin = 0.0,
                      double phaseRad = 0.0) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double arg = 2.0 * std::numbers::pi * (static_cast<double>(i) - origin) / period + phaseRad;
        samples[i] += static_cast<float>(amplitude * std::cos(arg));
    }
}

/// Adds a sin(2 pi i / period).
inline void addSine(std::span<float> samples, double amplitude, double period) {
    addCosine(samples, amplitude, period, 0.0, -std::numbers::pi / 2.0);
}

/// Adds triangular pulses of the given height and half-width centred at origin + m x period.
inline void addPulses(std::span<float> samples, double height, double period, double origin,
                      double halfWidth = 3.0) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double m = std::round((static_cast<double>(i) - origin) / period);
        const double dist = std::abs(static_cast<double>(i) - (origin + m * period));
        if (dist < halfWidth) {
            samples[i] += static_cast<float>(height * (1.0 - dist / halfWidth));
        }
    }
}

/// Adds a constant level.
inline void addLevel(std::span<float> samples, double level) {
    for (float& s : samples) {
        s += static_cast<float>(level);
    }
}

/// A station whose channels are all unused, with analysis frequency 1000 Hz, Averages 1 and the
/// template's low cuts (3 / 5 / 15 Hz); channels are added with the setters below.
struct SyntheticStation {
    Station st;
    LiveResults live;
    std::vector<float> raw;

    explicit SyntheticStation(int blockSize = 1024, int fftWindow = 1, double analysisFreq = 1000.0) {
        AcqConfig& acq = st.gConfig.acq;
        acq.BlockSize = blockSize;
        acq.AnalysisFreq = analysisFreq;
        acq.FftWindow = static_cast<int16_t>(fftWindow);
        acq.Averages = 1;
        acq.LowCutNone = 3.0f;
        acq.LowCutSingle = 5.0f;
        acq.LowCutDouble = 15.0f;
        acq.SpeedRangeLow = 0.0f;
        acq.SpeedRangeHigh = 5000.0f;
        acq.DeltaSpeedUnits = 3; // speed-change trigger off unless a test turns it on
        st.gDeltaSpeedRpm = 100.0f;
        for (int c = 1; c <= kChannels; ++c) {
            st.gConfig.chan.ChannelType[static_cast<std::size_t>(c)] = "U";
            st.gConfig.chan.FullScaleVolts[static_cast<std::size_t>(c)] = 20.0;
        }
        raw.assign(static_cast<std::size_t>(kChannels) * static_cast<std::size_t>(blockSize), 0.0f);
        st.CurrentIndex.TimeStamp = 45000.5;
    }

    int blockSize() const { return st.gConfig.acq.BlockSize; }
    double analysisFreq() const { return st.gConfig.acq.AnalysisFreq; }
    /// Samples per period of a tone on 0-based spectral element k.
    double periodOfElement(int k) const { return static_cast<double>(blockSize()) / k; }

    std::span<float> rawRow(int c) {
        return std::span<float>(raw).subspan(static_cast<std::size_t>(c - 1) * blockSize(),
                                             static_cast<std::size_t>(blockSize()));
    }
    void clearRaw() { std::fill(raw.begin(), raw.end(), 0.0f); }

    void setChannel(int c, const char* type, double euPerVolt = 1.0, double rangeMin = 0.0,
                    double rangeMax = 10.0, int integration = 0) {
        ChannelConfig& ch = st.gConfig.chan;
        const auto i = static_cast<std::size_t>(c);
        ch.ChannelType[i] = type;
        ch.EuPerVolt[i] = euPerVolt;
        ch.RangeMin[i] = rangeMin;
        ch.RangeMax[i] = rangeMax;
        ch.Integration[i] = static_cast<int16_t>(integration);
        deriveTachs();
    }

    /// A tach channel: positive slope unless told, 1 pulse per revolution, 0..5000 RPM.
    void setTach(int c, double trigVolts = 2.5, int trigDirection = 1, float pulsesPerRev = 1.0f,
                 double rangeMin = 0.0, double rangeMax = 5000.0) {
        setChannel(c, "K", 1.0, rangeMin, rangeMax);
        ChannelConfig& ch = st.gConfig.chan;
        const auto i = static_cast<std::size_t>(c);
        ch.TrigVolts[i] = trigVolts;
        ch.TrigDirection[i] = static_cast<int16_t>(trigDirection);
        ch.PulsesPerRev[i] = pulsesPerRev;
    }

    void deriveTachs() {
        st.gTachCount = 0;
        st.gTachChannel.fill(0);
        for (int c = 1; c <= kChannels && st.gTachCount < kMaxTachs; ++c) {
            if (st.gConfig.chan.type(c) == 'K') {
                ++st.gTachCount;
                st.gTachChannel[static_cast<std::size_t>(st.gTachCount)] = static_cast<int16_t>(c);
            }
        }
    }

    /// Sets one band of channel c, tach reference t.
    void setBand(int c, int bin, int t, int units, float low, float high, int measure) {
        LimitTable& table = st.limits.table;
        const std::size_t cell = LimitTable::cell(c, bin, t);
        table.BandUnits[cell] = static_cast<int16_t>(units);
        table.BandLow[cell] = low;
        table.BandHigh[cell] = high;
        table.BandMeasure[cell] = static_cast<int16_t>(measure);
        table.BandDefined[cell] = true;
    }

    float value(int c, int bin, int t = 1) const {
        return live.gauges[static_cast<std::size_t>(t - 1)].value.at(c, bin);
    }
    float peak(int c, int bin, int t = 1) const {
        return live.gauges[static_cast<std::size_t>(t - 1)].peak.at(c, bin);
    }
};

} // namespace varnek::test
