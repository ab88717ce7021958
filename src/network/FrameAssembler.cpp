/*
 * Turns a connection's byte stream back into whole frames. Each arrival is appended to buffer_,
 * frames are cut from its front by the sizes in the message table, and an unfinished tail stays
 * for the next feed. The count of unknown codes also carries over between calls, until a known
 * frame or clear() resets it.
 */
#include "network/FrameAssembler.h"

#include "network/NetFrame.h"

namespace varnek {

FrameAssembler::Result FrameAssembler::feed(std::span<const uint8_t> arrival) {
    Result out;
    buffer_.insert(buffer_.end(), arrival.begin(), arrival.end());
    std::size_t start = 0;
    while (start < buffer_.size()) {
        const std::span<const uint8_t> rest(buffer_.data() + start, buffer_.size() - start);
        if (rest[0] != '$') {
            out.problem = "bytes that are not a frame";
            break;
        }
        if (rest.size() < 3)
            break;
        const auto spec = messageByCode(rest);
        if (!spec) {
            // Eight such frames in a row are passed on; the ninth raises the count to 9 and is a
            // problem.
            if (++unknownInARow_ > kMaxUnknownInARow) {
                out.problem = "frames of no known message";
                break;
            }
            out.frames.emplace_back(rest.begin(), rest.end());
            start = buffer_.size();
            break;
        }
        if (rest.size() < spec->frameBytes)
            break;
        if (rest[spec->frameBytes - 1] != 0) {
            out.problem = std::string("a ") + std::string(spec->code) + " frame without its closing byte 0";
            break;
        }
        unknownInARow_ = 0;
        out.frames.emplace_back(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(spec->frameBytes));
        start += spec->frameBytes;
    }
    if (!out.problem.empty()) {
        // Nothing of a broken arrival is applied: the connection is closed.
        out.frames.clear();
        clear();
        return out;
    }
    // A 4-byte "$OK" followed by the first 10 bytes of a "$CA" returns one frame and keeps those
    // 10.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
    return out;
}

void FrameAssembler::clear() {
    buffer_.clear();
    unknownInARow_ = 0;
}

} // namespace varnek
