#include "model/ByteCodec.h"

#include <limits>

namespace varnek {

void ByteWriter::fixedText(const std::string& s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        buf_.push_back(i < s.size() ? static_cast<uint8_t>(s[i]) : static_cast<uint8_t>(' '));
}

void ByteWriter::varText(const std::string& s) {
    if (s.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max()))
        throw std::length_error("text too long for a stored field");
    i16(static_cast<int16_t>(s.size()));
    buf_.insert(buf_.end(), s.begin(), s.end());
}

std::string ByteReader::fixedText(std::size_t n) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = pos_ + i;
        // Beyond the end a never-written text reads as spaces would after trimming: empty.
        if (p < data_.size())
            out.push_back(static_cast<char>(data_[p]));
    }
    pos_ += n;
    // A text never written reads as NUL bytes (files read as zeros beyond their end): that is empty
    // text, not twenty NUL characters.
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

std::string ByteReader::varText() {
    const std::size_t at = pos_;
    const int16_t count = i16();
    if (count == 0)
        return {};
    if (count < 0)
        throw DecodeError(what_ + ": negative text length " + std::to_string(count) + " at byte " +
                          std::to_string(at));
    if (pos_ + static_cast<std::size_t>(count) > data_.size())
        throw DecodeError(what_ + ": text length " + std::to_string(count) + " at byte " +
                          std::to_string(at) + " runs past the end of the stored record");
    std::string out(reinterpret_cast<const char*>(data_.data() + pos_), static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return out;
}

} // namespace varnek
