#pragma once
// A machine run-up for the rotor and trend plots: channels 1 and 2 a pair of proximity probes (X at
// 315 degrees, Y at 45, 10 mils clearance), channel 8 the tach, and stored records from 300 to 3600
// RPM through a resonance near 1800 RPM: the 1x vector grows and turns, the shaft lifts in its bearing.

#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "model/Station.h"
#include "storage/Project.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace varnek::test {

inline constexpr double kRunUpGapRefVolts = -10.0;
inline constexpr double kRunUpEuPerVolt = 5.0; // mils per volt

/// The probe pair and the tach of the run-up in gConfig.
inline void configureRunUp(Station& st) {
    ChannelConfig& chan = st.gConfig.chan;
    applyChannelTypeDefaults(chan, 1, 'X');
    applyChannelTypeDefaults(chan, 2, 'Y');
    chan.ChannelName[1] = "Brg 1 X";
    chan.ChannelName[2] = "Brg 1 Y";
    for (int c = 1; c <= 2; ++c) {
        const auto i = static_cast<std::size_t>(c);
        chan.ProbePair[i] = static_cast<int16_t>(3 - c);
        chan.Angle[i] = c == 1 ? 315.0 : 45.0;
        chan.EuPerVolt[i] = kRunUpEuPerVolt;
        chan.GapRefVolts[i] = kRunUpGapRefVolts;
        chan.RangeMax[i] = 10.0;
        chan.BearingClearance[i] = 10.0;
    }
    chan.ChannelName[8] = "Shaft Speed";
    chan.RangeMax[8] = 4000.0;
    chan.Angle[8] = 0.0;
    chan.RotationDir[8] = 0;
}

/// Speed of record k of `records` (300 to 3600 RPM).
inline double runUpSpeed(int k, int records) {
    return 300.0 + 3300.0 * (k - 1) / std::max(records - 1, 1);
}

/// The 1x vector (mils peak to peak, degrees) at `rpm`: a resonance at 1800 RPM.
inline std::pair<double, double> runUpOneX(double rpm) {
    const double r = rpm / 1800.0;
    const double gain = r * r / std::hypot(1.0 - r * r, 0.35 * r);
    return {0.3 + 2.0 * gain, 30.0 + std::atan2(0.35 * r, 1.0 - r * r) * 180.0 / std::numbers::pi};
}

/// Appends `records` records of the run-up, one second apart from 15-Dec-2026 10:00:00.
inline void storeRunUp(Station& st, Project& project, int records) {
    const int n = st.gConfig.acq.BlockSize;
    const double rate = st.gConfig.acq.AnalysisFreq * 2.56;
    for (int k = 1; k <= records; ++k) {
        const double rpm = runUpSpeed(k, records);
        const auto [amplitude, phase] = runUpOneX(rpm);
        const double lift = (rpm - 300.0) / 3300.0; // 0 at rest .. 1 at full speed
        const double gapX = 3.54 * lift;            // mils: the shaft climbs up and to the right
        const double gapY = 0.71 * lift;
        st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, 0, 0}) + k / 86400.0;
        st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
        st.CurrentIndex.Speed = {static_cast<float>(rpm), 0.0f, 0.0f};
        std::vector<float> time(static_cast<std::size_t>(n) * kChannels, 0.0f);
        const double perRev = rate * 60.0 / rpm;
        for (int i = 0; i < n; ++i) {
            const double angle = 2.0 * std::numbers::pi * i / perRev - phase * std::numbers::pi / 180.0;
            const auto at = [n, i](int c) { return static_cast<std::size_t>((c - 1) * n + i); };
            time[at(1)] = static_cast<float>(amplitude / 2.0 * std::cos(angle) + 0.1 * std::cos(2.0 * angle));
            time[at(2)] = static_cast<float>(0.7 * amplitude / 2.0 * std::sin(angle));
            time[at(8)] = std::fmod(static_cast<double>(i), perRev) < 3.0 ? 5.0f : 0.0f;
        }
        std::vector<GaugeSet> gauges(1);
        GaugeValues& g = gauges[0].value;
        for (int c = 1; c <= 2; ++c) {
            const double scale = c == 1 ? 1.0 : 0.7;
            g.at(c, 1) = static_cast<float>(scale * amplitude * 1.1);
            g.at(c, 2) = static_cast<float>(kRunUpGapRefVolts + (c == 1 ? gapX : gapY) / kRunUpEuPerVolt);
            g.at(c, 3) = static_cast<float>(scale * amplitude);
            g.at(c, 4) = static_cast<float>(std::fmod(phase + (c == 1 ? 0.0 : 90.0), 360.0));
        }
        g.at(8, 1) = static_cast<float>(rpm);
        project.history().AppendRecord(gauges, time);
    }
}

} // namespace varnek::test
