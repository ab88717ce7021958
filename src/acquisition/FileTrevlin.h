#pragma once
// A front end that replays a recorded multichannel sound file (WAV, FLAC or any other format the sound
// file library reads) as the eight input channels: file channel k feeds input k, inputs without a file
// channel read 0 V, a full-scale sample (1.0) is voltsFullScale volts, and the file loops at its end.
//
// File frames are replayed one for one as samples, whatever rate the file was recorded at; when that rate
// differs from the configured sample rate a warning says so (the replayed time scale changes). Blocks are
// paced like the simulator's: in real time on the clock, or one per status poll.

#include "acquisition/BlockPacer.h"
#include "acquisition/SimulatorSettings.h"
#include "acquisition/TrevlinDriver.h"
#include "model/Clock.h"
#include "model/Numbering.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace varnek {

class FileTrevlin final : public TrevlinDriver {
public:
    /// The clock must outlive the driver. The file is opened at every initialisation.
    FileTrevlin(std::filesystem::path file, double voltsFullScale, const Clock& clock,
                Pacing pacing = Pacing::RealTime);
    ~FileTrevlin() override;
    FileTrevlin(const FileTrevlin&) = delete;
    FileTrevlin& operator=(const FileTrevlin&) = delete;

    int32_t Init32_8ch() override;
    void SetFrange_VB(double analysisFreq, double ratio) override;
    void SetBSize_VB(int32_t blockSize) override;
    void SetChannel_VB(int32_t channel, double fullScaleVolts, double gain, int32_t blockSize) override;
    int32_t SetTrig_VB(int32_t blockSize) override;
    int32_t StartThist_VB(int32_t& startWord, std::span<uint8_t> byteBuffer) override;
    int32_t ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords> status) override;
    int32_t ThistData_VB(std::span<float> rawBlock) override;
    void ThistFree_VB() override;
    void CallDo32_VB(int32_t command) override;

    /// The initialisation failure, stall and repeat faults apply to a replay as well (implausible values
    /// do not: the recording is what it is).
    void setFaults(const FaultSettings& faults) { faults_ = faults; }

    /// Why the last initialisation or start failed (the file could not be opened ...); empty otherwise.
    const std::string& errorText() const { return error_; }
    /// Notes on a file that replays, but not quite as configured (sample rate, channel count, read errors).
    const std::vector<std::string>& warnings() const { return warnings_; }

    const std::filesystem::path& file() const { return path_; }
    int fileChannels() const;
    int64_t fileFrames() const;
    double fileSampleRate() const;

private:
    struct Sound;
    void readFrames(int64_t firstFrame, int32_t frames, std::vector<float>& interleaved);
    void addWarning(const std::string& text);

    std::filesystem::path path_;
    double voltsFullScale_;
    FaultSettings faults_;
    BlockPacer pacer_;
    std::unique_ptr<Sound> sound_;
    double sampleRate_ = 0.0;
    int32_t blockSize_ = 0;
    std::array<double, kChannelSlots> fullScale_{};
    std::vector<float> frames_;
    std::string error_;
    std::vector<std::string> warnings_;
};

} // namespace varnek
