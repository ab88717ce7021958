#pragma once
// A run-up stored as consecutive blocks, for the overlap tests: six records whose time data continue one
// another where their block numbers do. Channel 1 an accelerometer with a 1 g sine at 40 Hz, channel 2 a
// displacement probe whose waveform lies far above its range, channel 3 the tach (one pulse every 64
// samples: 2400 RPM), channel 4 a static channel, channel 5 a microphone with a 100 Hz tone.

#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "model/Station.h"
#include "storage/Project.h"
#include "support/TestSupport.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace varnek::test {

class OverlapProject {
public:
    static constexpr int kBlockSize = 1024;
    static constexpr double kSampleRate = 2560.0; // AnalysisFreq 1000 Hz
    static constexpr int kTachPeriod = 64;        // samples per pulse: 2400 RPM

    struct Stored {
        int second;
        int16_t ms;
        int32_t block;
        float speed;
    };
    /// Records 1..6: (1, 2) and (2, 3) continue each other with 400 RPM of speed change, 3 and 4 are not
    /// consecutive blocks, (4, 5) changes too little, (5, 6) changes by 380 RPM.
    static constexpr Stored kRecords[] = {{0, 100, 10, 1500.0f}, {0, 500, 11, 1900.0f}, {1, 300, 12, 2300.0f},
                                          {5, 0, 20, 2500.0f},   {6, 0, 21, 2520.0f},   {7, 0, 22, 2900.0f}};

    explicit OverlapProject(const TempDir& dir, bool tach = true)
        : base(dir / "runup"),
          project(std::make_unique<Project>(st, StationFolder(dir / "station"), messages)) {
        if (!project->OpenProject(base, true))
            throw std::runtime_error("test project not created");
        configure(tach);
        for (const Stored& r : kRecords)
            append(r);
    }

    /// Sample g (0-based, counted from block 10) of channel c.
    static float sample(int c, long g) {
        const double t = static_cast<double>(g) / kSampleRate;
        switch (c) {
        case 1:
            return static_cast<float>(std::sin(2.0 * std::numbers::pi * 40.0 * t));
        case 2:
            return static_cast<float>(1000.0 + std::max(0L, g - (kBlockSize - 1)));
        case 3:
            return g % kTachPeriod < 8 ? 5.0f : 0.0f;
        case 5:
            return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 100.0 * t));
        default:
            return 0.0f;
        }
    }

    /// The time data of a block (8 x BlockSize, channel by channel).
    static std::vector<float> timeData(int32_t block) {
        std::vector<float> time(static_cast<std::size_t>(kBlockSize) * kChannels);
        for (int c = 1; c <= kChannels; ++c)
            for (int i = 0; i < kBlockSize; ++i)
                time[static_cast<std::size_t>((c - 1) * kBlockSize + i)] =
                    sample(c, static_cast<long>(block - 10) * kBlockSize + i);
        return time;
    }

    /// Stored gauge values of record k (1-based): bin 2 (DC) of channel 1 is k - 1, of channel 4 k; every
    /// other value 100 k + 10 b + c.
    static GaugeValues gauges(int k) {
        GaugeValues g;
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b)
                g.at(c, b) = static_cast<float>(100 * k + 10 * b + c);
        g.at(1, 2) = static_cast<float>(k - 1);
        g.at(4, 2) = static_cast<float>(k);
        return g;
    }

    /// 15-Dec-2026 10:00:00 plus `second` seconds.
    static double stamp(int second) { return toDateTime({2026, 12, 15, 10, 0, second, 0}); }

    std::filesystem::path base;
    RecordingMessages messages;
    Station st;
    std::unique_ptr<Project> project;

private:
    void configure(bool tach) {
        AcqConfig& acq = st.gConfig.acq;
        acq.BlockSize = kBlockSize;
        acq.AnalysisFreq = 1000.0;
        acq.FftWindow = 1;
        acq.LowCutNone = 3.0f;
        acq.FifoRecords = 20;
        acq.ConfigSlots = 10;
        ChannelConfig& ch = st.gConfig.chan;
        for (int c = 1; c <= kChannels; ++c) {
            ch.ChannelType[c] = "U";
            ch.EuPerVolt[c] = 1.0;
            // No overall-change storage: its step is 0 here, which a saved project may only hold with
            // the trigger off.
            ch.OverallChangePct[c] = 0.0f;
            ch.OverallChangeOn[c] = false;
            ch.Integration[c] = 0;
        }
        setChannel(1, "A", 0.0, 2.0);
        setChannel(2, "X", 0.0, 100.0);
        if (tach) {
            setChannel(3, "K", 0.0, 5000.0);
            ch.TrigVolts[3] = 2.5;
            ch.TrigDirection[3] = 1;
            ch.PulsesPerRev[3] = 1.0f;
        }
        setChannel(4, "S", 0.0, 100.0);
        ch.EuPerVolt[4] = 10.0;
        ch.OffsetEU[4] = 5.0f;
        setChannel(5, "M", 0.0, 140.0);
        project->StoreConfigSet();
        InitTachs(st);
        DeriveTriggers(st);
        SetDefaultBands(st.limits.table, st.gTachCount, acq.AnalysisFreq);
        for (int c : {1, 5}) {
            setBand(c, 5, 1, 30.0f, 50.0f, 0);  // 30..50 Hz, peak
            setBand(c, 6, 1, 30.0f, 120.0f, 1); // 30..120 Hz, overall
            setBand(c, 7, 0, 0.8f, 1.2f, 0);    // around 1x, peak
            setBand(c, 8, 0, 0.8f, 1.2f, 2);    // phase
        }
        project->SaveLimits();
        st.CurrentIndex.TimeBytes = kBlockSize * 32;
    }

    void setChannel(int c, const char* type, double low, double high) {
        ChannelConfig& ch = st.gConfig.chan;
        ch.ChannelType[c] = type;
        ch.ChannelName[c] = std::string("Channel ") + type;
        ch.RangeMin[c] = low;
        ch.RangeMax[c] = high;
        ch.FullScaleVolts[c] = 10.0;
    }

    void setBand(int c, int b, int16_t units, float low, float high, int16_t measure) {
        LimitTable& t = st.limits.table;
        const std::size_t cell = LimitTable::cell(c, b, 1);
        t.BandUnits[cell] = units;
        t.BandLow[cell] = low;
        t.BandHigh[cell] = high;
        t.BandMeasure[cell] = measure;
        t.BandDefined[cell] = true;
    }

    void append(const Stored& r) {
        const int k = static_cast<int>(&r - kRecords) + 1;
        st.CurrentIndex.TimeStamp = stamp(r.second);
        st.CurrentIndex.Milliseconds = r.ms;
        st.CurrentIndex.BlockNumber = r.block;
        st.CurrentIndex.Speed = {r.speed, 0.0f, 0.0f};
        st.CurrentIndex.OneXLine = {static_cast<int16_t>(k + 10), 0, 0};
        std::vector<GaugeSet> sets(kMaxTachs);
        sets[0].value = gauges(k);
        if (!project->history().AppendRecord(sets, timeData(r.block)))
            throw std::runtime_error("record not appended");
    }
};

} // namespace varnek::test
