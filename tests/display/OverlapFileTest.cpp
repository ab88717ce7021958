// Overlap files as the display reads them: the count, the step fields at their byte offsets, and
// files whose count promises more steps than they hold.

#include "display/OverlapFile.h"

#include "model/ByteCodec.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

/// One 398-byte step: an intermediate block (positions differ) with recognisable values.
void writeStep(ByteWriter& w, int32_t first, int32_t second) {
    w.i32(first);
    w.i32(second);
    w.i32(4);       // StepCount
    w.i32(2);       // StepIndex
    w.f64(46000.5); // StepTime
    w.i16(250);     // StepMs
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
    const HistoryIndex index = overlapStepIndex(s, 2048 * 32);
    EXPECT_EQ(index.TimePosition, 1);
    EXPECT_EQ(index.ConfigSlot, 3);
    EXPECT_EQ(index.Milliseconds, 250);
}

TEST(OverlapFile, ACountBeyondTheRecordsIsDamage) {
    ByteWriter w;
    w.i32(3);
    writeStep(w, 1, 1);
    EXPECT_THROW(decodeOverlapFile(w.data()), DecodeError);
    ByteWriter negative;
    negative.i32(-1);
    EXPECT_THROW(decodeOverlapFile(negative.data()), DecodeError);
    EXPECT_THROW(decodeOverlapFile(std::vector<uint8_t>{1, 0}), DecodeError);
    EXPECT_THROW(readOverlapFile("/nonexistent/file.olp"), std::runtime_error);
}

} // namespace
} // namespace varnek
