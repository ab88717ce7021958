#pragma once
// The sample formats the station takes from a capture device, and their conversion to unit samples:
// a full-scale sample is 1.0 (signed integers are divided by 2^(bits - 1), so their range is [-1, 1)).
// Little-endian throughout, as the capture devices of the station's machines deliver them.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnek {

enum class CaptureFormat { S16, S24, S24_3, S32, Float };

/// Most resolution first: the order the station asks a device for them.
inline constexpr CaptureFormat kCaptureFormatsByPreference[] = {
    CaptureFormat::S32, CaptureFormat::Float, CaptureFormat::S24, CaptureFormat::S24_3, CaptureFormat::S16};

/// Bytes of one sample in the device's buffer (S24 sits in the low three bytes of four).
std::size_t bytesPerSample(CaptureFormat format);
/// "S16", "S24", "S24_3", "S32", "FLOAT".
std::string formatName(CaptureFormat format);
/// The format of a name (case ignored), nothing for another text.
std::optional<CaptureFormat> parseCaptureFormat(std::string_view name);

/// Converts out.size() samples of `format` from `bytes` (at least out.size() x bytesPerSample) to unit
/// samples.
void toUnitSamples(CaptureFormat format, std::span<const std::byte> bytes, std::span<float> out);

} // namespace varnek
