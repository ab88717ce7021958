/*
 * Turns typed values into the bytes of one record frame and back. The writer grows a buffer and
 * the reader moves a position; both align from the start of the frame, so reads in the order of
 * the writes meet the same offsets. `at` pins a field to its table offset, and `finish` must come
 * last because it hands the buffer away.
 */
#include "network/RecordLayout.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace varnek {

FrameWriter::FrameWriter(const MessageSpec& spec) : spec_(spec) {
    buf_.reserve(spec.frameBytes);
    for (const char c : spec.code)
        buf_.push_back(static_cast<uint8_t>(c));
    buf_.push_back(0);
    putLe(static_cast<uint32_t>(spec.declaredLength), 4);
}

void FrameWriter::align(std::size_t n) {
    while (buf_.size() % n != 0)
        buf_.push_back(0);
}

// Lowest byte first: 0x1234 with n = 2 gives 34 12. Callers cast signed values to the unsigned
// type of the same width, so -1 as int16 becomes FF FF.
void FrameWriter::putLe(uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void FrameWriter::i16(int16_t v) {
    align(2);
    putLe(static_cast<uint16_t>(v), 2);
}

void FrameWriter::i32(int32_t v) {
    align(4);
    putLe(static_cast<uint32_t>(v), 4);
}

void FrameWriter::f32(float v) {
    align(4);
    putLe(std::bit_cast<uint32_t>(v), 4);
}

void FrameWriter::f64(double v) {
    align(4); // doubles are aligned to 4 in a message record, not 8
    putLe(std::bit_cast<uint64_t>(v), 8);
}

void FrameWriter::text(std::string_view s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        buf_.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : uint8_t{' '});
}

void FrameWriter::at(std::size_t offset) {
    if (buf_.size() > offset)
        throw std::logic_error(std::string(spec_.code) + " field at " + std::to_string(buf_.size()) +
                               " passes its place " + std::to_string(offset));
    buf_.resize(offset, 0);
}

std::vector<uint8_t> FrameWriter::finish() {
    align(4);
    // Checked before the trailing 0 is added, so the returned frame is recordSize + 1 bytes long.
    if (buf_.size() != spec_.recordSize)
        throw std::logic_error(std::string(spec_.code) + " record of " + std::to_string(buf_.size()) +
                               " bytes instead of " + std::to_string(spec_.recordSize));
    buf_.push_back(0);
    return std::move(buf_);
}

void FrameReader::align(std::size_t n) {
    while (pos_ % n != 0)
        ++pos_;
}

uint64_t FrameReader::getLe(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t p = pos_ + static_cast<std::size_t>(i);
        // A byte past the end counts as 0, yet the position still moves by n, so later fields keep
        // their offsets in a short frame.
        if (p < frame_.size())
            v |= static_cast<uint64_t>(frame_[p]) << (8 * i);
    }
    pos_ += static_cast<std::size_t>(n);
    return v;
}

int16_t FrameReader::i16() {
    align(2);
    return static_cast<int16_t>(getLe(2));
}

int32_t FrameReader::i32() {
    align(4);
    return static_cast<int32_t>(getLe(4));
}

float FrameReader::f32() {
    align(4);
    return std::bit_cast<float>(static_cast<uint32_t>(getLe(4)));
}

double FrameReader::f64() {
    align(4);
    return std::bit_cast<double>(getLe(8));
}

uint8_t FrameReader::byte() {
    return static_cast<uint8_t>(getLe(1));
}

std::span<const uint8_t> FrameReader::raw(std::size_t n) {
    const std::size_t start = pos_;
    pos_ += n;
    // `subspan` with a start past the end is undefined, so that case returns first; a field cut
    // off by the end gives the bytes that are left.
    if (start >= frame_.size())
        return {};
    return frame_.subspan(start, std::min(n, frame_.size() - start));
}

std::string FrameReader::receivedText(std::span<const uint8_t> bytes) {
    std::string s;
    s.reserve(bytes.size());
    // The bytes are unsigned, so those from 128 up are kept. Inner spaces stay: 'A', 0, ' ', 'B',
    // ' ' becomes "A B".
    for (const uint8_t b : bytes)
        if (b >= 32)
            s.push_back(static_cast<char>(b));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

void FrameFieldWriter::terminatedText(const std::string& s, std::size_t n) {
    w_.text(s, n);
    w_.byte(0);
}

void FrameFieldReader::charMap(std::string& s, std::size_t n) {
    // Each position stands for something (an input channel of the alarm map), so a control byte
    // becomes a space instead of vanishing and moving the later positions; the map keeps its n bytes.
    s.assign(n, ' ');
    // With n = 4 and only 'A', 0, 'B' left in the frame, the result is "A B " with its last space
    // from the fill above.
    const auto b = r_.raw(n);
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] >= 32)
            s[i] = static_cast<char>(b[i]);
}

} // namespace varnek
