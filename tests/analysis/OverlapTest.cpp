// Overlap processing: the scan of a stored run-up, the blocks cut from consecutive records and their
// values, the file, and the faults mended against the plain reading of the rules.

#include "acquisition/BlockProcessor.h"
#include "analysis/AnalysisError.h"
#include "analysis/AnalysisTestProject.h"
#include "analysis/HistoryPositions.h"
#include "analysis/OverlapProcessing.h"
#include "analysis/OverlapScan.h"
#include "analysis/OverlapStepProcessor.h"
#include "analysis/OverlapTestProject.h"
#include "model/OverlapStep.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::OverlapProject;
using test::TempDir;

constexpr double kMsPerDay = 86400000.0;

/// Runs overlap processing of records first..last (record numbers) to its end.
std::unique_ptr<OverlapProcessing> runOverlap(Station& st, int32_t first, int32_t last, float step,
                                              int tach = 1) {
    st.gSelStartPos = indexPosition(first);
    st.gSelEndPos = indexPosition(last);
    st.gRefTach = static_cast<int16_t>(tach);
    st.gBoxcarRPM = step;
    auto op = std::make_unique<OverlapProcessing>(st);
    ProgressReport quiet;
    EXPECT_TRUE(runToEnd(*op, quiet));
    return op;
}

/// Milliseconds from the first record's time stamp.
long msAfterStart(const OverlapStep& s) {
    return std::lround((s.StepTime - OverlapProject::stamp(0)) * kMsPerDay) + s.StepMs;
}

struct OverlapRunUp : ::testing::Test {
    TempDir dir;
    OverlapProject p{dir};
};

TEST_F(OverlapRunUp, ScanPlansBlocksForConsecutiveRecordsAndCopiesTheRest) {
    const auto op = runOverlap(p.st, 1, 6, 100.0f);
    const OverlapPlan& plan = op->plan();
    EXPECT_EQ(plan.records, 6);
    EXPECT_EQ(plan.pairs, 3);
    struct Expected {
        bool copy;
        int32_t count; // n, or the record number of a copy
        int32_t index;
        long ms; // after 10:00:00.000
        int32_t firstPos;
    };
    const int32_t tb = OverlapProject::kBlockSize * 32;
    // (1, 2): same second, 100 .. 500 ms; (2, 3): 500 ms .. 1.300 s across the second; 3 and 4 are not
    // consecutive blocks; (4, 5) changes by 20 RPM only; (5, 6): 380 RPM, three blocks; 6 is the last.
    const std::vector<Expected> expected = {
        {false, 4, 0, 100, 1},           {false, 4, 1, 200, 1},           {false, 4, 2, 300, 1},
        {false, 4, 3, 400, 1},           {false, 4, 0, 500, tb + 1},      {false, 4, 1, 700, tb + 1},
        {false, 4, 2, 900, tb + 1},      {false, 4, 3, 1100, tb + 1},     {true, 3, 0, 1300, 2 * tb + 1},
        {true, 4, 0, 5000, 3 * tb + 1},  {false, 3, 0, 6000, 4 * tb + 1}, {false, 3, 1, 6333, 4 * tb + 1},
        {false, 3, 2, 6667, 4 * tb + 1}, {true, 6, 0, 7000, 5 * tb + 1}};
    ASSERT_EQ(plan.steps.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const OverlapStep& s = plan.steps[k];
        const Expected& e = expected[k];
        SCOPED_TRACE("step " + std::to_string(k + 1));
        EXPECT_EQ(s.isCopy(), e.copy);
        EXPECT_EQ(s.StepCount, e.count);
        EXPECT_EQ(s.StepIndex, e.index);
        EXPECT_EQ(msAfterStart(s), e.ms);
        EXPECT_GE(s.StepMs, 0);
        EXPECT_LT(s.StepMs, 1000);
        EXPECT_EQ(s.TimePosFirst, e.firstPos);
        EXPECT_EQ(s.TimePosSecond, e.copy ? e.firstPos : e.firstPos + tb);
        EXPECT_EQ(s.StepConfigSlot, p.st.header.CurrentConfig);
    }
}

TEST_F(OverlapRunUp, BlocksStartAtQuarterStepsAndGetFreshGaugeValues) {
    const auto op = runOverlap(p.st, 1, 6, 100.0f);
    const auto& steps = op->plan().steps;
    const int starts[] = {1, 257, 513, 769};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE("block " + std::to_string(j));
        const OverlapStep& s = steps[static_cast<std::size_t>(j)];
        const double share = starts[j] / 1024.0;
        EXPECT_EQ(overlapBlockStart(1024, 4, j), starts[j]);
        // The probe's first record is flat at 1000, the second ramps 1001, 1002 ...: peak to peak of the
        // block itself is start - 1, although the waveform lies far above the 0..100 range.
        EXPECT_FLOAT_EQ(s.StepData.at(2, 1), static_cast<float>(starts[j] - 1));
        // Speed of the joined tach block, the reference tach only; its 1x line at 2.5 Hz per line.
        EXPECT_NEAR(s.StepSpeed[0], 2400.0f, 0.01f);
        EXPECT_EQ(s.StepSpeed[1], 0.0f);
        EXPECT_EQ(s.StepSpeed[2], 0.0f);
        EXPECT_NEAR(s.StepData.at(3, 1), 2400.0f, 0.01f);
        EXPECT_EQ(s.StepOneXLine[0], 17);
        EXPECT_EQ(s.StepOneXLine[1], 0);
        // DC follows each record's share: record 1 stored 0 for channel 1, record 2 stored 1.
        EXPECT_FLOAT_EQ(s.StepData.at(1, 2), static_cast<float>(share));
        // Static channel: (1 + share) V x 10 EU/V + 5.
        EXPECT_NEAR(s.StepData.at(4, 1), (1.0 + share) * 10.0 + 5.0, 1e-4);
        // The 1 g sine at 40 Hz: RMS overall, 1x amplitude, the 30..50 Hz peak and the 1x order peak.
        EXPECT_NEAR(s.StepData.at(1, 1), 1.0 / std::numbers::sqrt2, 1e-4);
        EXPECT_NEAR(s.StepData.at(1, 3), 1.0 / std::numbers::sqrt2, 2e-3);
        EXPECT_NEAR(s.StepData.at(1, 5), 1.0 / std::numbers::sqrt2, 2e-3);
        EXPECT_NEAR(s.StepData.at(1, 7), 1.0 / std::numbers::sqrt2, 2e-3);
        EXPECT_EQ(s.StepData.at(1, 8), 0.0f); // a phase band has no value here
        // Sine and pulses keep their relation in every block.
        EXPECT_NEAR(s.StepData.at(1, 4), steps[0].StepData.at(1, 4), 0.05);
        EXPECT_GE(s.StepData.at(1, 4), 0.0f);
        EXPECT_LE(s.StepData.at(1, 4), 360.0f);
        // Unused channels stay empty.
        EXPECT_EQ(s.StepData.at(6, 1), 0.0f);
    }
}

TEST_F(OverlapRunUp, CopiesHoldTheStoredValues) {
    const auto op = runOverlap(p.st, 1, 6, 100.0f);
    const OverlapStep& copy = op->plan().steps[8]; // record 3
    EXPECT_EQ(copy.StepData, OverlapProject::gauges(3));
    EXPECT_EQ(copy.StepSpeed[0], 2300.0f);
    EXPECT_EQ(copy.StepOneXLine[0], 13);
    EXPECT_EQ(copy.StepMs, 300);
}

TEST_F(OverlapRunUp, TheLastRecordOfTheRangeIsCopiedNotPairedBeyondIt) {
    const auto op = runOverlap(p.st, 1, 5, 100.0f);
    const auto& steps = op->plan().steps;
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_TRUE(steps.back().isCopy());
    EXPECT_EQ(steps.back().StepCount, 5);
    EXPECT_EQ(op->plan().pairs, 2);
}

TEST_F(OverlapRunUp, FileHoldsTheCountAndThe398ByteRecords) {
    const auto op = runOverlap(p.st, 1, 6, 100.0f);
    const auto file = dir / "run.olp";
    op->save(file);
    const auto bytes = test::readAll(file);
    ASSERT_EQ(bytes.size(), 4u + 14u * 398u);
    const auto steps = decodeOverlapFile(bytes);
    EXPECT_EQ(steps, op->plan().steps);
    // Field places of step 2 (block 1 of the first pair): StepIndex, StepMs, StepSpeed(1), StepOneXLine(1).
    ByteReader r(std::span<const uint8_t>(bytes).subspan(4 + 398));
    r.skip(12);
    EXPECT_EQ(r.i32(), 1);
    r.skip(8);
    EXPECT_EQ(r.i16(), 200);
    r.skip(320 + 4);
    EXPECT_NEAR(r.f32(), 2400.0f, 0.01f);
    r.skip(8 + 20);
    EXPECT_EQ(r.i16(), 17);
}

TEST(OverlapFile, ACountThatDoesNotMatchTheLengthIsRefused) {
    OverlapStep s; // a copy of record 7, as a run writes it
    s.TimePosFirst = s.TimePosSecond = 1;
    s.StepConfigSlot = 1;
    s.StepCount = 7;
    const std::vector<OverlapStep> two{s, s};
    std::vector<uint8_t> bytes = encodeOverlapFile(two);
    ASSERT_EQ(bytes.size(), 4u + 2u * OverlapStep::kStoredSize);
    EXPECT_EQ(decodeOverlapFile(bytes), two);
    bytes.pop_back(); // cut short
    EXPECT_THROW(decodeOverlapFile(bytes), DecodeError);
    bytes = encodeOverlapFile(two);
    bytes[0] = 3; // counts one more than it holds
    EXPECT_THROW(decodeOverlapFile(bytes), DecodeError);
    bytes[3] = 0x80; // negative
    EXPECT_THROW(decodeOverlapFile(bytes), DecodeError);
    EXPECT_THROW(decodeOverlapFile(std::vector<uint8_t>{1, 0}), DecodeError);
}

TEST_F(OverlapRunUp, NoConsecutivePairEndsWithoutSteps) {
    // Records 3 and 4 are not consecutive blocks; 4 and 5 change too little for a 100 RPM step.
    for (const auto& [first, last] : {std::pair{3, 4}, std::pair{4, 5}, std::pair{2, 2}}) {
        const auto op = runOverlap(p.st, first, last, 100.0f);
        EXPECT_FALSE(op->pairFound()) << first << ".." << last;
        EXPECT_THROW(op->save(dir / "none.olp"), std::logic_error);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "none.olp"));
}

TEST_F(OverlapRunUp, CancelStopsBeforeTheNextStep) {
    p.st.gSelStartPos = indexPosition(1);
    p.st.gSelEndPos = indexPosition(6);
    p.st.gBoxcarRPM = 100.0f;
    OverlapProcessing op(p.st);
    EXPECT_EQ(op.statusText(), "Setting up Overlap...");
    EXPECT_EQ(op.step(), SteppedOperation::State::Running); // the scan's only chunk
    EXPECT_EQ(op.step(), SteppedOperation::State::Running); // the scan ends
    EXPECT_EQ(op.step(), SteppedOperation::State::Running); // step 1
    EXPECT_EQ(op.statusText(), "Overlapping... 2/14 (ESC to Cancel)");
    p.st.gSelCancelled = true;
    EXPECT_EQ(op.step(), SteppedOperation::State::Cancelled);
    EXPECT_THROW(op.save(dir / "cancelled.olp"), std::logic_error);
}

TEST_F(OverlapRunUp, BadRequestsAreRefused) {
    p.st.gSelStartPos = indexPosition(1);
    p.st.gSelEndPos = indexPosition(21); // beyond the 20 records of the FIFO
    EXPECT_THROW(OverlapProcessing{p.st}, AnalysisError);
    p.st.gSelEndPos = indexPosition(6);
    p.st.gRefTach = 2; // the project has one tach
    EXPECT_THROW(OverlapProcessing{p.st}, AnalysisError);
}

TEST_F(OverlapRunUp, MicrophoneValuesAreInTheUnitsOfLiveProcessing) {
    const auto op = runOverlap(p.st, 1, 6, 100.0f);
    const OverlapStep& first = op->plan().steps[0]; // record 1's own block

    // The same block through live processing, as volts at 1 EU/V with no DC reference.
    Station live = p.st;
    live.CurrentIndex = {};
    LiveResults results;
    BlockProcessor bp(live);
    bp.configure(results);
    bp.processBlock(OverlapProject::timeData(10), 1, results);
    const GaugeValues& v = results.gauges[0].value;
    EXPECT_NEAR(first.StepData.at(5, 1), v.at(5, 1), 1e-3); // overall in dB
    EXPECT_NEAR(first.StepData.at(5, 6), v.at(5, 6), 1e-3); // an overall band in dB
    EXPECT_NEAR(first.StepData.at(5, 5), v.at(5, 5), 1e-3); // a peak band
    EXPECT_GT(first.StepData.at(5, 1), 20.0f);
}

TEST(OverlapScan, AWrappedRangeIsScannedInTwoPiecesNeverPairingTheEnds) {
    TempDir dir;
    test::AnalysisProject p(dir, {.fifoRecords = 5});
    // Seconds 1..7 are blocks 1..7 at 1000, 1200 ... RPM: slots 3, 4, 5, 1, 2 hold seconds 3..7.
    for (int s = 1; s <= 7; ++s)
        p.append(
            s, [](int, int) { return 1.0f; }, 800.0f + 200.0f * static_cast<float>(s));
    const auto op = runOverlap(p.st, 3, 2, 100.0f);
    std::vector<std::pair<int32_t, bool>> shape; // (StepCount, copy) of each step
    for (const OverlapStep& s : op->plan().steps)
        shape.emplace_back(s.StepCount, s.isCopy());
    const std::vector<std::pair<int32_t, bool>> expected = {{2, false}, {2, false}, {2, false}, {2, false},
                                                            {5, true},  {2, false}, {2, false}, {2, true}};
    EXPECT_EQ(shape, expected);
    EXPECT_EQ(op->plan().records, 5);
}

TEST(OverlapScan, BlockCountFromSpeedAndOverallSteps) {
    ConfigSet set;
    set.acq.BlockSize = 1024;
    set.chan.RangeMax[1] = 2.0;
    set.chan.OverallChangePct[1] = 10.0f; // steps of 0.2
    struct Case {
        const char* what;
        float speedChange;
        float overallChange;
        float boxcar;
        float pct;
        int n;
    };
    const Case cases[] = {
        {"speed steps", 450.0f, 0.0f, 100.0f, 10.0f, 4},
        {"a speed step of 0 counts no speed steps", 450.0f, 0.0f, 0.0f, 10.0f, 0},
        {"overall steps are per cent of RangeMax", 0.0f, 0.45f, 100.0f, 10.0f, 2},
        {"the larger count wins", 250.0f, 0.9f, 100.0f, 10.0f, 4},
        {"a channel whose step is 0 is left out", 0.0f, 0.45f, 100.0f, 0.0f, 0},
        {"at most 0.95 x BlockSize", 2.0e6f, 0.0f, 1.0f, 10.0f, 973},
    };
    for (const Case& c : cases) {
        set.chan.OverallChangePct[1] = c.pct;
        HistoryIndex a, b;
        a.Speed[0] = 1000.0f;
        b.Speed[0] = 1000.0f + c.speedChange;
        GaugeValues ga, gb;
        ga.at(1, 1) = 1.0f;
        gb.at(1, 1) = 1.0f - c.overallChange;
        EXPECT_EQ(overlapBlockCount(a, ga, b, gb, set, 1, c.boxcar), c.n) << c.what;
    }
}

TEST(OverlapScan, StepTimeStamps) {
    const double t = OverlapProject::stamp(0);
    const double second = 1.0 / 86400.0;
    struct Case {
        double t1;
        int16_t ms1;
        double t2;
        int16_t ms2;
        int j;
        int n;
        double time;
        int16_t ms;
    };
    const Case cases[] = {
        {t, 100, t, 500, 3, 4, t, 400},                         // same second: ms interpolated
        {t, 0, t, 999, 1, 3, t, 333},                           // rounded
        {t, 900, t + second, 300, 1, 4, t + second, 0},         // 900 + 100 = 1000: next second
        {t, 500, t + 2 * second, 500, 3, 4, t + 2 * second, 0}, // 500 + 1500
        {t, 250, t + second, 250, 0, 5, t, 250},                // block 0 is the first record's
    };
    for (const Case& c : cases) {
        const StepStamp s = overlapStepStamp(c.t1, c.ms1, c.t2, c.ms2, c.j, c.n);
        EXPECT_NEAR(s.time, c.time, 1e-9) << c.j << "/" << c.n;
        EXPECT_EQ(s.ms, c.ms) << c.j << "/" << c.n;
    }
}

/// Processes block `j` of `n` cut from two blocks of a configuration made by `adjust`.
struct StepBench {
    ConfigSet set;
    LimitTable bands;
    std::vector<float> first, second;

    StepBench() {
        set.acq.BlockSize = 1024;
        set.acq.AnalysisFreq = 1000.0;
        set.acq.FftWindow = 1;
        set.acq.LowCutNone = 3.0f;
        for (int c = 1; c <= kChannels; ++c) {
            set.chan.ChannelType[c] = "U";
            set.chan.EuPerVolt[c] = 1.0;
            set.chan.RangeMax[c] = 10.0;
        }
        set.chan.ChannelType[1] = "A";
        set.chan.ChannelType[2] = "K";
        set.chan.ChannelType[3] = "K";
        for (int c : {2, 3}) {
            set.chan.TrigVolts[c] = 2.5;
            set.chan.TrigDirection[c] = 1;
            set.chan.PulsesPerRev[c] = 1.0f;
        }
        for (int t = 1; t <= 2; ++t) {
            const std::size_t hz = LimitTable::cell(1, 5, t);
            bands.BandUnits[hz] = 1;
            bands.BandLow[hz] = 30.0f;
            bands.BandHigh[hz] = 50.0f;
            const std::size_t order = LimitTable::cell(1, 6, t);
            bands.BandLow[order] = 0.8f;
            bands.BandHigh[order] = 1.2f;
        }
        first.assign(8 * 1024, 0.0f);
        second.assign(8 * 1024, 0.0f);
        fill(1,
             [](int g) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * 40.0 * g / 2560.0)); });
    }

    template <typename F> void fill(int c, F f) {
        for (int i = 0; i < 1024; ++i) {
            first[static_cast<std::size_t>((c - 1) * 1024 + i)] = f(i);
            second[static_cast<std::size_t>((c - 1) * 1024 + i)] = f(1024 + i);
        }
    }

    OverlapStep process(int refTach) {
        OverlapStepProcessor processor(refTach, bands);
        processor.configure(set);
        processor.setSources(first, second, {}, {});
        OverlapStep s;
        s.TimePosFirst = 1;
        s.TimePosSecond = 32769;
        s.StepCount = 4;
        s.StepIndex = 1;
        processor.process(s);
        return s;
    }
};

TEST(OverlapStepProcessing, TachBeyondTheSpectrumHasNoOneXLine) {
    StepBench b;
    b.fill(2, [](int g) { return g % 2 == 0 ? 5.0f : 0.0f; }); // 1280 Hz: line 513 of 400
    const OverlapStep s = b.process(1);
    EXPECT_NEAR(s.StepSpeed[0], 76800.0f, 1.0f);
    EXPECT_EQ(s.StepOneXLine[0], 0);
    EXPECT_EQ(s.StepData.at(1, 3), 0.0f);
    EXPECT_EQ(s.StepData.at(1, 4), 0.0f);
}

TEST(OverlapStepProcessing, OnlyTheReferenceTachsSpeedIsSet) {
    StepBench b;
    b.fill(2, [](int g) { return g % 64 < 8 ? 5.0f : 0.0f; });  // tach 1: 2400 RPM
    b.fill(3, [](int g) { return g % 128 < 8 ? 5.0f : 0.0f; }); // tach 2: 1200 RPM
    const OverlapStep s = b.process(2);
    EXPECT_EQ(s.StepSpeed[0], 0.0f);
    EXPECT_NEAR(s.StepSpeed[1], 1200.0f, 0.01f);
    EXPECT_EQ(s.StepSpeed[2], 0.0f);
    EXPECT_NEAR(s.StepData.at(3, 1), 1200.0f, 0.01f);
    EXPECT_EQ(s.StepData.at(2, 1), 0.0f);
    EXPECT_EQ(s.StepOneXLine[1], 9);
}

TEST(OverlapStepProcessing, WithoutATachSpeedOrderBandsAndOneXStayZero) {
    StepBench b;
    b.set.chan.ChannelType[2] = "U";
    b.set.chan.ChannelType[3] = "U";
    const OverlapStep s = b.process(1);
    EXPECT_EQ(s.StepSpeed, (std::array<float, 3>{}));
    EXPECT_EQ(s.StepOneXLine, (std::array<int16_t, 3>{}));
    EXPECT_EQ(s.StepData.at(1, 3), 0.0f);
    EXPECT_EQ(s.StepData.at(1, 4), 0.0f);
    EXPECT_EQ(s.StepData.at(1, 6), 0.0f);                              // order band
    EXPECT_NEAR(s.StepData.at(1, 5), 1.0 / std::numbers::sqrt2, 2e-3); // Hz band
    EXPECT_NEAR(s.StepData.at(1, 1), 1.0 / std::numbers::sqrt2, 1e-4);
}

} // namespace
} // namespace varnek
