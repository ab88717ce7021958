#pragma once
// Field-by-field little-endian encoding of the stored records. Records are never copied as structs:
// every field is written at its own width so the files read the same on any compiler or CPU.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnek {

/// A stored record could not be decoded (count out of range, text beyond its slot ...).
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteWriter {
public:
    ByteWriter() = default;

    void i16(int16_t v) { putLe(static_cast<uint16_t>(v), 2); }
    void i32(int32_t v) { putLe(static_cast<uint32_t>(v), 4); }
    void f32(float v) { putLe(std::bit_cast<uint32_t>(v), 4); }
    void f64(double v) { putLe(std::bit_cast<uint64_t>(v), 8); }
    /// A flag is stored as Int16 -1 (true) or 0 (false).
    void flag(bool v) { i16(v ? -1 : 0); }
    /// Fixed-length text: exactly n bytes, cut or padded with spaces on the right.
    void fixedText(const std::string& s, std::size_t n);
    /// Variable-length text: Int16 byte count, then the bytes.
    void varText(const std::string& s);
    void byte(uint8_t v) { buf_.push_back(v); }
    void bytes(std::span<const uint8_t> b) { buf_.insert(buf_.end(), b.begin(), b.end()); }
    void zeros(std::size_t n) { buf_.insert(buf_.end(), n, 0); }

    std::size_t size() const { return buf_.size(); }
    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t> take() { return std::move(buf_); }

private:
    void putLe(uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            buf_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> buf_;
};

/// Reads fields from a byte span. Reading past the end yields zeros (a slot never written reads as
/// zeros, which every reader treats as "not yet written"); texts whose count does not fit the span
/// throw DecodeError because they can only come from a damaged file.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data, std::string what = "record")
        : data_(data), what_(std::move(what)) {}

    int16_t i16() { return static_cast<int16_t>(getLe(2)); }
    int32_t i32() { return static_cast<int32_t>(getLe(4)); }
    float f32() { return std::bit_cast<float>(static_cast<uint32_t>(getLe(4))); }
    double f64() { return std::bit_cast<double>(getLe(8)); }
    bool flag() { return i16() != 0; }
    uint8_t byte() { return static_cast<uint8_t>(getLe(1)); }
    std::string fixedText(std::size_t n);
    std::string varText();
    void skip(std::size_t n) { pos_ += n; }

    std::size_t position() const { return pos_; }
    /// True once any field lay (partly) beyond the end of the data.
    bool pastEnd() const { return pos_ > data_.size(); }
    const std::string& what() const { return what_; }

private:
    uint64_t getLe(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t p = pos_ + static_cast<std::size_t>(i);
            if (p < data_.size())
                v |= static_cast<uint64_t>(data_[p]) << (8 * i);
        }
        pos_ += static_cast<std::size_t>(n);
        return v;
    }
    std::span<const uint8_t> data_;
    std::size_t pos_ = 0;
    std::string what_;
};

} // namespace varnek
