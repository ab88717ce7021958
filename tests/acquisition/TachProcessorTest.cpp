#include "acquisition/TachProcessor.h"

#include "SyntheticBlock.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace varnek {
namespace {

using test::addLevel;
using test::addPulses;
using test::SyntheticStation;

constexpr double kAnalysisFreq = 1000.0; // 2560 samples per second
constexpr double kPeriod3000 = 51.2;     // samples between pulses at 3000 pulses per minute
constexpr int kN = 2048;

TachSettings settings(double trigVolts = 2.5, bool positive = true, double pulsesPerRev = 1.0,
                      double rangeMin = 0.0, double rangeMax = 3600.0) {
    TachSettings s;
    s.analysisFreq = kAnalysisFreq;
    s.trigVolts = trigVolts;
    s.positiveSlope = positive;
    s.pulsesPerRev = pulsesPerRev;
    s.rangeMin = rangeMin;
    s.rangeMax = rangeMax;
    s.euPerVolt = 1.0;
    return s;
}

SpeedReading measure(const std::vector<float>& samples, const TachSettings& s) {
    std::vector<float> timeRow(samples.size());
    return measureSpeed(samples, s, timeRow);
}

std::vector<float> pulseTrain(double period, double height = 5.0, double origin = 20.3) {
    std::vector<float> samples(kN, 0.0f);
    addPulses(samples, height, period, origin);
    return samples;
}

TEST(HoldOff, IsAQuarterPulsePeriodAtTheTopOfTheRange) {
    // 2560 x 60 / 14400 = 10.67 -> 11 samples.
    EXPECT_EQ(holdoffSamples(1000.0, 3600.0, 1.0), 11);
    EXPECT_EQ(holdoffSamples(2000.0, 5000.0, 1.0), 15); // 307200 / 20000 = 15.36
    EXPECT_EQ(holdoffSamples(1000.0, 3600.0, 2.0), 5);  // 153600 / 28800 = 5.33
    EXPECT_EQ(holdoffSamples(1000.0, 0.0, 1.0), 0);     // no range, no hold-off
}

struct SpeedCase {
    const char* name;
    double period;
    double pulsesPerRev;
    double rangeMin, rangeMax;
    double rpm, maxRpm, minRpm;
};

class SpeedOfPulseTrain : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedOfPulseTrain, MeasuresTheMeanPulseRateWithExtremes) {
    const SpeedCase& sc = GetParam();
    const SpeedReading r =
        measure(pulseTrain(sc.period), settings(2.5, true, sc.pulsesPerRev, sc.rangeMin, sc.rangeMax));
    EXPECT_NEAR(r.rpm, sc.rpm, 0.01);
    EXPECT_NEAR(r.maxRpm, sc.maxRpm, 0.01);
    EXPECT_NEAR(r.minRpm, sc.minRpm, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Trains, SpeedOfPulseTrain,
    ::testing::Values(
        // Crossings fall between samples (51.2-sample period); interpolation keeps the speed exact.
        SpeedCase{"OnePerRev", kPeriod3000, 1.0, 0.0, 3600.0, 3000.0, 3000.0, 3000.0},
        SpeedCase{"TwoPerRev", kPeriod3000, 2.0, 0.0, 3600.0, 1500.0, 1500.0, 1500.0},
        SpeedCase{"SlowTrain", 64.0, 1.0, 0.0, 3600.0, 2400.0, 2400.0, 2400.0},
        // Extremes start from the range in pulses per minute: a rate below RangeMin never becomes the
        // maximum, so the maximum reports RangeMin / PulsesPerRev.
        SpeedCase{"ExtremesFromRange", kPeriod3000, 2.0, 4000.0, 5000.0, 1500.0, 2000.0, 1500.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedMeasurement, NeedsTwoCrossingsInTheBlock) {
    std::vector<float> single(kN, 0.0f);
    addPulses(single, 5.0, 1e9, 700.0); // one pulse only
    SpeedReading r = measure(single, settings());
    EXPECT_EQ(r.intervals, 0);
    EXPECT_EQ(r.rpm, 0.0);
    EXPECT_EQ(r.maxRpm, 0.0);
    EXPECT_EQ(r.minRpm, 0.0);

    r = measure(std::vector<float>(kN, 0.0f), settings());
    EXPECT_EQ(r.rpm, 0.0);

    r = measure(pulseTrain(kPeriod3000), settings());
    EXPECT_EQ(r.intervals, 39); // 40 pulses in 2048 samples
}

TEST(SpeedMeasurement, WritesTheRowInEngineeringUnits) {
    std::vector<float> samples = pulseTrain(kPeriod3000);
    TachSettings s = settings(5.0); // trigger in EU: 2.5 V x 2 EU/V
    s.euPerVolt = 2.0;
    std::vector<float> row(samples.size());
    const SpeedReading r = measureSpeed(samples, s, row);
    EXPECT_NEAR(r.rpm, 3000.0, 0.01);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_FLOAT_EQ(row[i], 2.0f * samples[i]);
    }
    std::vector<float> shortRow(10);
    EXPECT_THROW(measureSpeed(samples, s, shortRow), std::invalid_argument);
}

struct HoldOffCase {
    double rangeMax;
    bool echoCounted;
};

class HoldOffOfEcho : public ::testing::TestWithParam<HoldOffCase> {};

// An echo 6 samples after each pulse (the signal falls back to 0 between them) counts only when the
// hold-off is shorter than 6 samples.
TEST_P(HoldOffOfEcho, IgnoresPulsesInsideTheHoldOff) {
    std::vector<float> samples(kN, 0.0f);
    addPulses(samples, 5.0, kPeriod3000, 20.3, 2.0);
    addPulses(samples, 5.0, kPeriod3000, 26.3, 2.0);
    const SpeedReading r = measure(samples, settings(2.5, true, 1.0, 0.0, GetParam().rangeMax));
    if (GetParam().echoCounted) {
        EXPECT_GT(r.rpm, 10000.0);
    } else {
        EXPECT_NEAR(r.rpm, 3000.0, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, HoldOffOfEcho,
                         ::testing::Values(HoldOffCase{3600.0, false},   // hold-off 11
                                           HoldOffCase{1000.0, false},   // hold-off 38
                                           HoldOffCase{20000.0, true})); // hold-off 2

/// A pulse that falls to `dip` and rises into a second hump before falling to 0: triangle edges of 3
/// samples, the dip held from 3 to 15 samples after the peak.
std::vector<float> doubleHumps(double dip) {
    std::vector<float> samples(kN, 0.0f);
    for (int i = 0; i < kN; ++i) {
        double t = std::fmod(i - 20.3, kPeriod3000);
        if (t < 0) {
            t += kPeriod3000;
        }
        if (t > kPeriod3000 - 3.0) {
            t -= kPeriod3000;
        }
        double v = 0.0;
        if (t >= -3.0 && t < 0.0) {
            v = 5.0 * (t + 3.0) / 3.0;
        } else if (t >= 0.0 && t < 3.0) {
            v = 5.0 + (dip - 5.0) * t / 3.0;
        } else if (t >= 3.0 && t < 15.0) {
            v = dip;
        } else if (t >= 15.0 && t < 18.0) {
            v = dip + (5.0 - dip) * (t - 15.0) / 3.0;
        } else if (t >= 18.0 && t < 21.0) {
            v = 5.0 - 5.0 * (t - 18.0) / 3.0;
        }
        samples[i] = static_cast<float>(v);
    }
    return samples;
}

TEST(Rearm, NeedsTheSignalBackBelowNinetyPercentOfAPositiveTrigger) {
    // Trigger 2.5 V re-arms below 2.25 V: a dip to 2.4 V does not re-arm, a dip to 2.0 V does.
    EXPECT_NEAR(measure(doubleHumps(2.4), settings()).rpm, 3000.0, 0.01);
    EXPECT_GT(measure(doubleHumps(2.0), settings()).rpm, 4000.0);
}

TEST(Rearm, AppliesFromTheStartOfEachBlock) {
    // The block opens above the trigger for 20 samples (longer than the hold-off of 11): that is no
    // pulse, because nothing re-armed the detector yet.
    std::vector<float> samples(kN, 0.0f);
    std::fill_n(samples.begin(), 20, 5.0f);
    addPulses(samples, 5.0, kPeriod3000, 60.3);
    const SpeedReading r = measure(samples, settings());
    EXPECT_NEAR(r.rpm, 3000.0, 0.01);
    EXPECT_EQ(r.intervals, 38);
}

TEST(Rearm, NegativeSlopeMirrorsThePositiveOne) {
    // Downward pulses: NEG fires below -2.5 V and re-arms above -2.25 V.
    EXPECT_NEAR(measure(pulseTrain(kPeriod3000, -5.0), settings(-2.5, false)).rpm, 3000.0, 0.01);
    // A signal that stays below -2.25 V (past the trigger all the time) never re-arms it.
    std::vector<float> low = pulseTrain(kPeriod3000, -1.0);
    addLevel(low, -3.0);
    EXPECT_EQ(measure(low, settings(-2.5, false)).rpm, 0.0);
}

struct ConstantCase {
    double level;
    double rpm;
};

class NegativeTriggerPositiveSlope : public ::testing::TestWithParam<ConstantCase> {};

// Trigger -1 V on the positive slope re-arms below -0.9 V, which lies above the trigger: a level of
// -0.95 V is past the trigger and re-armed at once, so it fires every hold-off + 1 = 12 samples
// (2560 x 60 / 12 = 12800 pulses per minute); -0.85 V never re-arms.
TEST_P(NegativeTriggerPositiveSlope, ReArmsAboveTheTriggerLevel) {
    std::vector<float> samples(kN, 0.0f);
    addLevel(samples, GetParam().level);
    EXPECT_NEAR(measure(samples, settings(-1.0, true)).rpm, GetParam().rpm, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Levels, NegativeTriggerPositiveSlope,
                         ::testing::Values(ConstantCase{-0.95, 12800.0}, ConstantCase{-0.85, 0.0},
                                           ConstantCase{-1.5, 0.0}));

// ---- the edge search against the sample-by-sample rule -----------------------------------------------

/// The detector stepped through every sample: blocked until the signal is back past the re-arm level,
/// a pulse when it is past the trigger, the hold-off has passed and it is not blocked. Returns the
/// interpolated crossings (1-based sample numbers).
std::vector<double> crossingsSampleBySample(const std::vector<float>& samples, const TachSettings& s) {
    std::vector<double> crossings;
    const int holdoff = holdoffSamples(s.analysisFreq, s.rangeMax, s.pulsesPerRev);
    const auto eu = [&](std::size_t k) { return double{static_cast<float>(samples[k] * s.euPerVolt)}; };
    const auto past = [](double v, double level, bool above) { return above ? v > level : v < level; };
    bool blocked = true;
    long count = 1;
    for (std::size_t k = 1; k < samples.size(); ++k) {
        ++count;
        if (past(eu(k), s.trigVolts, s.positiveSlope) && count > holdoff && !blocked) {
            const double frac =
                eu(k - 1) == eu(k) ? 0.0 : std::abs((s.trigVolts - eu(k)) / (eu(k - 1) - eu(k)));
            crossings.push_back(static_cast<double>(k + 1) - (frac > 1.0 ? 0.0 : frac));
            blocked = true;
            count = 0;
        }
        blocked = blocked && !past(eu(k), 0.9 * s.trigVolts, !s.positiveSlope);
    }
    return crossings;
}

struct EdgeSearchCase {
    const char* name;
    double trigVolts; // 0.3 and 2.7 lie between two floats
    bool positive;
    double euPerVolt;
    double rangeMax; // sets the hold-off
};

class EdgeSearch : public ::testing::TestWithParam<EdgeSearchCase> {};

// Noisy pulse trains of drifting rate, some pulses too small to re-arm or trigger, samples landing on
// the trigger and re-arm levels themselves: the search finds exactly the pulses the rule finds.
TEST_P(EdgeSearch, FindsThePulsesOfTheSampleBySampleRule) {
    const EdgeSearchCase& ec = GetParam();
    TachSettings s = settings(ec.trigVolts, ec.positive, 1.0, 0.0, ec.rangeMax);
    s.euPerVolt = ec.euPerVolt;
    std::mt19937 rng(11);
    std::normal_distribution<float> noise(0.0f, 0.4f);
    std::uniform_real_distribution<double> period(8.0, 90.0);
    const float level = static_cast<float>(ec.trigVolts / ec.euPerVolt);
    const float rearmLevel = static_cast<float>(0.9 * ec.trigVolts / ec.euPerVolt);
    int intervals = 0;
    for (int block = 0; block < 20; ++block) {
        std::vector<float> samples = pulseTrain(period(rng), ec.trigVolts * 2.0 / ec.euPerVolt, block);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] += noise(rng);
            if (i % 97 == 0) {
                samples[i] = level;
            } else if (i % 89 == 0) {
                samples[i] = rearmLevel;
            }
        }
        const std::vector<double> crossings = crossingsSampleBySample(samples, s);
        const SpeedReading r = measure(samples, s);
        ASSERT_EQ(r.intervals, std::max<int>(0, static_cast<int>(crossings.size()) - 1)) << block;
        intervals += r.intervals;
        // Pulses per minute between neighbouring crossings, with the range as the starting extremes.
        double sum = 0.0;
        double highest = s.rangeMin;
        double lowest = s.rangeMax;
        for (std::size_t i = 1; i < crossings.size(); ++i) {
            const double rate = 60.0 * 2.56 * s.analysisFreq / (crossings[i] - crossings[i - 1]);
            sum += rate;
            highest = std::max(highest, rate);
            lowest = std::min(lowest, rate);
        }
        if (r.intervals > 0) {
            EXPECT_EQ(r.rpm, sum / r.intervals) << block;
            EXPECT_EQ(r.maxRpm, highest) << block;
            EXPECT_EQ(r.minRpm, lowest) << block;
        }
    }
    EXPECT_GT(intervals, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, EdgeSearch,
    ::testing::Values(EdgeSearchCase{"positive", 2.7, true, 1.0, 3600.0},
                      EdgeSearchCase{"negative", -2.7, false, 1.0, 3600.0},
                      EdgeSearchCase{"negativeLevelPositiveSlope", -0.3, true, 1.0, 3600.0},
                      EdgeSearchCase{"scaled", 0.3, true, 3.3, 3600.0},
                      EdgeSearchCase{"noHoldoff", 2.7, true, 1.0, 0.0},
                      EdgeSearchCase{"longHoldoff", 2.7, false, 1.0, 300.0}),
    [](const ::testing::TestParamInfo<EdgeSearchCase>& info) { return info.param.name; });

// ---- the tach pass on a station -------------------------------------------------------------------

class TachPass : public ::testing::Test {
protected:
    SyntheticStation s{kN, 1, kAnalysisFreq};
    TachProcessor tach;

    void configure() {
        s.live.blockSize = kN;
        s.live.lineCount = 800;
        s.live.deltaF = 1.25f;
        s.live.TimeBlock.assign(static_cast<std::size_t>(kChannels) * kN, 0.0f);
        tach.configure(kN, s.st.gTachCount);
    }
    void run(int avgCount = 1) { tach.process(s.st, s.raw, avgCount, s.live); }
};

TEST_F(TachPass, WithoutTachsAllowsStorageAndAlarms) {
    s.setChannel(1, "A");
    configure();
    s.st.CurrentIndex.Speed[0] = 1234.0f;
    run();
    EXPECT_EQ(s.st.CurrentIndex.Speed[0], 0.0f);
    EXPECT_TRUE(s.st.gStoreAllowed);
    EXPECT_TRUE(s.st.gAlarmAllowed);
    EXPECT_EQ(tach.bufferCount(), 1);
}

TEST_F(TachPass, FillsSpeedOneXLineAndTheTachBinsOfEverySet) {
    s.setTach(5);
    s.setTach(8);
    configure();
    addPulses(s.rawRow(5), 5.0, 64.0, 10.0);        // 2400 RPM
    addPulses(s.rawRow(8), 5.0, kPeriod3000, 20.3); // 3000 RPM
    run();
    const HistoryIndex& index = s.st.CurrentIndex;
    EXPECT_NEAR(index.Speed[0], 2400.0f, 0.01f);
    EXPECT_NEAR(index.Speed[1], 3000.0f, 0.01f);
    EXPECT_NEAR(index.SpeedMax[1], 3000.0f, 0.01f);
    EXPECT_NEAR(index.SpeedMin[1], 3000.0f, 0.01f);
    // 40 Hz / 1.25 Hz + 1 = 33; 50 Hz / 1.25 Hz + 1 = 41.
    EXPECT_EQ(index.OneXLine[0], 33);
    EXPECT_EQ(index.OneXLine[1], 41);
    for (int t = 1; t <= 2; ++t) {
        EXPECT_NEAR(s.value(5, 1, t), 2400.0f, 0.01f) << t;
        EXPECT_NEAR(s.value(8, 1, t), 3000.0f, 0.01f) << t;
        EXPECT_NEAR(s.peak(8, 1, t), 3000.0f, 0.01f) << t;
        EXPECT_EQ(s.live.gauges[t - 1].peakTimeAt(8, 1), 45000.5) << t;
        EXPECT_NEAR(s.value(8, 2, t), 5.0 * 3.0 / kPeriod3000, 0.01) << t; // mean of the pulses
    }
    EXPECT_EQ(s.value(5, 1, 3), 0.0f); // only the sets of existing tachs
    // The tach rows of TimeBlock hold the samples in EU; the buffers the raw volts.
    EXPECT_EQ(std::vector<float>(s.live.timeRow(8), s.live.timeRow(8) + kN),
              std::vector<float>(s.rawRow(8).begin(), s.rawRow(8).end()));
    EXPECT_TRUE(std::equal(tach.buffer(2).begin(), tach.buffer(2).end(), s.rawRow(8).begin()));
    EXPECT_THROW((void)tach.buffer(3), std::out_of_range);
}

TEST_F(TachPass, AveragesSpeedAndDcWithWeightOneOverNAndKeepsPeaks) {
    s.setTach(8);
    configure();
    addPulses(s.rawRow(8), 5.0, kPeriod3000, 20.3);
    run(1);
    s.clearRaw();
    addPulses(s.rawRow(8), 5.0, 64.0, 20.3);
    s.st.CurrentIndex.TimeStamp = 45001.0;
    run(2);
    EXPECT_NEAR(s.st.CurrentIndex.Speed[0], 2700.0f, 0.01f);
    EXPECT_NEAR(s.value(8, 1), 2700.0f, 0.01f);
    EXPECT_NEAR(s.peak(8, 1), 3000.0f, 0.01f);
    EXPECT_EQ(s.live.gauges[0].peakTimeAt(8, 1), 45000.5);
    EXPECT_NEAR(s.value(8, 2), (15.0 / kPeriod3000 + 15.0 / 64.0) / 2.0, 0.005);
    // Averages 1: every block replaces.
    run(1);
    EXPECT_NEAR(s.value(8, 1), 2400.0f, 0.01f);
}

TEST_F(TachPass, AOneXLineBeyondTheSpectrumIsZero) {
    s.setTach(8, 2.5, 1, 0.04f, 0.0, 100000.0); // 3000 pulses per minute = 75000 RPM = 1250 Hz
    configure();
    addPulses(s.rawRow(8), 5.0, kPeriod3000, 20.3);
    run();
    EXPECT_NEAR(s.st.CurrentIndex.Speed[0], 75000.0f, 1.0f);
    EXPECT_EQ(s.st.CurrentIndex.OneXLine[0], 0);
}

TEST_F(TachPass, AZeroPulsesPerRevCountsAsOneAndIsRepaired) {
    s.setTach(8, 2.5, 1, 0.0f);
    configure();
    addPulses(s.rawRow(8), 5.0, kPeriod3000, 20.3);
    run();
    EXPECT_NEAR(s.st.CurrentIndex.Speed[0], 3000.0f, 0.01f);
    EXPECT_EQ(s.st.gConfig.chan.PulsesPerRev[8], 1.0f);
}

struct RangeCase {
    int mode;
    float pulsesPerRev; // 1: 3000 RPM, at the top of the range; 6: 500 RPM, below it
    bool storeAllowed;
    bool alarmAllowed;
};

class SpeedRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SpeedRange, GatesStorageAndAlarms) {
    const RangeCase& rc = GetParam();
    SyntheticStation s{kN, 1, kAnalysisFreq};
    s.setTach(8, 2.5, 1, rc.pulsesPerRev);
    s.st.gConfig.acq.RpmRangeApplies = static_cast<int16_t>(rc.mode);
    s.st.gConfig.acq.SpeedRangeLow = 1000.0f;
    s.st.gConfig.acq.SpeedRangeHigh = 3000.0f;
    s.live.blockSize = kN;
    s.live.lineCount = 800;
    s.live.deltaF = 1.25f;
    s.live.TimeBlock.assign(static_cast<std::size_t>(kChannels) * kN, 0.0f);
    TachProcessor tach;
    tach.configure(kN, 1);
    addPulses(s.rawRow(8), 5.0, kPeriod3000, 20.3);
    tach.process(s.st, s.raw, 1, s.live);
    EXPECT_EQ(s.st.gStoreAllowed, rc.storeAllowed);
    EXPECT_EQ(s.st.gAlarmAllowed, rc.alarmAllowed);
}

INSTANTIATE_TEST_SUITE_P(Modes, SpeedRange,
                         ::testing::Values(RangeCase{0, 6.0f, true, true}, RangeCase{1, 6.0f, false, true},
                                           RangeCase{2, 6.0f, true, false}, RangeCase{3, 6.0f, false, false},
                                           RangeCase{1, 1.0f, true, true}, RangeCase{2, 1.0f, true, true},
                                           RangeCase{3, 1.0f, true, true}));

struct ChangeCase {
    float lastStoredRpm;
    int16_t deltaSpeedUnits;
    bool store;
};

class SpeedChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SpeedChange, StoresWhenTheSpeedMovedMoreThanTheThreshold) {
    const ChangeCase& cc = GetParam();
    SyntheticStation s{kN, 1, kAnalysisFreq};
    s.setTach(8);
    s.st.gConfig.acq.DeltaSpeedUnits = cc.deltaSpeedUnits;
    s.st.gConfig.acq.RpmRangeApplies = 3; // storage gated off by the range ...
    s.st.gConfig.acq.SpeedRangeLow = 4000.0f;
    s.st.gDeltaSpeedRpm = 100.0f;
    s.st.LastStored[0].value.at(8, 1) = cc.lastStoredRpm;
    s.live.blockSize = kN;
    s.live.lineCount = 800;
    s.live.deltaF = 1.25f;
    s.live.TimeBlock.assign(static_cast<std::size_t>(kChannels) * kN, 0.0f);
    TachProcessor tach;
    tach.configure(kN, 1);
    addPulses(s.rawRow(8), 5.0, kPeriod3000, 20.3);
    tach.process(s.st, s.raw, 1, s.live);
    EXPECT_FALSE(s.st.gStoreAllowed);
    EXPECT_EQ(s.st.gStoreNow, cc.store); // ... which the speed-change trigger does not ask about
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SpeedChange,
                         ::testing::Values(ChangeCase{2800.0f, 0, true}, ChangeCase{3200.0f, 1, true},
                                           ChangeCase{2950.0f, 0, false}, ChangeCase{2800.0f, 3, false},
                                           ChangeCase{0.0f, 2, true}));

TEST_F(TachPass, RefusesABlockItWasNotConfiguredFor) {
    s.setTach(8);
    configure();
    s.setTach(6); // a second tach appears without a new configure
    EXPECT_THROW(run(), std::logic_error);
}

} // namespace
} // namespace varnek
