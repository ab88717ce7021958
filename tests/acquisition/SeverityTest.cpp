// Broadband velocity RMS of bearing-housing channels against closed forms, its band, and the condition
// indicators of known waveforms.

#include "acquisition/BlockSeverity.h"
#include "acquisition/ConditionIndicators.h"
#include "acquisition/VelocitySeverity.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <vector>

namespace varnek {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAnalysisFreq = 2000.0; // 5120 samples per second
constexpr double kRate = 2.56 * kAnalysisFreq;
constexpr int kBlock = 8192; // 0.625 Hz per line

std::vector<float> tone(double amplitude, double hz, int n = kBlock, double rate = kRate,
                        double offset = 0.0) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] =
            static_cast<float>(offset + amplitude * std::sin(2.0 * kPi * hz * i / rate));
    return x;
}

/// Velocity RMS in mm/s of a tone of `g` g peak at f Hz: a / (2 pi f) x 9.80665 x 1000 / sqrt 2.
double closedFormMmPerS(double g, double hz) {
    return g / (2.0 * kPi * hz) * 9.80665 * 1000.0 / std::sqrt(2.0);
}

TEST(VelocitySeverity, AccelerationTonesIntegrateToTheirClosedFormInEveryWindow) {
    const VelocityScale inG{true, 9806.65};
    const struct {
        double hz;
        int window;
        double tolerance; // relative
    } cases[] = {
        {20.0, 1, 0.003},  {80.0, 1, 0.002},  {159.375, 1, 0.002}, {500.0, 1, 0.002},
        {950.0, 1, 0.002}, {123.4, 1, 0.005}, {123.4, 2, 0.005},   {123.4, 3, 0.005},
        {250.0, 0, 0.001}, {61.7, 3, 0.005},  {777.7, 2, 0.005},
    };
    VelocitySeverity severity;
    for (const auto& c : cases) {
        severity.configure(kBlock, c.window);
        const double v = severity.velocityRms(tone(1.5, c.hz), kRate, inG, SeverityBand{});
        EXPECT_NEAR(v, closedFormMmPerS(1.5, c.hz), closedFormMmPerS(1.5, c.hz) * c.tolerance)
            << c.hz << " Hz, window " << c.window;
    }
}

TEST(VelocitySeverity, TonesOutsideTheBandAreNotCounted) {
    const VelocityScale inG{true, 9806.65};
    VelocitySeverity severity;
    severity.configure(kBlock, 1);
    const double inBand = closedFormMmPerS(1.0, 100.0);
    // 5 Hz and 1500 Hz tones ten times stronger than a 100 Hz one leave its reading unchanged.
    std::vector<float> x = tone(1.0, 100.0);
    const auto low = tone(10.0, 5.0);
    const auto high = tone(10.0, 1500.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += low[i] + high[i];
    EXPECT_NEAR(severity.velocityRms(x, kRate, inG, SeverityBand{}), inBand, inBand * 0.002);
    // Below 600 RPM the band starts at 2 Hz and the 5 Hz tone counts.
    const SeverityBand slow = severityBand(300.0, kAnalysisFreq);
    EXPECT_EQ(slow.lowHz, 2.0);
    // The 5 Hz tone lies 8 lines above 0 Hz: integration weights its leakage lines unequally, which
    // reads it about 1 % high.
    const double withLow = std::hypot(inBand, closedFormMmPerS(10.0, 5.0));
    EXPECT_NEAR(severity.velocityRms(x, kRate, inG, slow), withLow, withLow * 0.012);
}

TEST(VelocitySeverity, ABiasIsNoVibrationAtACoarseLineSpacing) {
    // 512 samples at 1000 Hz analysis: 5 Hz lines, so the band's 10 Hz edge is line 2, inside the main
    // lobe of a constant under the flat-top and Blackman-Harris windows.
    constexpr double analysisFreq = 1000.0;
    constexpr double rate = 2.56 * analysisFreq;
    constexpr int n = 512;
    const VelocityScale inG{true, 9806.65};
    const VelocityScale inMmPerS{false, 1.0};
    VelocitySeverity severity;
    for (int window = 0; window <= 3; ++window) {
        severity.configure(n, window);
        const std::vector<float> bias(static_cast<std::size_t>(n), 2.0f);
        EXPECT_NEAR(severity.velocityRms(bias, rate, inG, SeverityBand{}), 0.0, 1e-6) << window;
        EXPECT_NEAR(severity.velocityRms(bias, rate, inMmPerS, SeverityBand{}), 0.0, 1e-6) << window;
        // A tone on a bias reads as the tone alone.
        const double alone = severity.velocityRms(tone(1.0, 160.0, n, rate), rate, inMmPerS, SeverityBand{});
        const double biased =
            severity.velocityRms(tone(1.0, 160.0, n, rate, 5.0), rate, inMmPerS, SeverityBand{});
        EXPECT_NEAR(biased, alone, alone * 1e-4) << window;
    }
}

TEST(VelocitySeverity, BandFollowsSpeedAndAnalysisRange) {
    const struct {
        double rpm, analysisFreq, low, high;
    } cases[] = {{0.0, 2000.0, 10.0, 1000.0},
                 {599.0, 2000.0, 2.0, 1000.0},
                 {600.0, 2000.0, 10.0, 1000.0},
                 {3000.0, 500.0, 10.0, 500.0},
                 {100.0, 200.0, 2.0, 200.0}};
    for (const auto& c : cases) {
        const SeverityBand b = severityBand(c.rpm, c.analysisFreq);
        EXPECT_EQ(b.lowHz, c.low) << c.rpm;
        EXPECT_EQ(b.highHz, c.high) << c.rpm;
    }
}

TEST(VelocitySeverity, BroadbandVelocityGivesItsTimeDomainRms) {
    // Band-limited noise: every line from 10 to 1000 Hz with a random amplitude and phase, so its
    // time-domain RMS is the RMS over the band.
    constexpr double rate = 2.56 * 1000.0;
    std::mt19937 random(20816);
    std::normal_distribution<double> amplitude(0.0, 1.0);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * kPi);
    std::vector<double> sum(kBlock, 0.0);
    const double lineHz = rate / kBlock;
    for (int k = static_cast<int>(std::ceil(10.0 / lineHz)); k * lineHz <= 1000.0; ++k) {
        const double a = amplitude(random) * 0.05;
        const double p = phase(random);
        for (int i = 0; i < kBlock; ++i)
            sum[static_cast<std::size_t>(i)] += a * std::cos(2.0 * kPi * k * i / kBlock + p);
    }
    std::vector<float> x(kBlock);
    double meanSquare = 0.0;
    for (int i = 0; i < kBlock; ++i) {
        x[static_cast<std::size_t>(i)] = static_cast<float>(sum[static_cast<std::size_t>(i)]);
        meanSquare += sum[static_cast<std::size_t>(i)] * sum[static_cast<std::size_t>(i)] / kBlock;
    }
    const double timeRms = std::sqrt(meanSquare);
    VelocitySeverity severity;
    for (int window : {1, 2, 3}) {
        severity.configure(kBlock, window);
        EXPECT_NEAR(severity.velocityRms(x, rate, VelocityScale{false, 1.0}, SeverityBand{}), timeRms,
                    timeRms * 0.02)
            << "window " << window;
    }
}

TEST(VelocitySeverity, RefusesABlockOfAnotherSize) {
    VelocitySeverity severity;
    EXPECT_THROW(severity.velocityRms(tone(1.0, 100.0), kRate, {}, {}), std::invalid_argument);
    severity.configure(1024, 1);
    EXPECT_THROW(severity.velocityRms(tone(1.0, 100.0), kRate, {}, {}), std::invalid_argument);
    EXPECT_THROW(severity.configure(1, 1), std::invalid_argument);
}

TEST(ConditionIndicators, KnownWaveforms) {
    // A sine about a DC level: RMS a / sqrt 2, peak a, crest sqrt 2, kurtosis 1.5.
    const ConditionIndicators sine = conditionIndicators(tone(2.0, 100.0, 65536, kRate, 5.0));
    EXPECT_NEAR(sine.trueRms, 2.0 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(sine.peak, 2.0, 1e-3);
    EXPECT_NEAR(sine.crestFactor, std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(sine.kurtosis, 1.5, 1.5 * 0.02);

    std::mt19937 random(3);
    std::normal_distribution<float> normal(0.0f, 0.7f);
    std::vector<float> noise(65536);
    for (float& v : noise)
        v = normal(random);
    const ConditionIndicators gauss = conditionIndicators(noise);
    EXPECT_NEAR(gauss.trueRms, 0.7, 0.7 * 0.02);
    EXPECT_NEAR(gauss.kurtosis, 3.0, 3.0 * 0.02);

    const ConditionIndicators flat = conditionIndicators(std::vector<float>(100, 4.0f));
    EXPECT_EQ(flat.trueRms, 0.0);
    EXPECT_EQ(flat.crestFactor, 0.0);
    EXPECT_EQ(flat.kurtosis, 0.0);
    EXPECT_EQ(conditionIndicators({}).trueRms, 0.0);
}

TEST(BlockSeverity, ReadsEachBearingChannelInItsOwnUnit) {
    ConfigSet set;
    set.acq.BlockSize = kBlock;
    set.acq.AnalysisFreq = kAnalysisFreq;
    set.acq.FftWindow = 1;
    const char* types[] = {"", "A", "V", "V", "K", "A", "U", "U", "U"};
    for (int c = 0; c <= kChannels; ++c)
        set.chan.ChannelType[static_cast<std::size_t>(c)] = types[c];
    set.chan.IntegrationChain[1] = 0; // g's -> ips: shown in in/s
    set.chan.IntegrationChain[2] = 0; // ips
    set.chan.IntegrationChain[3] = 2; // mm/s
    set.chan.IntegrationChain[5] = 4; // m/s^2
    std::vector<float> block(static_cast<std::size_t>(kBlock) * kChannels, 0.0f);
    const auto put = [&](int c, const std::vector<float>& x) {
        std::copy(x.begin(), x.end(), block.begin() + static_cast<std::ptrdiff_t>(c - 1) * kBlock);
    };
    put(1, tone(1.0, 100.0));     // 1 g peak at 100 Hz: 11.04 mm/s, zone D
    put(2, tone(0.1, 100.0));     // 0.1 in/s peak: 1.796 mm/s RMS
    put(3, tone(2.0, 100.0));     // 2 mm/s peak: 1.414 mm/s RMS
    put(5, tone(9.80665, 100.0)); // 1 g in m/s^2
    MachineClass machine;         // group 2 rigid: 1.4 / 2.8 / 4.5
    BlockSeverity severity;
    const auto readings = severity.read(set, block, 0.0, machine);
    ASSERT_EQ(readings.size(), 4u);
    const struct {
        int channel;
        double mmPerS;
        bool inches;
        char zone;
    } expected[] = {{1, closedFormMmPerS(1.0, 100.0), true, 'D'},
                    {2, 0.1 * 25.4 / std::sqrt(2.0), true, 'B'},
                    {3, std::sqrt(2.0), false, 'B'},
                    {5, closedFormMmPerS(1.0, 100.0), false, 'D'}};
    for (std::size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].channel, expected[i].channel);
        EXPECT_NEAR(readings[i].velocityMmPerS, expected[i].mmPerS, expected[i].mmPerS * 0.002);
        EXPECT_EQ(readings[i].inchesPerSecond, expected[i].inches);
        EXPECT_EQ(zoneLetter(readings[i].zone), expected[i].zone) << readings[i].channel;
    }
    EXPECT_EQ(severityLine(readings[2], machine), "ch 3: 1.414 mm/s RMS 10-1000 Hz, zone B (group 2, rigid)");
    EXPECT_EQ(severityLine(readings[0], machine),
              "ch 1: 0.4345 in/s RMS 10-1000 Hz, zone D (group 2, rigid)");
    EXPECT_EQ(indicatorLine(readings[2], "mm/s"),
              "  true RMS 1.414 mm/s, peak 2.000 mm/s, crest factor 1.414, kurtosis 1.500");
    EXPECT_THROW(severity.read(set, std::span(block).first(100), 0.0, machine), std::invalid_argument);
}

} // namespace
} // namespace varnek
