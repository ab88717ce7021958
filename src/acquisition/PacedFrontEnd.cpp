/*
 * Implements the driver calls on top of a block pacer. Settings are stored first; a start hands
 * the faults, the last slot and the block duration to the pacer, status calls poll it, and a data
 * call has the derived class render the slot it names. Setters ignore unusable values without an
 * error, so the previous setting stays in force.
 */
#include "acquisition/PacedFrontEnd.h"

#include <algorithm>

namespace varnek {

PacedFrontEnd::PacedFrontEnd(std::string kind, const Clock& clock, Pacing pacing, FaultSettings faults)
    : kind_(std::move(kind)), faults_(std::move(faults)), pacer_(clock, pacing) {}

double PacedFrontEnd::fullScaleVolts(int channel) const {
    return channel >= 1 && channel <= kChannels ? fullScale(channel) : 0.0;
}

int32_t PacedFrontEnd::Init32_8ch() {
    pacer_.stop();
    setError({});
    if (faults_.initFailure) {
        // Assigned directly and not through setError, which clears imitatesAnalyser_; that flag
        // keeps this text out of failureReason().
        error_ = "The " + kind_ + " front end was set to fail its initialisation ([faults] init_failure).";
        imitatesAnalyser_ = true;
        return 1;
    }
    return initialise();
}

void PacedFrontEnd::SetFrange_VB(double analysisFreq, double ratio) {
    // The negated comparison also turns away NaN.
    if (!(analysisFreq * ratio > 0.0))
        return;
    sampleRate_ = analysisFreq * ratio;
    sampleRateSet();
}

void PacedFrontEnd::SetBSize_VB(int32_t blockSize) {
    if (blockSize > 0)
        blockSize_ = blockSize;
}

void PacedFrontEnd::SetChannel_VB(int32_t channel, double fullScaleVolts, double, int32_t) {
    if (channel >= 1 && channel <= kChannels)
        setFullScale(channel, fullScaleVolts);
}

int32_t PacedFrontEnd::SetTrig_VB(int32_t) {
    return 0;
}

int32_t PacedFrontEnd::StartThist_VB(int32_t&, std::span<uint8_t>) {
    if (!readyToStart())
        return 1;
    if (!(sampleRate_ > 0.0) || blockSize_ <= 0) {
        setError("The " + kind_ + " front end cannot start without a sample rate and a block size.");
        return 1;
    }
    pacer_.setFaults({faults_.stallAfterBlocks, faults_.repeatBlockEvery});
    pacer_.setLastSlot(lastSlot());
    // Block duration in milliseconds: 1024 samples at 5120 Hz take 200.
    pacer_.start(1000.0 * blockSize_ / sampleRate_);
    started_ = true;
    return 0;
}

int32_t PacedFrontEnd::ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords>) {
    if (command == -1) {
        pacer_.stop();
        return pacer_.newestNumber();
    }
    return pacer_.poll();
}

int32_t PacedFrontEnd::ThistData_VB(std::span<float> rawBlock) {
    pacer_.refresh();
    pacer_.fetched();
    const int32_t number = pacer_.newestNumber();
    const int64_t slot = pacer_.newestDataSlot();
    // With no block to render yet, the caller gets zeros and the number as it stands.
    if (number <= 0 || slot <= 0) {
        std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
        return number;
    }
    render(slot, number, rawBlock);
    return number;
}

void PacedFrontEnd::ThistFree_VB() {
    pacer_.stop();
    if (started_) {
        // Cleared before the hook, so a repeated free does not report the same run again.
        started_ = false;
        runFreed(pacer_.fetchedSlot());
    }
}

void PacedFrontEnd::CallDo32_VB(int32_t) {}

} // namespace varnek
