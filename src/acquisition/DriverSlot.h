#pragma once
// The driver the engine calls, exchangeable between runs: the station changes its front end (settings.ini
// [frontend]) at the next acquisition start without a new engine, so the live tables and the last stored
// values carry over.

#include "acquisition/TrevlinDriver.h"

namespace varnek {

class DriverSlot final : public TrevlinDriver {
public:
    explicit DriverSlot(TrevlinDriver& driver) : d_(&driver) {}
    /// Only while the engine is idle.
    void use(TrevlinDriver& driver) { d_ = &driver; }
    TrevlinDriver& current() const { return *d_; }

    int32_t Init32_8ch() override { return d_->Init32_8ch(); }
    void SetFrange_VB(double analysisFreq, double ratio) override { d_->SetFrange_VB(analysisFreq, ratio); }
    void SetBSize_VB(int32_t blockSize) override { d_->SetBSize_VB(blockSize); }
    void SetChannel_VB(int32_t channel, double fullScaleVolts, double gain, int32_t blockSize) override {
        d_->SetChannel_VB(channel, fullScaleVolts, gain, blockSize);
    }
    int32_t SetTrig_VB(int32_t blockSize) override { return d_->SetTrig_VB(blockSize); }
    int32_t StartThist_VB(int32_t& startWord, std::span<uint8_t> byteBuffer) override {
        return d_->StartThist_VB(startWord, byteBuffer);
    }
    int32_t ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords> status) override {
        return d_->ThistStatus_VB(command, status);
    }
    int32_t ThistData_VB(std::span<float> rawBlock) override { return d_->ThistData_VB(rawBlock); }
    void ThistFree_VB() override { d_->ThistFree_VB(); }
    void CallDo32_VB(int32_t command) override { d_->CallDo32_VB(command); }
    std::string failureReason() const override { return d_->failureReason(); }
    std::vector<std::string> takeNotices() override { return d_->takeNotices(); }
    double lastBlockAgeMs() const override { return d_->lastBlockAgeMs(); }

private:
    TrevlinDriver* d_;
};

} // namespace varnek
