// Overlap files as the display reads them: the count, the step fields at their byte offsets, and
// files whose count promises more steps than they hold.

#include "display/OverlapFile.h"

#include "model/ByteCodec.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varnek {
namespace {

/// One 398-byte step: an intermediate block (positions differ) with recognisable values.
void writeStep(ByteWriter& w, int32_t first, int32_t second) {
    // The fields before the gauge values take 4 x 4 + 8 + 2 = 26 bytes, with no padding for
    // alignment, so the 80 gauge values of 4 bytes start at 26 and end at 346. The two runs of
    // zeros below put the 1x lines at 382 and the step's end at 398.
    w.i32(first);
    w.i32(second);
    w.i32(4);       // StepCount
    w.i32(2);       // StepIndex
    w.f64(46000.5); // StepTime
    w.i16(250);     // StepMs
    // The bin is the outer loop: all channels of bin 1 are stored before bin 2. Each value 10 x
    // bin + channel is unique, since there are only 8 channels.
    for (int b = 1; b <= kBins; ++b)
        for (int c = 1; c <= kChannels; ++c)
            w.f32(static_cast<float>(10 * b + c));
    w.i32(3); // StepConfigSlot at 346
    w.f32(0.0f);
    w.f32(1234.5f); // StepSpeed of tach reference 2 at 354
    w.f32(0.0f);
    w.zeros(20);
    w.i16(0);
    w.i16(42); // StepOneXLine of tach reference 2 at 384
    w.i16(0);
    w.zeros(10);
}

TEST(OverlapFile, StepsAreReadFieldByField) {
    ByteWriter w;
    w.i32(2);
    writeStep(w, 1, 65537);
    writeStep(w, 7, 7);
    const std::vector<uint8_t> bytes = w.data();
    ASSERT_EQ(bytes.size(), 4u + 2u * OverlapStep::kStoredSize);
    const std::vector<OverlapStep> steps = decodeOverlapFile(bytes);
    ASSERT_EQ(steps.size(), 2u);
    const OverlapStep& s = steps[0];
    EXPECT_FALSE(s.isCopy());
    EXPECT_TRUE(steps[1].isCopy());
    EXPECT_EQ(s.TimePosSecond, 65537);
    EXPECT_EQ(s.StepIndex, 2);
    EXPECT_DOUBLE_EQ(s.StepTime, 46000.5);
    EXPECT_EQ(s.StepMs, 250);
    EXPECT_EQ(s.StepData.at(3, 5), 53.0f) << "bin-major: bin 5, channel 3";
    EXPECT_EQ(s.StepConfigSlot, 3);
    EXPECT_EQ(s.StepSpeed[1], 1234.5f);
    EXPECT_EQ(s.StepOneXLine[1], 42);
    // The second argument equals the distance between this step's two positions, 65537 - 1 =
    // 65536.
    const HistoryIndex index = overlapStepIndex(s, 2048 * 32);
    EXPECT_EQ(index.TimePosition, 1);
    EXPECT_EQ(index.ConfigSlot, 3);
    EXPECT_EQ(index.Milliseconds, 250);
}

TEST(OverlapFile, ACountBeyondTheRecordsIsDamage) {
    ByteWriter w;
    // Three steps need 4 + 3 x 398 = 1198 bytes and the file holds 402, so decoding must fail and
    // not return the one step that is whole.
    w.i32(3);
    writeStep(w, 1, 1);
    EXPECT_THROW(decodeOverlapFile(w.data()), DecodeError);
    ByteWriter negative;
    negative.i32(-1);
    EXPECT_THROW(decodeOverlapFile(negative.data()), DecodeError);
    // Two bytes cannot hold even the 32-bit count.
    EXPECT_THROW(decodeOverlapFile(std::vector<uint8_t>{1, 0}), DecodeError);
    EXPECT_THROW(readOverlapFile("/nonexistent/file.olp"), std::runtime_error);
}

TEST(OverlapFile, EveryStepIsCheckedAndTheFileAndStepAreNamed) {
    // Each field is within its limits, some right at the edge: index 3 is the last of 4 steps, and
    // 999 is the largest millisecond value. The cases below start from a copy of this step, so the
    // reason in the message comes from what they change.
    OverlapStep good;
    good.TimePosFirst = 1;
    good.TimePosSecond = 16385;
    good.StepCount = 4;
    good.StepIndex = 3;
    good.StepTime = 46000.5;
    good.StepMs = 999;
    good.StepConfigSlot = 1;
    good.StepSpeed[0] = 1500.0f;
    good.StepOneXLine[0] = 26;
    good.StepData.at(8, 10) = 2.5f;
    struct Case {
        const char* what;
        void (*damage)(OverlapStep&);
        const char* why;
    };
    // Two cases change a second field on purpose. Equal positions turn a step into a copy, whose
    // StepCount is then read as a record number, so 0 is reported as such. With a count of 0 the
    // index is set to 0 too, and the message still names the count, not the index.
    const Case cases[] = {
        {"step count 0", [](OverlapStep& s) { s.StepCount = 0, s.StepIndex = 0; }, "step count 0"},
        {"negative step count", [](OverlapStep& s) { s.StepCount = -4; }, "step count -4"},
        {"huge step count", [](OverlapStep& s) { s.StepCount = 2000000000; }, "step count 2000000000"},
        {"index at the count", [](OverlapStep& s) { s.StepIndex = 4; }, "step index 4 of 4 steps"},
        {"negative index", [](OverlapStep& s) { s.StepIndex = -1; }, "step index -1 of 4 steps"},
        {"copy of record 0", [](OverlapStep& s) { s.TimePosSecond = 1, s.StepCount = 0; }, "record number 0"},
        {"time position 0", [](OverlapStep& s) { s.TimePosFirst = 0; }, "time data position 0"},
        {"NaN time", [](OverlapStep& s) { s.StepTime = std::nan(""); }, "time stamp nan"},
        {"time 1e300", [](OverlapStep& s) { s.StepTime = 1e300; }, "time stamp 1e+300"},
        {"milliseconds 1000", [](OverlapStep& s) { s.StepMs = 1000; }, "milliseconds 1000"},
        {"NaN speed", [](OverlapStep& s) { s.StepSpeed[0] = std::nanf(""); }, "speed nan of tach 1"},
        {"speed -1e30", [](OverlapStep& s) { s.StepSpeed[2] = -1e30f; }, "speed -1e+30 of tach 3"},
        {"configuration slot 0", [](OverlapStep& s) { s.StepConfigSlot = 0; }, "configuration slot 0"},
        {"negative 1x line", [](OverlapStep& s) { s.StepOneXLine[1] = -3; }, "1x line -3 of tach 2"},
        {"3e38 gauge", [](OverlapStep& s) { s.StepData.at(2, 5) = 3e38f; },
         "gauge value 3e+38 of channel 2, bin 5"},
        {"infinite gauge", [](OverlapStep& s) { s.StepData.at(1, 1) = INFINITY; },
         "gauge value inf of channel 1, bin 1"},
    };
    test::TempDir dir;
    const auto file = dir / "run.olp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<OverlapStep> steps(3, good);
        // Only the middle of three steps is damaged: a reader that checked just the first or the
        // last would miss it, and the message must count steps from 1.
        c.damage(steps[1]);
        test::writeAll(file, encodeOverlapFile(steps));
        try {
            readOverlapFile(file);
            ADD_FAILURE() << "read";
        } catch (const DecodeError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The overlap file " + file.string() + " is damaged: step 2 (" + c.why + ")");
        }
    }
    // Undamaged, the same three steps are accepted, which shows that the edge values in good, such
    // as 999 ms, are allowed.
    test::writeAll(file, encodeOverlapFile(std::vector<OverlapStep>(3, good)));
    EXPECT_EQ(readOverlapFile(file).size(), 3u);
}

} // namespace
} // namespace varnek
