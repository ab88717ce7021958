// Speed of stored tach waveforms: every crossing counts once the signal was back across the trigger
// level, with no hold-off, and a PulsesPerRev of 0 falls back to the channel's legacy pulse count.

#include "acquisition/TachProcessor.h"

#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

/// Pulses of 5 V every `period` samples that fall back to `low` in between.
std::vector<float> pulses(int period, float low) {
    std::vector<float> s(2048);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int>(i) % period < 3 ? 5.0f : low;
    return s;
}

ConfigSet tachConfig(float pulsesPerRev, int16_t legacy) {
    ConfigSet set;
    set.acq.AnalysisFreq = 1000.0; // 2560 samples per second
    set.chan.ChannelType[1] = "K";
    set.chan.TrigVolts[1] = 2.5;
    set.chan.TrigDirection[1] = 1;
    set.chan.PulsesPerRev[1] = pulsesPerRev;
    set.chan.LegacyPulses[1] = legacy;
    set.chan.RangeMax[1] = 3600.0;
    set.chan.EuPerVolt[1] = 4.0; // not applied again: the stored waveform is in EU already
    return set;
}

TEST(StoredSpeed, CountsEveryCrossingBackAcrossTheTriggerLevel) {
    struct Case {
        const char* what;
        int period;
        float low;
        float pulsesPerRev;
        int16_t legacy;
        double rpm;
    };
    const Case cases[] = {
        {"between the trigger and the live re-arm level", 64, 2.4f, 1.0f, 0, 2400.0},
        {"closer than the live hold-off of a 3600 RPM range", 8, 0.0f, 1.0f, 0, 19200.0},
        {"PulsesPerRev 0 takes the legacy count", 64, 0.0f, 0.0f, 2, 1200.0},
        {"neither set counts one pulse per turn", 64, 0.0f, -1.0f, 0, 2400.0},
    };
    for (const Case& c : cases) {
        const ConfigSet set = tachConfig(c.pulsesPerRev, c.legacy);
        const SpeedReading r = measureStoredSpeed(pulses(c.period, c.low), storedTachSettingsOf(set, 1));
        EXPECT_NEAR(r.rpm, c.rpm, 0.01) << c.what;
    }
    // The live pass ignores the pulses that do not fall below 90 % of the trigger level.
    ConfigSet live = tachConfig(1.0f, 0);
    live.chan.EuPerVolt[1] = 1.0;
    std::vector<float> row(2048);
    EXPECT_EQ(measureSpeed(pulses(64, 2.4f), tachSettingsOf(live, 1), row).rpm, 0.0);
}

} // namespace
} // namespace varnek
