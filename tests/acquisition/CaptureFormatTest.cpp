/*
 * Checks the conversion of raw capture bytes into float samples with full scale 1, and the reading
 * of format names. Each format is tried on hand-made little-endian bytes whose result is an exact
 * fraction, so the comparisons need no tolerance.
 */
#include "acquisition/CaptureFormat.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

std::vector<std::byte> bytes(std::initializer_list<int> values) {
    std::vector<std::byte> out;
    for (int v : values)
        out.push_back(static_cast<std::byte>(v));
    return out;
}

TEST(CaptureFormatTest, EachFormatConvertsToUnitSamples) {
    struct Case {
        CaptureFormat format;
        std::vector<std::byte> raw;
        float expected;
    };
    // Integers are divided by the magnitude of their most negative value: 0x4000 in S16 is 16384 /
    // 32768 = 0.5, and 0xC00000 in S24 is -4194304 / 8388608 = -0.5.
    const Case cases[] = {
        {CaptureFormat::S16, bytes({0x00, 0x80}), -1.0f},
        {CaptureFormat::S16, bytes({0xFF, 0x7F}), 32767.0f / 32768.0f},
        {CaptureFormat::S16, bytes({0x00, 0x40}), 0.5f},
        {CaptureFormat::S24, bytes({0x00, 0x00, 0x80, 0x00}), -1.0f},
        {CaptureFormat::S24, bytes({0x00, 0x00, 0xC0, 0xFF}), -0.5f}, // the top byte is not part of it
        {CaptureFormat::S24, bytes({0x00, 0x00, 0x40, 0x7F}), 0.5f},
        {CaptureFormat::S24_3, bytes({0x00, 0x00, 0xC0}), -0.5f},
        {CaptureFormat::S24_3, bytes({0x01, 0x00, 0x00}), 1.0f / 8388608.0f},
        {CaptureFormat::S32, bytes({0x00, 0x00, 0x00, 0x80}), -1.0f},
        {CaptureFormat::S32, bytes({0x00, 0x00, 0x00, 0x20}), 0.25f},
        {CaptureFormat::Float, bytes({0x00, 0x00, 0x40, 0xBF}), -0.75f},
    };
    for (const Case& c : cases) {
        // A start value outside the unit range makes a sample that was never written fail the
        // comparison.
        float out = 99.0f;
        toUnitSamples(c.format, c.raw, std::span<float>(&out, 1));
        EXPECT_EQ(out, c.expected) << formatName(c.format);
    }
}

TEST(CaptureFormatTest, SamplesFollowOneAnotherAndNamesReadBack) {
    const std::vector<std::byte> raw = bytes({0x00, 0x40, 0x00, 0xC0, 0x00, 0x00});
    std::vector<float> out(3);
    toUnitSamples(CaptureFormat::S16, raw, out);
    EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.0f}));
    for (CaptureFormat f : kCaptureFormatsByPreference)
        EXPECT_EQ(parseCaptureFormat(formatName(f)), f);
    // Lower case is accepted too, and an unsupported name gives an empty result.
    EXPECT_EQ(parseCaptureFormat("float"), CaptureFormat::Float);
    EXPECT_FALSE(parseCaptureFormat("U8"));
}

} // namespace
} // namespace varnek
