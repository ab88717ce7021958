#pragma once
// The layout rule of message records: after the 8-byte header every field sits at the next offset that
// is a multiple of its alignment (1 for bytes and texts, 2 for int16, 4 for int32, float32 and float64),
// all padding is zero, and the record ends on a multiple of 4. Fields are written one by one,
// little-endian, never by copying structs.

#include "model/RecordFields.h"
#include "network/NetFrame.h"

#include <array>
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

/// Visitor that writes a record's field list into a frame with the alignment above. Besides the
/// vocabulary of the stored records it knows the frame-only fields of the message records.
class FrameFieldWriter {
public:
    explicit FrameFieldWriter(FrameWriter& w) : w_(w) {}

    template <class T> void field(const T& x) { writeField(w_, x); }
    void text(const std::string& s, std::size_t n) { w_.text(s, n); }
    void charMap(const std::string& s, std::size_t n) { w_.text(s, n); }
    /// A text of n characters followed by a byte 0.
    void terminatedText(const std::string& s, std::size_t n);
    /// Texts of n characters each stored column by column: the first characters of all, then the
    /// second characters ...
    template <std::size_t Count>
    void columnTexts(const std::array<std::string, Count>& texts, std::size_t n) {
        for (std::size_t j = 0; j < n; ++j)
            for (const std::string& t : texts)
                w_.byte(j < t.size() ? static_cast<uint8_t>(t[j]) : uint8_t{' '});
    }
    /// The place the record's table gives the next field.
    void at(std::size_t offset) { w_.at(offset); }
    /// n reserved bytes, written as zeros.
    void reserved(std::size_t n) { w_.zeros(n); }

private:
    FrameWriter& w_;
};

/// Visitor that reads what FrameFieldWriter wrote. Texts come back through receivedText, except a
/// character map, which keeps every position.
class FrameFieldReader {
public:
    explicit FrameFieldReader(FrameReader& r) : r_(r) {}

    template <class T> void field(T& x) { readField(r_, x); }
    void text(std::string& s, std::size_t n) { s = r_.text(n); }
    void charMap(std::string& s, std::size_t n);
    void terminatedText(std::string& s, std::size_t n) { s = r_.text(n + 1); }
    template <std::size_t Count> void columnTexts(std::array<std::string, Count>& texts, std::size_t n) {
        const auto block = r_.raw(Count * n);
        for (std::size_t t = 0; t < Count; ++t) {
            std::vector<uint8_t> bytes;
            for (std::size_t j = 0; j < n; ++j) {
                const std::size_t i = t + Count * j;
                bytes.push_back(i < block.size() ? block[i] : uint8_t{0});
            }
            texts[t] = FrameReader::receivedText(bytes);
        }
    }
    void at(std::size_t offset) { r_.at(offset); }
    void reserved(std::size_t n) { r_.skip(n); }

private:
    FrameReader& r_;
};

} // namespace varnek
