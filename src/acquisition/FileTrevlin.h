#pragma once
// A front end that replays a recorded multichannel sound file (WAV, FLAC or any other format the sound
// file library reads) as the eight input channels: file channel k feeds input k, inputs without a file
// channel read 0 V, a full-scale sample (1.0) is voltsFullScale volts, and samples beyond an input's full
// scale are clipped (the first block that clips on an input says so, with its peak).
//
// The file is replayed in whole blocks: block k of a pass holds file frames (k - 1) x BlockSize on, and
// the frames after the last whole block are left out, so that every pass of a looping replay starts at
// a block boundary and no block spans the file's end and start (which would join two unrelated moments
// of the machine). A file shorter than one block fills one block followed by silence. Played once (loop
// off), the replay delivers its whole blocks and then no more.
//
// A file recorded at another rate than the project's sample rate is converted to it with the station's
// resampler when it is opened (convertTo), and a warning says so; a file too short to give one block at
// the project's rate is refused. Without convertTo its frames are replayed one for one, and a warning
// says that the time scale changes. Warnings go to the notice handler as they arise. Blocks are paced
// like the simulator's: in real time on the clock, or as fast as they are fetched. The initialisation
// failure, stall and repeat faults apply to a replay as well (implausible values do not: the recording
// is what it is).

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
                Pacing pacing = Pacing::RealTime, bool loop = true);
    ~FileTrevlin() override;
    FileTrevlin(const FileTrevlin&) = delete;
    FileTrevlin& operator=(const FileTrevlin&) = delete;

    /// Closes the file and forgets the warnings before opening it again.
    int32_t Init32_8ch() override;

    /// From the next initialisation on, a file at another rate than the configuration's sample rate is
    /// converted to it (the configuration is asked at every initialisation).
    void convertTo(std::function<ConfigSet()> config) { projectConfig_ = std::move(config); }

    /// Notes since the last initialisation on a file that replays, but not quite as configured (sample
    /// rate, channel count, a file shorter than a block, clipping, read errors); one per subject.
    std::vector<std::string> warnings() const;

    const std::filesystem::path& file() const { return path_; }
    int fileChannels() const;
    int64_t fileFrames() const;
    double fileSampleRate() const;
    bool loops() const { return loop_; }
    /// Blocks in one pass of the file at the block size set: its whole blocks, at least 1.
    int64_t blocksPerPass() const;
    /// A run freed before the end of its pass leaves the replay there: the next start goes on with the
    /// next block (a restart after implausible values must not replay block 1 for ever). Rewinding
    /// makes the next start begin at the file's start; so does a pass played to its end.
    void rewind() { resumeBlocks_ = 0; }
    /// Blocks of the pass played before the present run.
    int64_t resumeBlocks() const { return resumeBlocks_; }

private:
    struct Sound;
    /// Opens the file.
    int32_t initialise() override;
    void sampleRateSet() override;
    bool readyToStart() override;
    void render(int64_t slot, int32_t number, std::span<float> rawBlock) override;
    std::optional<int64_t> lastSlot() const override;
    void runFreed(int64_t fetchedSlot) override;
    /// Reads `frames` frames from firstFrame on into `interleaved`, padded with silence to `size` frames.
    void readFrames(int64_t firstFrame, int64_t frames, int32_t size, std::vector<float>& interleaved);
    /// Input c's samples of the block; notes the first time the input clips.
    void copyInput(int c, std::span<float> input);
    void addWarning(const std::string& text) { addWarning(text, text); }
    void addWarning(const std::string& subject, const std::string& text);
    std::string shownPath() const;
    bool convertToProjectRate(Sound& sound, const std::string& shown);

    std::filesystem::path path_;
    double voltsFullScale_;
    bool loop_;
    int64_t resumeBlocks_ = 0;
    std::unique_ptr<Sound> sound_;
    std::vector<float> frames_;
    std::vector<AcquisitionNotice> warnings_;
    std::function<ConfigSet()> projectConfig_;
    std::shared_ptr<ConvertedSound> converted_; // kept across initialisations at the same rate
};

} // namespace varnek
