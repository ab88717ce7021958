#pragma once
// A sound file's samples at another sample rate, converted once with the station's resampler and held in
// an anonymous temporary file that goes with the object, so a replay reads it like any sound file.

#include <cstdint>
#include <memory>
#include <sndfile.h>
#include <string>

namespace varnek {

class ConvertedSound {
public:
    /// Reads `source` (described by `info`) from its first frame and converts it to targetRate. Throws
    /// std::runtime_error with the reason when it cannot be read, converted or written.
    ConvertedSound(SNDFILE* source, const SF_INFO& info, double targetRate);
    ~ConvertedSound();
    ConvertedSound(const ConvertedSound&) = delete;
    ConvertedSound& operator=(const ConvertedSound&) = delete;

    double sourceRate() const { return sourceRate_; }
    double targetRate() const { return targetRate_; }
    int64_t frames() const { return frames_; }

    /// Opens the converted samples for reading (a fresh handle each time; the caller closes it).
    SNDFILE* open(SF_INFO& info) const;

private:
    double sourceRate_;
    double targetRate_;
    int64_t frames_ = 0;
    std::FILE* store_ = nullptr;
};

/// Frames of a file of `frames` frames at sourceRate once converted to targetRate.
int64_t convertedFrames(int64_t frames, double sourceRate, double targetRate);

} // namespace varnek
