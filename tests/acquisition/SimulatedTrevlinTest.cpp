#include "acquisition/SimulatedTrevlin.h"

#include "model/Clock.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <numeric>
#include <vector>

namespace varnek {
namespace {

constexpr int kBlock = 2048;
constexpr double kAnalysisFreq = 2000.0;
constexpr double kRate = kAnalysisFreq * 2.56; // 5120 samples per second: a block lasts 400 ms

/// One channel of every kind, set up like a newly made project: A, V, an X/Y probe pair, S, M, Z, K.
ConfigSet machineConfig() {
    ConfigSet set;
    set.acq.BlockSize = kBlock;
    set.acq.AnalysisFreq = kAnalysisFreq;
    set.acq.Averages = 1;
    ChannelConfig& ch = set.chan;
    const auto setup = [&](int c, const char* type, double euPerVolt, double rangeMax) {
        ch.ChannelType[c] = type;
        ch.EuPerVolt[c] = euPerVolt;
        ch.RangeMax[c] = rangeMax;
        ch.FullScaleVolts[c] = 20.0;
        ch.TrigVolts[c] = -1.0;
    };
    setup(1, "A", 10.0, 2.0);
    setup(2, "V", 10.0, 10.0);
    setup(3, "X", 5.0, 5.0);
    setup(4, "Y", 5.0, 5.0);
    setup(5, "S", 100.0, 400.0);
    setup(6, "M", 40.0, 100.0);
    setup(7, "Z", 5.0, 5.0);
    setup(8, "K", 1.0, 5000.0);
    for (int c : {3, 4, 7})
        ch.GapRefVolts[c] = -9.0;
    ch.Angle[3] = 45.0;
    ch.Angle[4] = 315.0;
    ch.ProbePair[3] = 4;
    ch.ProbePair[4] = 3;
    ch.PulsesPerRev[8] = 1.0f;
    return set;
}

using Block = std::vector<float>;

std::span<const float> channel(const Block& block, int c) {
    return std::span<const float>(block).subspan(static_cast<std::size_t>(c - 1) * kBlock, kBlock);
}

/// Amplitude and phase (degrees, cosine reference) of the component at hz.
std::pair<double, double> tone(std::span<const float> x, double hz) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double a = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate;
        re += x[i] * std::cos(a);
        im -= x[i] * std::sin(a);
    }
    const double n = static_cast<double>(x.size());
    return {2.0 * std::hypot(re, im) / n, std::atan2(im, re) * 180.0 / std::numbers::pi};
}

double wrapDegrees(double d) {
    return std::remainder(d, 360.0);
}

/// Counts trigger crossings the way the tach measurement does: a crossing re-arms only after the signal
/// has gone back past 90 % of the trigger level. Returns the interpolated crossing positions.
std::vector<double> crossings(std::span<const float> x, double euPerVolt, double trig, bool rising) {
    std::vector<double> at;
    bool blocked = true;
    double prev = x[0] * euPerVolt;
    for (std::size_t i = 1; i < x.size(); ++i) {
        const double cur = x[i] * euPerVolt;
        const bool past = rising ? cur > trig : cur < trig;
        if (past && !blocked) {
            at.push_back(static_cast<double>(i) - std::abs((trig - cur) / (prev - cur)));
            blocked = true;
        }
        if (rising ? cur < 0.9 * trig : cur > 0.9 * trig)
            blocked = false;
        prev = cur;
    }
    return at;
}

class SimulatedTrevlinTest : public ::testing::Test {
protected:
    std::unique_ptr<SimulatedTrevlin> make(Pacing pacing = Pacing::Fast) {
        return std::make_unique<SimulatedTrevlin>([this] { return config; }, clock, settings, pacing);
    }

    /// The engine's start sequence; returns StartThist_VB's result.
    int32_t begin(SimulatedTrevlin& d) {
        EXPECT_EQ(d.Init32_8ch(), 0);
        d.SetFrange_VB(config.acq.AnalysisFreq, 2.56);
        d.SetBSize_VB(config.acq.BlockSize);
        for (int c = 1; c <= 8; ++c)
            d.SetChannel_VB(c, config.chan.FullScaleVolts[c], 1.0, config.acq.BlockSize);
        d.SetTrig_VB(config.acq.BlockSize);
        int32_t word = 0;
        std::vector<uint8_t> bytes(16);
        return d.StartThist_VB(word, bytes);
    }

    int32_t status(SimulatedTrevlin& d, int32_t command = 0) { return d.ThistStatus_VB(command, words); }

    Block fetch(SimulatedTrevlin& d, int32_t* number = nullptr) {
        Block block(static_cast<std::size_t>(kBlock) * 8);
        const int32_t n = d.ThistData_VB(block);
        if (number)
            *number = n;
        return block;
    }

    /// The first `count` blocks of a fast run.
    std::vector<Block> fastBlocks(int count) {
        auto d = make(Pacing::Fast);
        begin(*d);
        EXPECT_EQ(status(*d), -1);
        EXPECT_EQ(status(*d), 0);
        std::vector<Block> blocks;
        for (int k = 1; k <= count; ++k) {
            EXPECT_EQ(status(*d), k);
            blocks.push_back(fetch(*d));
        }
        return blocks;
    }

    ManualClock clock;
    ConfigSet config = machineConfig();
    SimulatorSettings settings;
    std::array<int16_t, TrevlinDriver::kStatusWords> words{};
};

TEST_F(SimulatedTrevlinTest, SameSeedSameBlocksOtherSeedOtherNoise) {
    const auto first = fastBlocks(3);
    EXPECT_EQ(fastBlocks(3), first);
    settings.machine.seed = 2;
    const auto other = fastBlocks(3);
    EXPECT_NE(other[0], first[0]);
    // Only the noise depends on the seed: the tach is the same.
    EXPECT_TRUE(std::ranges::equal(channel(other[1], 8), channel(first[1], 8)));
}

TEST_F(SimulatedTrevlinTest, BlocksJoinWithoutSeam) {
    settings.machine.noise = 0.0;
    settings.machine.profile = SpeedProfileKind::RunUp; // the speed changes across the blocks
    settings.machine.runupSeconds = 2.0;
    const auto whole = fastBlocks(2);
    config.acq.BlockSize = kBlock / 2;
    const auto halves = fastBlocks(4);
    for (int c : {1, 2, 3, 4, 7, 8}) {
        SCOPED_TRACE(c);
        for (int k = 0; k < 2; ++k) {
            const auto big = channel(whole[k], c);
            const std::span<const float> a(halves[2 * k].data() + (c - 1) * kBlock / 2, kBlock / 2);
            const std::span<const float> b(halves[2 * k + 1].data() + (c - 1) * kBlock / 2, kBlock / 2);
            EXPECT_TRUE(std::ranges::equal(big.first(kBlock / 2), a));
            EXPECT_TRUE(std::ranges::equal(big.last(kBlock / 2), b));
        }
    }
}

TEST_F(SimulatedTrevlinTest, TachCrossesTheTriggerLevelOncePerPulse) {
    struct Case {
        float pulsesPerRev;
        double trigVolts;
        int16_t direction;
        double euPerVolt;
    };
    for (const Case& k : {Case{1.0f, -1.0, 0, 1.0}, Case{2.0f, -1.0, 0, 1.0}, Case{1.0f, 2.0, 1, 1.0},
                          Case{2.0f, 1.5, 1, 2.0}, Case{1.0f, 0.0, 0, 1.0}, Case{0.0f, -1.0, 0, 1.0}}) {
        SCOPED_TRACE(testing::Message() << "ppr " << k.pulsesPerRev << " trig " << k.trigVolts << " dir "
                                        << k.direction << " EU/V " << k.euPerVolt);
        config.chan.PulsesPerRev[8] = k.pulsesPerRev;
        config.chan.TrigVolts[8] = k.trigVolts;
        config.chan.TrigDirection[8] = k.direction;
        config.chan.EuPerVolt[8] = k.euPerVolt;
        const double perRev = k.pulsesPerRev > 0.0f ? k.pulsesPerRev : 1.0;
        const double period = kRate / (3000.0 / 60.0 * perRev); // samples between pulses
        for (const Block& block : fastBlocks(5)) {
            const auto at = crossings(channel(block, 8), k.euPerVolt, k.trigVolts, k.direction != 0);
            // 3000 RPM for 0.4 s is exactly 20 revolutions.
            ASSERT_EQ(at.size(), static_cast<std::size_t>(20 * perRev));
            EXPECT_NEAR((at.back() - at.front()) / static_cast<double>(at.size() - 1), period, 1e-3);
        }
    }
}

TEST_F(SimulatedTrevlinTest, TachOfTheTemplatePulsesFromZeroToMinusFiveVolts) {
    const Block block = fastBlocks(1).front();
    const auto tach = channel(block, 8);
    EXPECT_FLOAT_EQ(*std::ranges::max_element(tach), 0.0f);
    EXPECT_FLOAT_EQ(*std::ranges::min_element(tach), -5.0f);
}

TEST_F(SimulatedTrevlinTest, OneXLagsTheTachPulseAndProbesSeeAnOrbit) {
    settings.machine.noise = 0.0;
    settings.machine.phaseDeg = 30.0;
    const Block block = fastBlocks(1).front();
    const auto [xAmp, xPhase] = tone(channel(block, 3), 50.0);
    const auto [yAmp, yPhase] = tone(channel(block, 4), 50.0);
    // The 1x peak comes phase_deg plus the mounting angle after the pulse. The pulse edge falls from 0 V
    // to -5 V along a straight line, so it starts a fifth of the edge before the -1 V crossing.
    const double edgeStart =
        crossings(channel(block, 8), 1.0, -1.0, false).front() - MachineModel::kTachEdgeSamples / 5.0;
    EXPECT_NEAR(wrapDegrees(xPhase + 360.0 * 50.0 * edgeStart / kRate - (-75.0)), 0.0, 0.1);
    // X at 45 and Y at 315 degrees: a circular orbit shows them 90 degrees apart.
    EXPECT_NEAR(std::abs(wrapDegrees(yPhase - xPhase)), 90.0, 0.5);
    EXPECT_NEAR(xAmp, yAmp, 1e-3);
    // The probes sit on their gap voltage.
    const auto x = channel(block, 3);
    EXPECT_NEAR(std::accumulate(x.begin(), x.end(), 0.0) / kBlock, -9.0, 0.01);
}

TEST_F(SimulatedTrevlinTest, ProbePairLeftAtOneAngleStillShowsAnOrbit) {
    settings.machine.noise = 0.0;
    config.chan.Angle[3] = 0.0;
    config.chan.Angle[4] = 0.0;
    const Block block = fastBlocks(1).front();
    const double x = tone(channel(block, 3), 50.0).second;
    const double y = tone(channel(block, 4), 50.0).second;
    EXPECT_NEAR(std::abs(wrapDegrees(y - x)), 90.0, 0.5);
}

TEST_F(SimulatedTrevlinTest, EachChannelTypeReadsSensiblyOnItsGauge) {
    const Block block = fastBlocks(1).front();
    // A: 1x at a quarter of the range as RMS, i.e. 0.25 x 2 g x sqrt 2 peak = 0.0707 V at 10 g/V.
    EXPECT_NEAR(tone(channel(block, 1), 50.0).first * 10.0, 0.25 * 2.0 * std::numbers::sqrt2, 0.01);
    // V: peak reading, 0.25 x 10 ips.
    EXPECT_NEAR(tone(channel(block, 2), 50.0).first * 10.0, 2.5, 0.03);
    // X: peak to peak reading, 0.25 x 5 mils.
    EXPECT_NEAR(2.0 * tone(channel(block, 3), 50.0).first * 5.0, 1.25, 0.02);
    // S: the middle of 0..400 deg F, drifting by at most 5 % of the span.
    const auto s = channel(block, 5);
    const double degrees = std::accumulate(s.begin(), s.end(), 0.0) / kBlock * 100.0;
    EXPECT_GE(degrees, 180.0);
    EXPECT_LE(degrees, 220.0);
    // M: 85 dB at 40 Pa/V.
    const auto m = channel(block, 6);
    const double rms = std::sqrt(std::inner_product(m.begin(), m.end(), m.begin(), 0.0) / kBlock);
    EXPECT_NEAR(20.0 * std::log10(rms * 40.0 / 0.00002), 85.0, 0.5);
}

TEST_F(SimulatedTrevlinTest, UnusedChannelIsSilent) {
    config.chan.ChannelType[2] = "U";
    const Block block = fastBlocks(1).front();
    EXPECT_TRUE(std::ranges::all_of(channel(block, 2), [](float v) { return v == 0.0f; }));
}

TEST_F(SimulatedTrevlinTest, SamplesAreClippedAtTheChannelFullScale) {
    auto d = make();
    begin(*d);
    d->SetChannel_VB(1, 0.05, 1.0, kBlock); // 1x peak alone is 0.0707 V
    status(*d);
    status(*d);
    EXPECT_EQ(status(*d), 1);
    const Block block = fetch(*d);
    const auto a = channel(block, 1);
    EXPECT_FLOAT_EQ(*std::ranges::max_element(a), 0.05f);
    EXPECT_FLOAT_EQ(*std::ranges::min_element(a), -0.05f);
    // Other channels keep their own full scale: the gap of -9 V is well inside 20 V.
    EXPECT_LT(*std::ranges::min_element(channel(block, 3)), -9.0f);
}

TEST_F(SimulatedTrevlinTest, ConfigurationIsReadAgainAtEveryInitialisation) {
    auto d = make();
    begin(*d);
    config.chan.ChannelType[1] = "U";
    status(*d);
    status(*d);
    EXPECT_EQ(status(*d), 1);
    EXPECT_GT(*std::ranges::max_element(channel(fetch(*d), 1)), 0.0f); // the run keeps its configuration
    begin(*d);
    status(*d);
    status(*d);
    EXPECT_EQ(status(*d), 1);
    EXPECT_EQ(*std::ranges::max_element(channel(fetch(*d), 1)), 0.0f);
}

// --- pacing ------------------------------------------------------------------------------------------

TEST_F(SimulatedTrevlinTest, RealTimeBlocksCompleteWhenTheirDurationHasPassed) {
    auto d = make(Pacing::RealTime);
    ASSERT_EQ(begin(*d), 0);
    EXPECT_EQ(status(*d), -1); // the first poll always arms
    clock.advanceMs(49);
    EXPECT_EQ(status(*d), -1);
    clock.advanceMs(1);
    EXPECT_EQ(status(*d), 0); // armed, nothing complete yet
    clock.advanceMs(399);
    EXPECT_EQ(status(*d), 0);
    clock.advanceMs(1);
    EXPECT_EQ(status(*d), 1);
    int32_t number = 0;
    fetch(*d, &number);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(status(*d), 1); // no new block without time passing
    clock.advanceMs(400);
    EXPECT_EQ(status(*d), 2);

    // A slow reader gets only the newest block, and it is the same as if nothing had been skipped.
    clock.advanceMs(1200);
    EXPECT_EQ(status(*d), 5);
    const Block newest = fetch(*d, &number);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(newest, fastBlocks(5).back());
}

TEST_F(SimulatedTrevlinTest, FirstPollArmsEvenWhenLate) {
    auto d = make(Pacing::RealTime);
    begin(*d);
    clock.advanceMs(1000);
    EXPECT_EQ(status(*d), -1);
    EXPECT_EQ(status(*d), 2); // blocks are timed from the start, not from the first poll
}

TEST_F(SimulatedTrevlinTest, FastPacingCompletesTheNextBlockOnceTheNewestIsFetched) {
    auto d = make(Pacing::Fast);
    begin(*d);
    EXPECT_EQ(status(*d), -1);
    EXPECT_EQ(status(*d), 0) << "the poll that ends the arming completes no block";
    EXPECT_EQ(status(*d), 1);
    EXPECT_EQ(status(*d), 1) << "block 1 has not been fetched yet";
    int32_t number = 0;
    fetch(*d, &number);
    fetch(*d, &number);
    EXPECT_EQ(number, 1) << "fetching does not complete a block";
    for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(status(*d), k);
        fetch(*d, &number);
        EXPECT_EQ(number, k);
    }
}

TEST_F(SimulatedTrevlinTest, StopCommandEndsTheRun) {
    for (Pacing pacing : {Pacing::Fast, Pacing::RealTime}) {
        auto d = make(pacing);
        begin(*d);
        status(*d);
        clock.advanceMs(450);
        if (pacing == Pacing::Fast) {
            EXPECT_EQ(status(*d), 0);
        }
        const int32_t last = status(*d);
        EXPECT_EQ(last, 1);
        EXPECT_EQ(status(*d, -1), last);
        clock.advanceMs(4000);
        EXPECT_EQ(status(*d), last);
        d->CallDo32_VB(-1);
        d->ThistFree_VB();
        EXPECT_EQ(status(*d), last);
    }
}

// --- faults ------------------------------------------------------------------------------------------

TEST_F(SimulatedTrevlinTest, InitialisationFailureFromSettingsOrApi) {
    settings.faults.initFailure = true;
    auto fromSettings = make();
    EXPECT_NE(fromSettings->Init32_8ch(), 0);
    EXPECT_NE(fromSettings->errorText().find("init_failure"), std::string::npos);

    settings.faults = {};
    auto d = make();
    EXPECT_EQ(d->Init32_8ch(), 0);
    FaultSettings faults;
    faults.initFailure = true;
    d->setFaults(faults);
    EXPECT_NE(d->Init32_8ch(), 0);
    d->setFaults({});
    EXPECT_EQ(d->Init32_8ch(), 0);
    EXPECT_TRUE(d->errorText().empty());
}

TEST_F(SimulatedTrevlinTest, StalledAndRepeatedBlockNumbers) {
    struct Case {
        std::optional<int32_t> stallAfter;
        int32_t repeatEvery;
        std::vector<int32_t> numbers; // status results after the arming polls, each followed by a fetch
    };
    const std::vector<Case> cases = {
        {3, 0, {1, 2, 3, 3, 3, 3}},
        {0, 0, {0, 0, 0}},
        {std::nullopt, 3, {1, 2, 2, 3, 4, 4, 5}},
        {4, 3, {1, 2, 2, 3, 4, 4, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stall " << k.stallAfter.value_or(-1) << " repeat " << k.repeatEvery);
        FaultSettings faults;
        faults.stallAfterBlocks = k.stallAfter;
        faults.repeatBlockEvery = k.repeatEvery;
        auto d = make();
        d->setFaults(faults);
        begin(*d);
        EXPECT_EQ(status(*d), -1);
        EXPECT_EQ(status(*d), 0);
        std::vector<int32_t> seen;
        for (std::size_t i = 0; i < k.numbers.size(); ++i) {
            seen.push_back(status(*d));
            fetch(*d);
        }
        EXPECT_EQ(seen, k.numbers);
    }
}

TEST_F(SimulatedTrevlinTest, RepeatedBlockNumberRepeatsItsSamples) {
    settings.faults.repeatBlockEvery = 2;
    auto d = make();
    begin(*d);
    status(*d);
    status(*d);
    EXPECT_EQ(status(*d), 1);
    const Block first = fetch(*d);
    EXPECT_EQ(status(*d), 1);
    EXPECT_EQ(fetch(*d), first);
    EXPECT_EQ(status(*d), 2);
    EXPECT_NE(fetch(*d), first);
}

TEST_F(SimulatedTrevlinTest, StallInRealTimeKeepsTheNumberAsTimePasses) {
    settings.faults.stallAfterBlocks = 2;
    auto d = make(Pacing::RealTime);
    begin(*d);
    status(*d);
    clock.advanceMs(50 + 400 * 10);
    EXPECT_EQ(status(*d), 2);
    int32_t number = 0;
    fetch(*d, &number);
    EXPECT_EQ(number, 2);
}

/// Overall readings as the block processing takes them for unintegrated channels.
double gaugeOverall(std::span<const float> x, char type, double euPerVolt) {
    const auto [lo, hi] = std::ranges::minmax_element(x);
    const double span = (*hi - *lo) * euPerVolt;
    return type == 'A' ? span / 2.0 / std::numbers::sqrt2 : type == 'V' ? span / 2.0 : span;
}

TEST_F(SimulatedTrevlinTest, ImplausibleValuesStartAfterTheGivenBlockAndEscapeClipping) {
    settings.faults.implausible = true;
    settings.faults.implausibleAfterBlocks = 2;
    const auto blocks = fastBlocks(3);
    const struct {
        int channel;
        char type;
    } vibration[] = {{1, 'A'}, {2, 'V'}, {3, 'X'}, {4, 'Y'}, {7, 'Z'}};
    for (const auto& v : vibration) {
        SCOPED_TRACE(v.channel);
        const double rangeMax = config.chan.RangeMax[v.channel];
        const double eu = config.chan.EuPerVolt[v.channel];
        EXPECT_LT(gaugeOverall(channel(blocks[1], v.channel), v.type, eu), 10.0 * rangeMax);
        EXPECT_GT(gaugeOverall(channel(blocks[2], v.channel), v.type, eu), 10.0 * rangeMax);
    }
    // The big tone is not clipped at 20 V: X reaches 50 x 5 mils / 5 mils/V = 50 V peak.
    EXPECT_GT(*std::ranges::max_element(channel(blocks[2], 3)), 20.0f);
    // Tach, static and microphone channels keep their values.
    EXPECT_TRUE(std::ranges::equal(channel(blocks[2], 8), channel(fastBlocks(3)[2], 8)));
    EXPECT_LT(*std::ranges::max_element(channel(blocks[2], 5)), 20.0f);
}

TEST_F(SimulatedTrevlinTest, ImplausibleValuesOnChosenChannelsOnly) {
    settings.faults.implausible = true;
    settings.faults.implausibleChannels = {2};
    const Block block = fastBlocks(1).front();
    EXPECT_GT(gaugeOverall(channel(block, 2), 'V', 10.0), 100.0);
    EXPECT_LT(gaugeOverall(channel(block, 1), 'A', 10.0), 20.0);
}

// --- speed profiles ----------------------------------------------------------------------------------

TEST(SpeedProfileTest, SpeedAndRevolutionsFollowTheProfile) {
    MachineSettings m;
    m.minRpm = 600.0;
    m.maxRpm = 3600.0;
    m.runupSeconds = 60.0;
    m.coastdownSeconds = 30.0;
    m.holdSeconds = 10.0;
    struct Case {
        SpeedProfileKind kind;
        double t;
        double rpm;
        double revolutions;
    };
    const Case cases[] = {
        {SpeedProfileKind::Steady, 2.0, 3000.0, 100.0},
        {SpeedProfileKind::RunUp, 30.0, 2100.0, (600.0 + 2100.0) / 2.0 * 0.5},
        {SpeedProfileKind::RunUp, 70.0, 3600.0, 2100.0 + 600.0},
        {SpeedProfileKind::CoastDown, 15.0, 2100.0, (3600.0 + 2100.0) / 2.0 * 0.25},
        {SpeedProfileKind::CoastDown, 90.0, 600.0, 1050.0 + 600.0},
        {SpeedProfileKind::Cycle, 65.0, 3600.0, 2100.0 + 300.0},
        {SpeedProfileKind::Cycle, 85.0, 2100.0, 2100.0 + 600.0 + (3600.0 + 2100.0) / 2.0 * 0.25},
        // One pass lasts 110 s and makes 2100 + 600 + 1050 + 100 revolutions.
        {SpeedProfileKind::Cycle, 110.0 + 30.0, 2100.0, 3850.0 + (600.0 + 2100.0) / 2.0 * 0.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << profileName(k.kind) << " at " << k.t << " s");
        m.profile = k.kind;
        const SpeedProfile profile(m);
        EXPECT_NEAR(profile.rpmAt(k.t), k.rpm, 1e-9);
        EXPECT_NEAR(profile.revolutionsAt(k.t), k.revolutions, 1e-6);
    }
}

TEST(MachineModelTest, ResonanceRaisesTheOneXNearTheCriticalSpeed) {
    SimulatorSettings s;
    s.machine.noise = 0.0;
    s.machine.harmonics.clear();
    s.machine.bearingLevel = 0.0;
    s.machine.criticalRpm = 1800.0;
    s.machine.damping = 0.1;
    const ConfigSet config = machineConfig();
    // Levels hold at speed_rpm (3000); creep through the critical speed and look at the 1x there.
    s.machine.speedRpm = 3000.0;
    s.machine.profile = SpeedProfileKind::RunUp;
    s.machine.minRpm = 1800.0;
    s.machine.maxRpm = 1801.0;
    s.machine.runupSeconds = 1000.0;
    const MachineModel model(s);
    std::vector<float> x(kBlock);
    model.channelBlock(config.chan, 2, 0, kRate, 1, x);
    const double atCritical = tone(x, 30.0).first * 10.0;
    EXPECT_GT(atCritical, 2.5 * 2.0); // well above the 2.5 ips it reads at 3000 RPM
}

} // namespace
} // namespace varnek
