/*
 * Converts the raw bytes of a capture buffer to float samples and maps formats to their names and
 * sizes. toUnitSamples() steps through the buffer by bytesPerSample(), assembles each sample into
 * a 32-bit word and then interprets that word by format.
 */
#include "acquisition/CaptureFormat.h"

#include "model/TextHelpers.h"

#include <cstdint>
#include <cstring>

namespace varnek {

namespace {

// n may be at most 4, the bytes of the result. The bytes 34 12 (hex) give 0x1234.
uint32_t littleEndian(const std::byte* p, std::size_t n) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(std::to_integer<uint8_t>(p[i])) << (8 * i);
    return v;
}

// The low `bits` bits of v as a signed number.
int32_t signExtended(uint32_t v, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    // Drops the bits above the sample, such as the fourth byte of S24, so its content does not
    // matter.
    v &= (sign << 1) - 1u;
    // For 16 bits, 0xFFFF becomes 0x7FFF after the flip, and 32767 - 32768 = -1.
    return static_cast<int32_t>(v ^ sign) - static_cast<int32_t>(sign);
}

} // namespace

std::size_t bytesPerSample(CaptureFormat format) {
    switch (format) {
    case CaptureFormat::S16:
        return 2;
    case CaptureFormat::S24_3:
        return 3;
    case CaptureFormat::S24:
    case CaptureFormat::S32:
    case CaptureFormat::Float:
        return 4;
    }
    return 4;
}

std::string formatName(CaptureFormat format) {
    switch (format) {
    case CaptureFormat::S16:
        return "S16";
    case CaptureFormat::S24:
        return "S24";
    case CaptureFormat::S24_3:
        return "S24_3";
    case CaptureFormat::S32:
        return "S32";
    case CaptureFormat::Float:
        return "FLOAT";
    }
    return "S32";
}

// Compares with formatName(), so a format is recognised only if it is also in the preference list.
std::optional<CaptureFormat> parseCaptureFormat(std::string_view name) {
    const std::string upper = toUpper(name);
    for (CaptureFormat f : kCaptureFormatsByPreference)
        if (formatName(f) == upper)
            return f;
    return std::nullopt;
}

// The length of out sets the number of samples; the size of bytes is not checked here.
void toUnitSamples(CaptureFormat format, std::span<const std::byte> bytes, std::span<float> out) {
    const std::size_t size = bytesPerSample(format);
    const std::byte* p = bytes.data();
    for (std::size_t i = 0; i < out.size(); ++i, p += size) {
        const uint32_t raw = littleEndian(p, size);
        switch (format) {
        case CaptureFormat::S16:
            // -32768 becomes -1.0 and 16384 becomes 0.5.
            out[i] = static_cast<float>(signExtended(raw, 16) * (1.0 / 32768.0));
            break;
        case CaptureFormat::S24:
        case CaptureFormat::S24_3:
            out[i] = static_cast<float>(signExtended(raw, 24) * (1.0 / 8388608.0));
            break;
        case CaptureFormat::S32:
            out[i] = static_cast<float>(static_cast<int32_t>(raw) * (1.0 / 2147483648.0));
            break;
        case CaptureFormat::Float: {
            float v = 0.0f;
            // Copies the bit pattern; a cast would convert the integer's value instead.
            std::memcpy(&v, &raw, sizeof v);
            out[i] = v;
            break;
        }
        }
    }
}

} // namespace varnek
