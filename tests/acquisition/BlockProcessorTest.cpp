/*
 * Checks what one raw block turns into: overall, DC, 1x amplitude and phase, bands, peaks, the
 * restart rule and the limit check, against values worked out by hand for synthetic signals. A
 * test sets up channels, calls configure(), adds signals to the raw rows, calls run() and reads
 * the results by channel and bin. Bin 1 is the overall, 2 the DC volts, 3 and 4 the 1x amplitude
 * and phase, and 5 upwards the bands. Signals add up in a row until clearRaw(), and averages and
 * peaks carry over from one run() to the next.
 */
#include "acquisition/BlockProcessor.h"

#include "SyntheticBlock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

using test::addCosine;
using test::addLevel;
using test::addPulses;
using test::addSine;
using test::SyntheticStation;

constexpr int kN = 1024; // 400 lines of 2.5 Hz at 1000 Hz
constexpr double kDeltaF = 2.5;
constexpr int kToneElement = 64;   // 160 Hz, 16 samples per period: samples hit both peaks
constexpr double kTachPeriod = 64; // 40 Hz = 2400 RPM on element 16, 1x line 17
constexpr double kTachOrigin = 10; // pulse centres, 0-based samples
constexpr double kInvSqrt2 = 1.0 / std::numbers::sqrt2;
constexpr double kDegToRad = std::numbers::pi / 180.0;

class BlockProcessing : public ::testing::Test {
protected:
    // The expected values in these tests hold for window 1, the Hanning window, with a noise
    // bandwidth of 1.5 lines.
    explicit BlockProcessing(int fftWindow = 1) : s(kN, fftWindow) {}

    SyntheticStation s;
    std::unique_ptr<BlockProcessor> bp;

    void configure() {
        // A new processor replaces the old one together with its hook, so setLimitCheckHook() has
        // to come after configure().
        bp = std::make_unique<BlockProcessor>(s.st);
        bp->configure(s.live);
    }
    // avgCount is the block's place in the average, counted from 1, and its weight is 1 /
    // avgCount. With the default of 1 the block replaces the earlier value.
    void run(int avgCount = 1) { bp->processBlock(s.raw, avgCount, s.live); }

    /// A 2400 RPM tach on channel 8: 5 V triangular pulses centred on whole samples.
    void tachAt2400(double trigVolts = 2.5) {
        s.setTach(8, trigVolts);
        addPulses(s.rawRow(8), 5.0, kTachPeriod, kTachOrigin);
        // The shifted pulses run from -5 V up to 0 V, so a trigger at -2.5 V crosses them at half
        // height, just as +2.5 V does on the unshifted ones.
        if (trigVolts < 0) {
            addLevel(s.rawRow(8), -5.0); // the same pulses from a -5 V baseline
        }
    }
    /// A 1x tone on channel c whose phase leads the tach pulses by leadDeg.
    void oneXTone(int c, double amplitude, double leadDeg) {
        // Tone and pulses share period and origin, so with a lead of 0 a crest falls exactly on
        // each pulse centre.
        addCosine(s.rawRow(c), amplitude, kTachPeriod, kTachOrigin, leadDeg * kDegToRad);
    }
    float spectrumLine(int c, int line) const {
        return s.live.LiveSpectrum[static_cast<std::size_t>(c - 1) * s.live.lineCount + line - 1];
    }
};

// ---- overall by type --------------------------------------------------------------------------------

struct OverallCase {
    const char* type;
    double euPerVolt;
    double expected; // for a sine of 1 V peak
};

class TimeDomainOverall : public BlockProcessing, public ::testing::WithParamInterface<OverallCase> {};

TEST_P(TimeDomainOverall, FollowsTheSensorsMeasure) {
    const OverallCase& oc = GetParam();
    s.setChannel(1, oc.type, oc.euPerVolt);
    configure();
    // The block holds 64 whole periods, so the mean is 0 and the RMS is exact. An X channel at 5
    // EU/V reads 2 V peak to peak x 5 = 10.
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    EXPECT_NEAR(s.value(1, 1), oc.expected, 1e-5);
    EXPECT_NEAR(s.value(1, 2), 0.0, 1e-6); // DC, volts
    for (int i = 0; i < kN; ++i) {
        ASSERT_FLOAT_EQ(s.live.timeRow(1)[i], static_cast<float>(s.rawRow(1)[i] * oc.euPerVolt));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TimeDomainOverall,
                         ::testing::Values(OverallCase{"A", 1.0, kInvSqrt2}, // RMS
                                           OverallCase{"A", 10.0, 10.0 * kInvSqrt2},
                                           OverallCase{"V", 1.0, 1.0},  // peak
                                           OverallCase{"X", 5.0, 10.0}, // peak to peak
                                           OverallCase{"Y", 1.0, 2.0}, OverallCase{"Z", 1.0, 2.0}));

TEST_F(BlockProcessing, SpectralOverallOfAnIntegratedAccelerometer) {
    s.setChannel(1, "A", 1.0, 0.0, 10.0, 1); // g's -> ips
    s.live.liveSpectrumWanted = true;
    configure();
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    // Hanning spreads the tone over three elements: (A / 2)^2 / 2 in the centre, (A / 4)^2 / 2 beside.
    // Line i is power element i - 1 taken at i x deltaF.
    const double scale = 2.0 * 386.0 / (2.0 * std::numbers::pi) * std::numbers::sqrt2;
    const double centre = std::sqrt(1.0 / 8.0) * scale / ((kToneElement + 1) * kDeltaF);
    const double below = std::sqrt(1.0 / 32.0) * scale / (kToneElement * kDeltaF);
    const double above = std::sqrt(1.0 / 32.0) * scale / ((kToneElement + 2) * kDeltaF);
    EXPECT_NEAR(spectrumLine(1, kToneElement + 1), centre, centre * 1e-4);
    EXPECT_NEAR(spectrumLine(1, kToneElement), below, below * 1e-4);
    EXPECT_NEAR(spectrumLine(1, kToneElement + 2), above, above * 1e-4);
    // About the tone's peak velocity, 386 / (2 pi 160) ips.
    EXPECT_NEAR(centre, 386.0 / (2.0 * std::numbers::pi * 160.0), 0.01);
    // A Hanning tone of power 1 in the centre adds 1/4 on each side, 1.5 in all, so dividing by
    // 1.5 counts it once. The result here is about 0.378 ips.
    const double overall = std::sqrt((centre * centre + below * below + above * above) / 1.5);
    EXPECT_NEAR(s.value(1, 1), overall, overall * 1e-4);
}

TEST_F(BlockProcessing, VelocityWithDoubleIntegrationIsProcessedAsSingle) {
    s.setChannel(1, "V", 10.0, 0.0, 10.0, 1);
    s.setChannel(2, "V", 10.0, 0.0, 10.0, 2);
    s.live.liveSpectrumWanted = true;
    tachAt2400();
    configure();
    // Both channels get the same signals, so their results may differ only through the integration
    // setting, and exact equality can be asked for.
    for (int c : {1, 2}) {
        addSine(s.rawRow(c), 0.3, s.periodOfElement(kToneElement));
        oneXTone(c, 0.2, 10.0);
    }
    run();
    for (int b = 1; b <= kBins; ++b) {
        EXPECT_EQ(s.value(1, b), s.value(2, b)) << b;
    }
    for (int line = 1; line <= s.live.lineCount; ++line) {
        ASSERT_EQ(spectrumLine(1, line), spectrumLine(2, line)) << line;
    }
    // Guards against the comparisons above passing on zeros alone.
    EXPECT_GT(s.value(2, 3), 0.0f);
}

struct StaticCase {
    double volts;
    float offsetEU;
    double expected;
};

class StaticChannel : public BlockProcessing, public ::testing::WithParamInterface<StaticCase> {};

TEST_P(StaticChannel, ShowsItsMeanAndDropsBelowTheScaleWhenOutOfRange) {
    const StaticCase& sc = GetParam();
    s.setChannel(3, "S", 100.0, 0.0, 400.0);
    s.st.gConfig.chan.OffsetEU[3] = sc.offsetEU;
    configure();
    addLevel(s.rawRow(3), sc.volts);
    run();
    // The range is tested after the offset: 3.95 V x 100 + 10 = 405 is beyond 400 and shows -8,
    // while 4 V gives exactly 400 and still counts as in range.
    EXPECT_NEAR(s.value(3, 1), sc.expected, 1e-3);
}

// Out of range shows RangeMin - 2 % of the span: 0 - 400 x 0.02 = -8.
INSTANTIATE_TEST_SUITE_P(Levels, StaticChannel,
                         ::testing::Values(StaticCase{2.0, 0.0f, 200.0}, StaticCase{2.0, 10.0f, 210.0},
                                           StaticCase{4.0, 0.0f, 400.0}, StaticCase{5.0, 0.0f, -8.0},
                                           StaticCase{-1.0, 0.0f, -8.0}, StaticCase{3.95, 10.0f, -8.0}));

TEST_F(BlockProcessing, MicrophoneLinesInDecibelsAndZeroPowerStaysZero) {
    s.setChannel(1, "M", 1.0, 0.0, 100.0);
    s.setChannel(2, "M", 1.0, 0.0, 100.0);
    s.live.liveSpectrumWanted = true;
    configure();
    // Centre element power (A / 2)^2 / 2 with A = 0.4 sqrt 2: square root 0.2 -> 20 log10(0.2 / 20e-6) dB.
    addSine(s.rawRow(1), 0.4 * std::numbers::sqrt2, s.periodOfElement(kToneElement));
    run();
    EXPECT_NEAR(spectrumLine(1, kToneElement + 1), 80.0, 1e-3);
    // Each Hanning neighbour has half the centre's amplitude, which is 6.02 dB less, about 73.98
    // dB.
    EXPECT_NEAR(spectrumLine(1, kToneElement), 80.0 - 20.0 * std::log10(2.0), 1e-3);
    EXPECT_EQ(spectrumLine(1, 1), 0.0f); // cut: zero power
    // Channel 2 gets no signal. The logarithm of zero power would be minus infinity and would
    // spoil the overall and the averages, so such lines have to stay 0.
    for (int line = 1; line <= s.live.lineCount; ++line) {
        ASSERT_EQ(spectrumLine(2, line), 0.0f) << line;
    }
    EXPECT_EQ(s.value(2, 1), 0.0f);
    for (int b = 1; b <= kBins; ++b) {
        EXPECT_TRUE(std::isfinite(s.value(2, b))) << b;
    }
}

// ---- tach reference: speed, 1x values, phase ----------------------------------------------------------

TEST_F(BlockProcessing, TachGivesSpeedOneXLineAndTheOneXAmplitude) {
    s.setChannel(1, "A");
    tachAt2400();
    configure();
    oneXTone(1, 1.0, -20.0);
    run();
    EXPECT_NEAR(s.st.CurrentIndex.Speed[0], 2400.0f, 0.01f);
    EXPECT_EQ(s.st.CurrentIndex.OneXLine[0], 17);
    EXPECT_NEAR(s.value(8, 1), 2400.0f, 0.01f);
    EXPECT_NEAR(s.value(1, 3), kInvSqrt2, 1e-4); // RMS on the line, no scallop loss
    EXPECT_NEAR(s.value(1, 4), 20.0, 0.01);
    // The tach channel has no 1x or band values of its own.
    for (int b = 3; b <= kBins; ++b) {
        EXPECT_EQ(s.value(8, b), 0.0f) << b;
    }
}

struct PhaseCase {
    double trigVolts;
    int integration;
    double leadDeg; // channel phase relative to the tach pulse
    double expected;
};

class OneXPhase : public BlockProcessing, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(OneXPhase, IsTheTachPhaseMinusTheChannelsWithItsLeads) {
    const PhaseCase& pc = GetParam();
    s.setChannel(1, "A", 1.0, 0.0, 10.0, pc.integration);
    tachAt2400(pc.trigVolts);
    configure();
    oneXTone(1, 1.0, pc.leadDeg);
    run();
    ASSERT_NEAR(s.st.CurrentIndex.Speed[0], 2400.0f, 0.01f);
    // The reading is minus the channel's lead, plus the integration and trigger shifts, wrapped
    // into 0 to 360. A lead of 30 gives 330; -20 with a negative trigger and single integration
    // gives 20 + 180 + 90 = 290; two shifts of 180 give 360, which reads 0.
    EXPECT_NEAR(s.value(1, 4), pc.expected, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Leads, OneXPhase,
                         ::testing::Values(PhaseCase{2.5, 0, -20.0, 20.0}, PhaseCase{2.5, 0, 30.0, 330.0},
                                           PhaseCase{2.5, 1, -20.0, 110.0},  // +90 single integration
                                           PhaseCase{2.5, 2, -20.0, 200.0},  // +180 double integration
                                           PhaseCase{-2.5, 0, -20.0, 200.0}, // +180 negative trigger
                                           PhaseCase{-2.5, 1, -20.0, 290.0}, PhaseCase{-2.5, 2, 0.0, 0.0}));

TEST_F(BlockProcessing, HanningScallopCorrectionRestoresAToneBetweenLines) {
    s.setChannel(1, "A");
    s.setTach(8);
    configure();
    // 41.25 Hz is 16.5 elements of 2.5 Hz and 2475 RPM. The period is about 62.06 samples, so
    // pulses no longer fall on whole samples and the speed gets a wider tolerance.
    const double period = 2560.0 / 41.25; // half-way between elements 16 and 17
    addPulses(s.rawRow(8), 5.0, period, kTachOrigin);
    addCosine(s.rawRow(1), 1.0, period, kTachOrigin);
    run();
    EXPECT_NEAR(s.st.CurrentIndex.Speed[0], 2475.0f, 0.5f);
    // Without the correction a half-line tone reads 15 % low.
    EXPECT_NEAR(s.value(1, 3), kInvSqrt2, kInvSqrt2 * 0.01);
}

TEST_F(BlockProcessing, OneXBelowTheLowCutIsZero) {
    s.setChannel(1, "A");
    // The cut goes by the frequency of the line, 17 x 2.5 = 42.5 Hz, and takes the line at the
    // limit with it, although the tone itself is at 40 Hz.
    s.st.gConfig.acq.LowCutNone = 42.5f; // line 17, the 1x line
    tachAt2400();
    configure();
    oneXTone(1, 1.0, -20.0);
    run();
    EXPECT_EQ(s.value(1, 3), 0.0f);
    EXPECT_EQ(s.value(1, 4), 0.0f);
    run(2); // averaged as a vector: (0, 0) reads as 90 degrees
    EXPECT_EQ(s.value(1, 3), 0.0f);
    EXPECT_EQ(s.value(1, 4), 90.0f);
}

TEST_F(BlockProcessing, NoSpeedZeroesTheOneXBinsWithoutTouchingTheirPeaks) {
    s.setChannel(1, "A");
    tachAt2400();
    configure();
    oneXTone(1, 1.0, -20.0);
    run();
    ASSERT_GT(s.value(1, 3), 0.5f);
    std::fill(s.rawRow(8).begin(), s.rawRow(8).end(), 0.0f); // the tach stops
    // The clock moves on so that a peak wrongly renewed by this block would show the later time
    // instead of 45000.5.
    s.st.CurrentIndex.TimeStamp += 1.0;
    run();
    EXPECT_EQ(s.st.CurrentIndex.Speed[0], 0.0f);
    EXPECT_EQ(s.value(1, 3), 0.0f);
    EXPECT_EQ(s.value(1, 4), 0.0f);
    EXPECT_NEAR(s.peak(1, 3), kInvSqrt2, 1e-4);
    EXPECT_EQ(s.live.gauges[0].peakTimeAt(1, 3), 45000.5);
}

TEST_F(BlockProcessing, OneXIsAveragedAsAVector) {
    s.setChannel(1, "A");
    tachAt2400();
    configure();
    oneXTone(1, 1.0, -20.0); // reads 20 degrees
    run(1);
    // This clears the tach's row too, so the pulses have to be added again before the next block.
    s.clearRaw();
    tachAt2400();
    oneXTone(1, 1.0, 160.0); // opposite: reads 200 degrees
    run(2);
    // Two equal vectors 180 degrees apart cancel. An average of the amplitudes alone would still
    // read 0.707.
    EXPECT_NEAR(s.value(1, 3), 0.0, 1e-4);
    s.clearRaw();
    tachAt2400();
    oneXTone(1, 3.0, 50.0); // reads 310 degrees
    run(3);
    // (2 x 0 + 3 / sqrt 2 at 310) / 3.
    EXPECT_NEAR(s.value(1, 3), kInvSqrt2, 1e-4);
    EXPECT_NEAR(s.value(1, 4), 310.0, 0.01);
}

// ---- bands --------------------------------------------------------------------------------------------

TEST_F(BlockProcessing, HzBandsFindPeakAndOverallOfAToneInside) {
    s.setChannel(1, "A");
    // The arguments after the channel and bin are the tach, the unit (1 for Hz, 0 for orders),
    // both edges and the measure: 0 peak, 1 overall, 2 phase.
    s.setBand(1, 5, 1, 1, 100.0f, 200.0f, 0);   // Peak
    s.setBand(1, 6, 1, 1, 100.0f, 200.0f, 1);   // Overall
    s.setBand(1, 7, 1, 1, 100.0f, 200.0f, 2);   // Phase: no tach, 0
    s.setBand(1, 8, 1, 1, 300.0f, 400.0f, 0);   // no tone there
    s.setBand(1, 9, 1, 0, 0.5f, 1.5f, 0);       // orders at 0 RPM collapse onto the cut line
    // The last line is at 1000 Hz, so this band covers 900 to 1000 Hz and finds no tone.
    s.setBand(1, 10, 1, 1, 900.0f, 5000.0f, 1); // upper edge lowered to the last line
    configure();
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    EXPECT_NEAR(s.value(1, 5), kInvSqrt2, 1e-4);
    EXPECT_NEAR(s.value(1, 6), kInvSqrt2, 1e-4); // three Hanning lines over enbw 1.5
    EXPECT_EQ(s.value(1, 7), 0.0f);
    EXPECT_LT(s.value(1, 8), 1e-5f);
    EXPECT_EQ(s.value(1, 9), 0.0f);
    EXPECT_LT(s.value(1, 10), 1e-5f);
    EXPECT_EQ(s.value(1, 3), 0.0f);
    EXPECT_EQ(s.value(1, 4), 0.0f);
}

TEST_F(BlockProcessing, OrderBandsFollowTheRunningSpeed) {
    s.setChannel(1, "A");
    tachAt2400();
    s.setBand(1, 5, 1, 0, 0.8f, 1.2f, 0); // lines 13..19 at 2400 RPM
    s.setBand(1, 6, 1, 0, 0.8f, 1.2f, 1);
    s.setBand(1, 7, 1, 0, 1.0f, 1.0f, 2); // phase at element 16, the 1x element
    s.setBand(1, 8, 1, 0, 1.8f, 2.2f, 0); // 2x: nothing there
    configure();
    oneXTone(1, 1.0, -20.0);
    run();
    EXPECT_NEAR(s.value(1, 5), kInvSqrt2, 1e-4);
    EXPECT_NEAR(s.value(1, 6), kInvSqrt2, 1e-4);
    EXPECT_NEAR(s.value(1, 7), 20.0, 0.01);
    EXPECT_LT(s.value(1, 8), 1e-4f);
}

// ---- averaging, peak hold, triggers -------------------------------------------------------------------

TEST_F(BlockProcessing, AveragesWithWeightOneOverNAndHoldsPeaks) {
    s.setChannel(1, "A");
    configure();
    const double period = s.periodOfElement(kToneElement);
    const double big = 2.0 * kInvSqrt2;
    const double small = kInvSqrt2;
    addSine(s.rawRow(1), 2.0, period);
    run(1);
    EXPECT_NEAR(s.value(1, 1), big, 1e-5);
    s.clearRaw();
    addSine(s.rawRow(1), 1.0, period);
    // A later time stamp, so that the peak time checked below can only be that of the first block.
    s.st.CurrentIndex.TimeStamp = 45001.0;
    run(2);
    const double second = (big + small) / 2.0;
    EXPECT_NEAR(s.value(1, 1), second, 1e-5);
    run(3);
    // The values run 1.414, then 1.061, then (2 x 1.061 + 0.707) / 3 = 0.943, while the peak stays
    // at 1.414.
    EXPECT_NEAR(s.value(1, 1), (2.0 * second + small) / 3.0, 1e-5);
    EXPECT_NEAR(s.peak(1, 1), big, 1e-5);
    EXPECT_EQ(s.live.gauges[0].peakTimeAt(1, 1), 45000.5);
    // A new run starts at weight 1 again: the block replaces the value, the peak stays.
    run(1);
    EXPECT_NEAR(s.value(1, 1), small, 1e-5);
    EXPECT_NEAR(s.peak(1, 1), big, 1e-5);
}

TEST_F(BlockProcessing, EveryTachReferenceAveragesTheChannelsOwnOverall) {
    s.setChannel(1, "A");
    s.setTach(6);
    s.setTach(7);
    s.setTach(8);
    configure();
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    // Results are kept once per tach reference. None of the tachs has pulses here, so the overall
    // must not depend on a running speed.
    for (int t = 1; t <= 3; ++t) {
        EXPECT_NEAR(s.value(1, 1, t), kInvSqrt2, 1e-5) << t;
    }
}

struct ChangeCase {
    bool on;
    bool storeAllowed;
    float lastStored;
    bool expected;
};

class OverallChange : public BlockProcessing, public ::testing::WithParamInterface<ChangeCase> {};

// Range 0..2 at 5 %: a change of more than 0.1 stores; the overall is 1 / sqrt 2 = 0.707.
TEST_P(OverallChange, StoresOnAChangeAgainstTheLastStoredRecord) {
    const ChangeCase& cc = GetParam();
    s.setChannel(1, "A", 1.0, 0.0, 2.0);
    s.st.gConfig.chan.OverallChangeOn[1] = cc.on;
    s.st.gConfig.chan.OverallChangePct[1] = 5.0f;
    // The change is measured from the last stored record, not from the block before. From 0.6 it
    // is 0.107 and from 0.81 it is 0.103, both over 0.1; from 0.65 it is only 0.057.
    s.st.LastStored[0].value.at(1, 1) = cc.lastStored;
    s.setTach(8);
    s.st.gConfig.acq.RpmRangeApplies = 3;
    // The tach row is empty and reads 0 RPM: a lower limit of 0 lets it in, while 1000 shuts it
    // out and no change may then store.
    s.st.gConfig.acq.SpeedRangeLow = cc.storeAllowed ? 0.0f : 1000.0f; // the tach stands still
    configure();
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    EXPECT_EQ(s.st.gStoreAllowed, cc.storeAllowed);
    EXPECT_EQ(s.st.gStoreNow, cc.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverallChange,
                         ::testing::Values(ChangeCase{true, true, 0.6f, true},
                                           ChangeCase{true, true, 0.81f, true},
                                           ChangeCase{true, true, 0.65f, false},
                                           ChangeCase{false, true, 0.0f, false},
                                           ChangeCase{true, false, 0.0f, false}));

// ---- restart, limit check -----------------------------------------------------------------------------

struct RestartCase {
    int wildChannels; // X channels reading 24 pk-pk against RangeMax 1
    int tachs;
    bool restart;
};

class RestartRule : public BlockProcessing, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartRule, NeedsMoreThanTwoImplausibleChannelTachPairs) {
    const RestartCase& rc = GetParam();
    for (int c = 1; c <= 4; ++c) {
        s.setChannel(c, "X", 1.0, 0.0, 1.0);
    }
    for (int t = 0; t < rc.tachs; ++t) {
        // Tachs are taken from channel 8 downwards, so even three of them leave channels 1 to 4
        // free.
        s.setTach(8 - t);
    }
    s.st.gLimitCheckOn = true;
    int checks = 0;
    configure();
    bp->setLimitCheckHook([&](LiveResults& live) {
        EXPECT_EQ(&live, &s.live);
        ++checks;
    });
    for (int c = 1; c <= rc.wildChannels; ++c) {
        // 12 V peak reads 24 peak to peak against a range of 1. Each wild channel counts once per
        // tach, or once if there is none: 1 channel with 3 tachs makes 3 pairs and restarts, with
        // 2 tachs it does not.
        addSine(s.rawRow(c), 12.0, s.periodOfElement(kToneElement));
    }
    run();
    EXPECT_EQ(s.live.restartRequested, rc.restart);
    // A block that asks for a restart skips the limit check and leaves the limits unprimed.
    EXPECT_EQ(checks, rc.restart ? 0 : 1);
    EXPECT_EQ(s.st.gLimitsPrimed, !rc.restart);
}

INSTANTIATE_TEST_SUITE_P(Pairs, RestartRule,
                         ::testing::Values(RestartCase{2, 0, false}, RestartCase{3, 0, true},
                                           RestartCase{1, 2, false}, RestartCase{2, 2, true},
                                           RestartCase{1, 3, true}, RestartCase{0, 3, false}));

TEST_F(BlockProcessing, LimitCheckOnlyWhileSwitchedOn) {
    s.setChannel(1, "A");
    int checks = 0;
    configure();
    bp->setLimitCheckHook([&](LiveResults&) { ++checks; });
    run();
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(s.st.gLimitsPrimed);
    // Switched on without a new configure(), so the flag has to be read with each block.
    s.st.gLimitCheckOn = true;
    run();
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(s.st.gLimitsPrimed);
}

// ---- DC reference, snapshots, live spectrum -----------------------------------------------------------

TEST_F(BlockProcessing, DcCaptureSetsTheReferenceRemovedFromLaterBlocks) {
    s.setChannel(1, "A", 10.0);
    configure();
    addLevel(s.rawRow(1), 2.0);
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    EXPECT_EQ(s.live.dcReference[1], 0.0f);
    // With 16 samples per period, sample 4 is the crest of the sine and sample 12 its trough.
    EXPECT_NEAR(s.live.timeRow(1)[4], 30.0f, 1e-4f); // (2 + 1) V x 10 EU/V
    EXPECT_NEAR(s.value(1, 2), 2.0f, 1e-5f);

    s.live.dcCaptureRequest = true;
    run();
    EXPECT_FALSE(s.live.dcCaptureRequest);
    EXPECT_NEAR(s.live.dcReference[1], 2.0f, 1e-5f);
    // The captured reference already applies to the block that captured it: (3 - 2) V x 10 = 10.
    // It is held in volts, before the scaling.
    EXPECT_NEAR(s.live.timeRow(1)[4], 10.0f, 1e-4f);
    run();
    EXPECT_NEAR(s.live.timeRow(1)[12], -10.0f, 1e-4f); // the reference stays
    EXPECT_NEAR(s.value(1, 2), 2.0f, 1e-5f);           // bin 2 is the raw mean
    EXPECT_NEAR(s.value(1, 1), 10.0 * kInvSqrt2, 1e-4);
}

TEST_F(BlockProcessing, DisplaySnapshotCopiesTheTimeBlockOnceAndTheLiveSpectrumOnlyWhenWanted) {
    s.setChannel(1, "A");
    tachAt2400();
    configure();
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    run();
    // Until something is requested, both buffers keep the zeros they were given when sized.
    EXPECT_TRUE(std::all_of(s.live.DisplayTimeBlock.begin(), s.live.DisplayTimeBlock.end(),
                            [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(s.live.LiveSpectrum.begin(), s.live.LiveSpectrum.end(),
                            [](float v) { return v == 0.0f; }));

    s.live.displaySnapshotRequest = true;
    s.live.liveSpectrumWanted = true;
    run();
    EXPECT_FALSE(s.live.displaySnapshotRequest);
    EXPECT_EQ(s.live.DisplayTimeBlock, s.live.TimeBlock);
    EXPECT_NEAR(spectrumLine(1, kToneElement + 1), kInvSqrt2, 1e-4);
    EXPECT_GT(spectrumLine(8, 17), 0.1f); // the tach's own spectrum for the live plot
    EXPECT_EQ(spectrumLine(1, 1), 0.0f);  // line 1 is always cut

    const std::vector<float> snapshot = s.live.DisplayTimeBlock;
    s.clearRaw();
    run();
    // The request was used up by the block before, so the silent block does not overwrite the
    // copy.
    EXPECT_EQ(s.live.DisplayTimeBlock, snapshot);
}

// ---- misuse -------------------------------------------------------------------------------------------

TEST_F(BlockProcessing, RefusesBadConfigurationsAndBlocks) {
    s.setChannel(1, "A");
    BlockProcessor unconfigured(s.st);
    EXPECT_THROW(unconfigured.processBlock(s.raw, 1, s.live), std::logic_error);
    configure();
    // One channel's worth of samples, where a block needs 8 x kN.
    std::vector<float> shortBlock(kN);
    EXPECT_THROW(bp->processBlock(shortBlock, 1, s.live), std::invalid_argument);
    s.st.gConfig.acq.BlockSize = 0;
    EXPECT_THROW(bp->configure(s.live), std::invalid_argument);
    // Put back to a valid size, so that the next refusal can only come from the frequency.
    s.st.gConfig.acq.BlockSize = kN;
    s.st.gConfig.acq.AnalysisFreq = 0.0;
    EXPECT_THROW(bp->configure(s.live), std::invalid_argument);
}

TEST_F(BlockProcessing, ConfigureSizesTheResultsAndKeepsGaugesAndDcReference) {
    s.setChannel(1, "A");
    configure();
    EXPECT_EQ(s.live.blockSize, kN);
    EXPECT_EQ(s.live.lineCount, 400);
    EXPECT_FLOAT_EQ(s.live.deltaF, 2.5f);
    EXPECT_EQ(s.live.TimeBlock.size(), 8u * kN);
    EXPECT_EQ(s.live.LiveSpectrum.size(), 8u * 400u);
    // The factor 2 makes up for the Hanning window's mean of one half.
    EXPECT_FLOAT_EQ(s.live.spectralScale[1], 2.0f);
    EXPECT_FLOAT_EQ(s.live.enbw, 1.5f);
    addSine(s.rawRow(1), 1.0, s.periodOfElement(kToneElement));
    s.live.dcReference[1] = 0.25f;
    run();
    const float overall = s.value(1, 1);

    s.st.gConfig.acq.BlockSize = 512;
    // Called on the existing processor, not through the fixture's configure(), to show that a
    // change of size keeps the results. 512 / 2.56 gives the 200 lines.
    bp->configure(s.live);
    EXPECT_EQ(s.live.lineCount, 200);
    EXPECT_EQ(s.value(1, 1), overall);
    EXPECT_EQ(s.live.dcReference[1], 0.25f);
}

} // namespace
} // namespace varnek
