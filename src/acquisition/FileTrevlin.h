#pragma once
// A front end that replays a recorded multichannel sound file (WAV, FLAC or any other format the sound
// file library reads) as the eight input channels: file channel k feeds input k, inputs without a file
// channel read 0 V, a full-scale sample (1.0) is voltsFullScale volts, and the file loops at its end.
//
// A file recorded at another rate than the project's sample rate is converted to it with the station's
// resampler when it is opened (convertTo), and a notice says so once; a file too short to give one block
// at the project's rate is refused. Without convertTo its frames are replayed one for one, and a warning
// says that the time scale changes. Blocks are
// paced like the simulator's: in real time on the clock, or one per status poll. The initialisation
// failure, stall and repeat faults apply to a replay as well (implausible values do not: the recording is
// what it is).

#include "acquisition/PacedFrontEnd.h"
#include "model/Clock.h"
#include "model/ConfigSet.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnek {

class ConvertedSound;

class FileTrevlin final : public PacedFrontEnd {
public:
    /// The clock must outlive the driver. The file is opened at every initialisation.
    FileTrevlin(std::filesystem::path file, double voltsFullScale, const Clock& clock,
                Pacing pacing = Pacing::RealTime);
    ~FileTrevlin() override;
    FileTrevlin(const FileTrevlin&) = delete;
    FileTrevlin& operator=(const FileTrevlin&) = delete;

    /// Closes the file and forgets the warnings before opening it again.
    int32_t Init32_8ch() override;
    std::vector<std::string> takeNotices() override;

    /// From the next initialisation on, a file at another rate than the configuration's sample rate is
    /// converted to it (the configuration is asked at every initialisation).
    void convertTo(std::function<ConfigSet()> config) { projectConfig_ = std::move(config); }

    /// Notes on a file that replays, but not quite as configured (sample rate, channel count, read errors).
    const std::vector<std::string>& warnings() const { return warnings_; }

    const std::filesystem::path& file() const { return path_; }
    int fileChannels() const;
    int64_t fileFrames() const;
    double fileSampleRate() const;

private:
    struct Sound;
    /// Opens the file.
    int32_t initialise() override;
    void sampleRateSet() override;
    bool readyToStart() override;
    void render(int64_t slot, int32_t number, std::span<float> rawBlock) override;
    void readFrames(int64_t firstFrame, int32_t frames, std::vector<float>& interleaved);
    void addWarning(const std::string& text);
    bool convertToProjectRate(Sound& sound, const std::string& shown);

    std::filesystem::path path_;
    double voltsFullScale_;
    std::unique_ptr<Sound> sound_;
    std::vector<float> frames_;
    std::vector<std::string> warnings_;
    std::function<ConfigSet()> projectConfig_;
    std::shared_ptr<ConvertedSound> converted_; // kept across initialisations at the same rate
    std::vector<std::string> notices_;
    std::string conversionNote_; // the last one said
};

} // namespace varnek
