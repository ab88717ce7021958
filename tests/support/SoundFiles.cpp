/*
 * Writes sound files for tests from a function that gives the sample for a channel and a frame,
 * both counted from 0. The WAV variant only fixes the format to 32-bit float.
 */
#include "support/SoundFiles.h"

#include <sndfile.h>
#include <stdexcept>
#include <vector>

namespace varnek::test {

void writeSoundFile(const std::filesystem::path& file, int channels, int rate, int format, int frames,
                    const std::function<float(int, int)>& sample) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr)
        throw std::runtime_error("cannot write " + file.string() + ": " + sf_strerror(nullptr));
    std::vector<float> interleaved;
    interleaved.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    // Frames are the outer loop because libsndfile expects interleaved samples: two channels give
    // (0,0), (1,0), (0,1), (1,1) as (channel, frame).
    for (int i = 0; i < frames; ++i)
        for (int k = 0; k < channels; ++k)
            interleaved.push_back(sample(k, i));
    // This call counts frames, not single samples, so the result is compared with `frames`.
    const sf_count_t written = sf_writef_float(out, interleaved.data(), frames);
    sf_close(out);
    if (written != frames)
        throw std::runtime_error("cannot write all frames of " + file.string());
}

void writeWavFile(const std::filesystem::path& file, int channels, int rate, int frames,
                  const std::function<float(int, int)>& sample) {
    writeSoundFile(file, channels, rate, SF_FORMAT_WAV | SF_FORMAT_FLOAT, frames, sample);
}

} // namespace varnek::test
