#pragma once
// Sound files written for the replay front end's tests.

#include <filesystem>
#include <functional>

namespace varnek::test {

/// Writes `frames` frames of `channels` channels at `rate` in `format` (libsndfile format flags); frame
/// i of channel k (both from 0) holds sample(k, i). Throws std::runtime_error when it cannot.
void writeSoundFile(const std::filesystem::path& file, int channels, int rate, int format, int frames,
                    const std::function<float(int, int)>& sample);

/// The same as a 32-bit float WAV file.
void writeWavFile(const std::filesystem::path& file, int channels, int rate, int frames,
                  const std::function<float(int, int)>& sample);

} // namespace varnek::test
