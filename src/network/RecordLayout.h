#pragma once
// The layout rule of message records: after the 8-byte header every field sits at the next offset that
// is a multiple of its alignment (1 for bytes and texts, 2 for int16, 4 for int32, float32 and float64),
// all padding is zero, and the record ends on a multiple of 4. Fields are written one by one,
// little-endian, never by copying structs.

#include "network/NetFrame.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

/// Builds one record frame field by field.
class FrameWriter {
public:
    /// Starts the record of `spec`: code, byte 0, DeclaredLength.
    explicit FrameWriter(const MessageSpec& spec);

    void i16(int16_t v);
    void i32(int32_t v);
    void f32(float v);
    void f64(double v);
    /// A flag as int16 0 / -1.
    void flag(bool v) { i16(v ? -1 : 0); }
    void byte(uint8_t v) { buf_.push_back(v); }
    void bytes(std::span<const uint8_t> b) { buf_.insert(buf_.end(), b.begin(), b.end()); }
    void zeros(std::size_t n) { buf_.insert(buf_.end(), n, 0); }
    /// Exactly n characters: cut, or padded with spaces on the right.
    void text(std::string_view s, std::size_t n);

    /// Pads with zeros up to `offset`, the place the record's table gives the next field. Throws
    /// std::logic_error when the fields written so far already pass it.
    void at(std::size_t offset);
    /// Offset the next byte goes to (0 = the '$').
    std::size_t offset() const { return buf_.size(); }
    /// Pads the record to a multiple of 4, appends the trailing byte 0 and returns the frame.
    /// Throws std::logic_error when the record does not have the size of its table row.
    std::vector<uint8_t> finish();

private:
    void align(std::size_t n);
    void putLe(uint64_t v, int n);

    MessageSpec spec_;
    std::vector<uint8_t> buf_;
};

/// Reads the fields of a received record in the order they were written, with the same alignment.
/// The caller checks that the frame holds the whole record first; reading past the end yields zeros.
class FrameReader {
public:
    explicit FrameReader(std::span<const uint8_t> frame) : frame_(frame), pos_(kRecordHeaderSize) {}

    int16_t i16();
    int32_t i32();
    float f32();
    double f64();
    bool flag() { return i16() != 0; }
    uint8_t byte();
    /// n bytes as they stand.
    std::span<const uint8_t> raw(std::size_t n);
    /// A text field of n bytes turned back into a string (receivedText).
    std::string text(std::size_t n) { return receivedText(raw(n)); }
    void skip(std::size_t n) { pos_ += n; }
    /// Moves to `offset`, the place the record's table gives the next field (padding is not read).
    void at(std::size_t offset) { pos_ = offset; }
    std::size_t offset() const { return pos_; }

    /// The bytes in order, without every byte below 32 (the zero terminators vanish), trailing spaces
    /// removed.
    static std::string receivedText(std::span<const uint8_t> bytes);

private:
    void align(std::size_t n);
    uint64_t getLe(int n);

    std::span<const uint8_t> frame_;
    std::size_t pos_;
};

} // namespace varnek
