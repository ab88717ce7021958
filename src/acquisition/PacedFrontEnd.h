#pragma once
// What the built-in front ends (the simulated machine and the file replay) share: the driver calls that
// only remember settings, the faults that make an initialisation or a start fail, and the block pacing
// from the start to the data calls. A front end adds where its samples come from.

#include "acquisition/AcquisitionNotice.h"
#include "acquisition/BlockPacer.h"
#include "acquisition/SimulatorSettings.h"
#include "acquisition/TrevlinDriver.h"
#include "model/Clock.h"
#include "model/Numbering.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace varnek {

class PacedFrontEnd : public TrevlinDriver {
public:
    int32_t Init32_8ch() override;
    void SetFrange_VB(double analysisFreq, double ratio) final;
    void SetBSize_VB(int32_t blockSize) final;
    void SetChannel_VB(int32_t channel, double fullScaleVolts, double gain, int32_t blockSize) final;
    int32_t SetTrig_VB(int32_t blockSize) final;
    int32_t StartThist_VB(int32_t& startWord, std::span<uint8_t> byteBuffer) final;
    int32_t ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords> status) final;
    int32_t ThistData_VB(std::span<float> rawBlock) final;
    void ThistFree_VB() final;
    void CallDo32_VB(int32_t command) final;

    /// The initialisation failure takes effect at the next initialisation, the stall and repeat faults at
    /// the next start.
    void setFaults(const FaultSettings& faults) { faults_ = faults; }
    const FaultSettings& faults() const { return faults_; }

    /// Where the front end's notices go (none by default).
    void setNoticeHandler(NoticeHandler handler) { notices_ = std::move(handler); }

    /// A run with a last block (a replay played once) has delivered it: no further block will come.
    bool ended() const { return pacer_.ended(); }

    /// Why the last initialisation or start failed; empty when it did not.
    const std::string& errorText() const { return error_; }
    /// errorText(), except for the injected initialisation failure: that one imitates an analyser
    /// that does not answer, whose library gives no reason.
    std::string failureReason() const override { return imitatesAnalyser_ ? std::string() : error_; }

    double sampleRate() const { return sampleRate_; }
    int32_t blockSize() const { return blockSize_; }
    double fullScaleVolts(int channel) const;

protected:
    /// `kind` names the front end in its messages ("simulated", "replay"). The clock must outlive it.
    PacedFrontEnd(std::string kind, const Clock& clock, Pacing pacing, FaultSettings faults = {});

    /// Init32_8ch once the pacer is stopped and no fault stands in the way: 0 or a failure with errorText.
    virtual int32_t initialise() = 0;
    /// A new sample rate was set.
    virtual void sampleRateSet() {}
    /// False (with errorText) when the front end has nothing to start with.
    virtual bool readyToStart() { return true; }
    /// Fills rawBlock with the samples of `slot` (1 = the first block of the run) as block `number`.
    virtual void render(int64_t slot, int32_t number, std::span<float> rawBlock) = 0;
    /// The slot of the run's last block, asked at every start; none: the run goes on until stopped.
    virtual std::optional<int64_t> lastSlot() const { return std::nullopt; }
    /// A started run has been freed after its blocks up to slot `fetchedSlot` were fetched.
    virtual void runFreed(int64_t /*fetchedSlot*/) {}

    void notify(const AcquisitionNotice& notice) const {
        if (notices_)
            notices_(notice);
    }

    void setError(std::string text) {
        error_ = std::move(text);
        imitatesAnalyser_ = false;
    }
    double fullScale(int channel) const { return fullScale_[static_cast<std::size_t>(channel)]; }
    void setSampleRate(double hz) { sampleRate_ = hz; }
    void setFullScale(int channel, double volts) { fullScale_[static_cast<std::size_t>(channel)] = volts; }
    void setBlockSize(int32_t blockSize) { blockSize_ = blockSize; }

private:
    std::string kind_;
    FaultSettings faults_;
    BlockPacer pacer_;
    double sampleRate_ = 0.0;
    int32_t blockSize_ = 0;
    std::array<double, kChannelSlots> fullScale_{};
    std::string error_;
    bool imitatesAnalyser_ = false;
    bool started_ = false; // StartThist_VB succeeded and ThistFree_VB has not come yet
    NoticeHandler notices_;
};

} // namespace varnek
