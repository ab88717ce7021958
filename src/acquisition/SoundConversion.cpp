/*
 * Resamples an open sound file once into an unnamed temporary file and hands out readers on the
 * result. The constructor does the whole conversion, passing the source chunk by chunk through one
 * Resampler and trimming or padding the output to the length convertedFrames gives. Afterwards
 * open reads the stored samples through duplicates of the descriptor behind store_, which the
 * destructor closes.
 */
#include "acquisition/SoundConversion.h"

#include "acquisition/Resampler.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace varnek {

namespace {

constexpr sf_count_t kChunkFrames = 16384;

/// Closes a sound handle when it goes.
struct SoundHandle {
    SNDFILE* h = nullptr;
    ~SoundHandle() {
        if (h)
            sf_close(h);
    }
};

} // namespace

// Rounds to the nearest frame: 1000 frames taken from 44100 to 48000 Hz come to 1088.4, so 1088.
int64_t convertedFrames(int64_t frames, double sourceRate, double targetRate) {
    return static_cast<int64_t>(std::llround(static_cast<double>(frames) * targetRate / sourceRate));
}

ConvertedSound::ConvertedSound(SNDFILE* source, const SF_INFO& info, double targetRate)
    : sourceRate_(info.samplerate), targetRate_(targetRate) {
    store_ = std::tmpfile();
    if (!store_)
        throw std::runtime_error("no temporary file for the converted samples");
    // The destructor does not run when a constructor throws, so the handler has to close store_;
    // the writer, local to this block, is already closed by then.
    try {
        SF_INFO out{};
        out.channels = info.channels;
        // The header holds only a whole rate, while the resampler works with the exact targetRate.
        out.samplerate = static_cast<int>(std::lround(targetRate));
        out.format = SF_FORMAT_W64 | SF_FORMAT_FLOAT;
        // SF_FALSE keeps the descriptor open when the writer closes, because store_ still owns it.
        SoundHandle writer{sf_open_fd(fileno(store_), SFM_WRITE, &out, SF_FALSE)};
        if (!writer.h)
            throw std::runtime_error(std::string("the converted samples cannot be written: ") +
                                     sf_strerror(nullptr));
        if (sf_seek(source, 0, SEEK_SET) < 0)
            throw std::runtime_error("the file cannot be positioned at its start");

        Resampler resampler(sourceRate_, targetRate_, info.channels);
        const auto channels = static_cast<std::size_t>(info.channels);
        const int64_t wanted = convertedFrames(info.frames, sourceRate_, targetRate_);
        std::vector<float> in(static_cast<std::size_t>(kChunkFrames) * channels);
        std::vector<float> converted;
        auto write = [&](bool last) {
            auto frames = static_cast<int64_t>(converted.size() / channels);
            frames = std::min(frames, wanted - frames_); // the tail of the filter beyond the file's end
            // A short end is filled with silence: with 1088 frames wanted, 1080 stored and 5 left,
            // the 5 grow to 8.
            if (last && frames_ + frames < wanted) {
                converted.resize(static_cast<std::size_t>(wanted - frames_) * channels, 0.0f);
                frames = wanted - frames_;
            }
            if (frames > 0 && sf_writef_float(writer.h, converted.data(), frames) != frames)
                throw std::runtime_error(std::string("the converted samples cannot be written: ") +
                                         sf_strerror(writer.h));
            frames_ += std::max<int64_t>(frames, 0);
            converted.clear();
        };
        for (int64_t done = 0; done < info.frames;) {
            const sf_count_t got =
                sf_readf_float(source, in.data(), std::min(kChunkFrames, info.frames - done));
            // A source that ends before info.frames is an error; it is not padded.
            if (got <= 0)
                throw std::runtime_error(std::string("the file cannot be read to its end: ") +
                                         sf_strerror(source));
            resampler.process(std::span<const float>(in.data(), static_cast<std::size_t>(got) * channels),
                              converted);
            write(false);
            done += got;
        }
        resampler.flush(converted);
        write(true);
    } catch (...) {
        std::fclose(store_);
        throw;
    }
}

ConvertedSound::~ConvertedSound() {
    if (store_)
        std::fclose(store_);
}

SNDFILE* ConvertedSound::open(SF_INFO& info) const {
    info = SF_INFO{};
    // A handle of its own on the temporary file; one reader at a time (the descriptors share a position).
    const int fd = ::dup(fileno(store_));
    if (fd < 0)
        return nullptr;
    ::lseek(fd, 0, SEEK_SET);
    // SF_TRUE gives fd to the handle, so the caller's sf_close closes the duplicate and store_
    // stays open.
    SNDFILE* handle = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!handle)
        ::close(fd);
    return handle;
}

} // namespace varnek
