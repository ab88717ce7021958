#pragma once
// The front end's ten driver operations. The engine is the only caller; buffers belong to the engine.
// Implementations: SimulatedTrevlin (the built-in machine model) and FileTrevlin (sound-file replay),
// both paced front ends (PacedFrontEnd), and AlsaTrevlin (a live capture device).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnek {

class TrevlinDriver {
public:
    static constexpr int kStatusWords = 24;

    virtual ~TrevlinDriver() = default;

    /// 0 = ready for 8 channels; anything else = failure, the start is abandoned.
    virtual int32_t Init32_8ch() = 0;
    /// Sample rate = ratio (2.56) x analysis frequency.
    virtual void SetFrange_VB(double analysisFreq, double ratio) = 0;
    virtual void SetBSize_VB(int32_t blockSize) = 0;
    /// Channel 1..8 with its full-scale volts; values beyond it are clipped.
    virtual void SetChannel_VB(int32_t channel, double fullScaleVolts, double gain, int32_t blockSize) = 0;
    virtual int32_t SetTrig_VB(int32_t blockSize) = 0;
    /// Starts the continuous time-history acquisition.
    virtual int32_t StartThist_VB(int32_t& startWord, std::span<uint8_t> byteBuffer) = 0;
    /// command 0 = run, -1 = stop. Returns the number of the newest complete block: negative while
    /// arming, else it changes when a new block is complete.
    virtual int32_t ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords> status) = 0;
    /// Copies the newest block into rawBlock (BlockSize x 8 volts, channel-major); returns its number.
    virtual int32_t ThistData_VB(std::span<float> rawBlock) = 0;
    /// Ends the acquisition run.
    virtual void ThistFree_VB() = 0;
    virtual void CallDo32_VB(int32_t command) = 0;

    /// Why the last Init32_8ch or StartThist_VB failed, in words for the operator, when the front end can
    /// tell (a replay file that cannot be read); empty otherwise. The analyser's library never tells.
    virtual std::string failureReason() const { return {}; }
    /// Notes for the status bar since the last call (each said once: a resampled rate, an overrun).
    virtual std::vector<std::string> takeNotices() { return {}; }
    /// How long before the data call the last sample of the block it fetched was taken (device
    /// buffering, resampler delay), in milliseconds; the block's time stamp is moved back by it.
    virtual double lastBlockAgeMs() const { return 0.0; }
};

} // namespace varnek
