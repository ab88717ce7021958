#pragma once
// TCP may split a frame over several arrivals or bring several frames in one. The assembler buffers the
// bytes of a connection and cuts complete frames by the record size of the code in their first three
// bytes. Its buffer never holds more than one incomplete frame plus one arrival, so a peer cannot make
// it grow without bound; a stream that is not made of frames is reported, and the connection closed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnek {

class FrameAssembler {
public:
    /// Frames in a row with a code of no message before the stream counts as garbage.
    static constexpr int kMaxUnknownInARow = 8;

    struct Result {
        std::vector<std::vector<uint8_t>> frames; // complete frames, in order of arrival
        std::string problem; // non-empty: the stream is not made of frames (and `frames` is empty)
    };

    /// Adds the bytes of one arrival and returns the frames it completed. A frame whose code belongs to
    /// no message has no known length: it is everything buffered, as one arrival was one frame between
    /// stations that did not assemble.
    Result feed(std::span<const uint8_t> arrival);

    /// Bytes of an incomplete frame waiting for the rest.
    std::size_t pending() const { return buffer_.size(); }
    void clear();

private:
    std::vector<uint8_t> buffer_;
    int unknownInARow_ = 0;
};

} // namespace varnek
