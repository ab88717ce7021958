/*
 * Checks how interleaved device frames are gathered into numbered blocks of volts, with one run of
 * samples for each of eight inputs. The tests feed frames with add, watch queued, and read blocks
 * back oldest first with take, which returns the block number, or 0 when none waits. The synthetic
 * signal depends only on channel and frame, so an expected sample can be recomputed from its place
 * in the stream.
 */
#include "acquisition/CaptureBlocks.h"

#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

constexpr int kBlock = 16;

/// Unit sample of device channel c (0-based) at frame i: distinct, inside [-1, 1).
float unit(int c, int64_t i) {
    // Dividing whole numbers by 128 is exact in float, so results can be compared without a
    // tolerance.
    return static_cast<float>(((i * 3 + c * 7) % 200) - 100) / 128.0f;
}

std::vector<float> frames(int channels, int64_t first, int count) {
    std::vector<float> out;
    for (int64_t i = first; i < first + count; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(unit(c, i));
    return out;
}

CaptureMap threeChannelMap() {
    CaptureMap map;
    map.deviceChannels = 3;
    // Element n belongs to input n and element 0 is unused; channels count from 1 here, while unit
    // counts them from 0.
    map.inputs = {0, 2, 0, 1, 3, 0, 0, 0, 0}; // input 1 <- channel 2, input 3 <- 1, input 4 <- 3
    map.voltsFullScale = {0, 10, 10, 2.5, 0.5, 1, 1, 1, 1};
    return map;
}

TEST(CaptureBlocksTest, InputsTakeTheirChannelsScaledInWholeNumberedBlocks) {
    CaptureBlocks blocks(threeChannelMap(), 5120.0, 5120.0, kBlock);
    // Pieces that do not line up with blocks.
    blocks.add(frames(3, 0, 5));
    EXPECT_EQ(blocks.queued(), 0u);
    blocks.add(frames(3, 5, 30));
    blocks.add(frames(3, 35, 13));
    ASSERT_EQ(blocks.queued(), 3u);

    // The -1 fill proves that take itself writes the zeros of unmapped inputs.
    std::vector<float> raw(kBlock * 8, -1.0f);
    for (int32_t n = 1; n <= 3; ++n) {
        ASSERT_EQ(blocks.take(raw), n);
        for (int i = 0; i < kBlock; ++i) {
            const int64_t frame = (n - 1) * kBlock + i;
            ASSERT_EQ(raw[0 * kBlock + i], unit(1, frame) * 10.0f);
            ASSERT_EQ(raw[1 * kBlock + i], 0.0f) << "input 2 has no channel";
            ASSERT_EQ(raw[2 * kBlock + i], unit(0, frame) * 2.5f);
            ASSERT_EQ(raw[3 * kBlock + i], unit(2, frame) * 0.5f);
            ASSERT_EQ(raw[7 * kBlock + i], 0.0f);
        }
    }
    EXPECT_EQ(blocks.take(raw), 0);
}

TEST(CaptureBlocksTest, ClipsAtFullScaleAndLeavesOutChannelsTheDeviceLacks) {
    CaptureMap map = threeChannelMap();
    map.inputs = {0, 1, 2, 3, 4, 5, 6, 7, 8}; // the device has three of them
    map.voltsFullScale.fill(10.0);
    map.clipVolts.fill(5.0);
    CaptureBlocks blocks(map, 5120.0, 5120.0, kBlock);
    blocks.add(frames(3, 0, kBlock));
    std::vector<float> raw(kBlock * 8);
    ASSERT_EQ(blocks.take(raw), 1);
    // Frame 0 would be -7.8125 V and is cut to -5 V; frames 13 to 15 lie inside the limit and pass
    // unchanged.
    for (int i = 0; i < kBlock; ++i) {
        ASSERT_EQ(raw[i], std::clamp(unit(0, i) * 10.0f, -5.0f, 5.0f));
        ASSERT_EQ(raw[3 * kBlock + i], 0.0f);
    }
}

TEST(CaptureBlocksTest, ABrokenStreamDropsTheBlockBeingFilledAndSkipsItsNumber) {
    CaptureBlocks blocks(threeChannelMap(), 5120.0, 5120.0, kBlock);
    blocks.add(frames(3, 0, kBlock + 5)); // block 1 and 5 samples of block 2
    // The dropped block uses up number 2, so the next whole block is 3 and a reader can see the
    // gap.
    EXPECT_EQ(blocks.breakStream(), 5);
    blocks.add(frames(3, 1000, kBlock)); // after the gap
    std::vector<float> raw(kBlock * 8);
    EXPECT_EQ(blocks.take(raw), 1);
    EXPECT_EQ(blocks.take(raw), 3);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ(raw[2 * kBlock + i], unit(0, 1000 + i) * 2.5f) << "the block after the gap is whole";
}

TEST(CaptureBlocksTest, ResampledBlocksAreCountedAtTheProjectRate) {
    CaptureBlocks blocks(threeChannelMap(), 48000.0, 5120.0, 512);
    EXPECT_TRUE(blocks.resampled());
    blocks.add(frames(3, 0, 48000)); // one second: ten blocks of 512 once the converter has filled
    // The lower bound leaves room for samples still held inside the rate converter.
    EXPECT_GE(blocks.queued(), 8u);
    EXPECT_LE(blocks.queued(), 10u);
    EXPECT_GT(blocks.samplesBehindOldest(), 0.0);
}

} // namespace
} // namespace varnek
