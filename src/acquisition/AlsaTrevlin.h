#pragma once
// The live front end: a capture device of the sound system (ALSA) answering the ten driver operations.
// At each initialisation it opens the device for the configuration in force (the project's sample rate
// 2.56 x AnalysisFreq, or the device's nearest rate above it, resampled), and from the start on it reads
// whatever the device holds at every status poll and hands out every whole block in order. A status poll
// answers a new number only when a whole block waits, so the engine's pace follows the device's.
//
// An overrun is recovered, counted and said in the status; the block it broke is dropped (its number is
// skipped). A device lost during a run is said in the status and opened again every few seconds; the run
// goes on when it is back.

#include "acquisition/AlsaPcm.h"
#include "acquisition/CaptureBlocks.h"
#include "acquisition/FrontEndSettings.h"
#include "acquisition/SimulatedTrevlin.h"
#include "acquisition/TrevlinDriver.h"
#include "model/Clock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

/// What the station asks of the device for a project sampling at projectRate in blocks of blockSize
/// (0: no block yet, as for a short test): the settings' device, rate, channels and format.
CaptureRequest captureRequest(const CaptureSettings& settings, double projectRate, int32_t blockSize);

class AlsaTrevlin final : public TrevlinDriver {
public:
    /// Blocks read ahead of the engine; beyond them the device's own buffer holds the samples.
    static constexpr std::size_t kQueuedBlocks = 4;
    static constexpr int64_t kRetryMs = 3000;

    /// The clock must outlive the driver.
    AlsaTrevlin(CaptureSettings settings, ConfigProvider config, const Clock& clock);
    ~AlsaTrevlin() override;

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

    std::string failureReason() const override { return failure_; }
    std::vector<std::string> takeNotices() override;
    double lastBlockAgeMs() const override { return ageMs_; }

    const CaptureSettings& settings() const { return settings_; }
    /// The open device; null before the initialisation and while it is lost.
    AlsaPcm* pcm() { return pcm_.get(); }
    std::optional<CaptureStream> stream() const;
    int64_t overruns() const { return overruns_; }
    int64_t samplesLost() const { return samplesLost_; }

private:
    CaptureRequest request() const;
    CaptureMap captureMap() const;
    void startBlocks(int32_t firstNumber);
    void pump();
    void readDevice();
    void deviceLost(const std::string& reason);
    void retryDevice();
    void note(std::string text);

    CaptureSettings settings_;
    ConfigProvider config_;
    const Clock& clock_;
    std::unique_ptr<AlsaPcm> pcm_;
    std::unique_ptr<CaptureBlocks> blocks_;
    std::string failure_;
    std::vector<std::string> notices_;
    std::string resampleNote_; // the last one said, so that a restart does not say it again

    double sampleRate_ = 0.0;
    int32_t blockSize_ = 0;
    std::array<double, kChannelSlots> fullScale_{};
    bool running_ = false;
    int polls_ = 0;
    int32_t delivered_ = 0; // number of the block last handed out
    std::vector<float> frames_;
    double ageMs_ = 0.0;
    int64_t overruns_ = 0;
    int64_t samplesLost_ = 0;
    int64_t retryAtMs_ = 0;
};

} // namespace varnek
