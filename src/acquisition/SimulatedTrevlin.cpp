#include "acquisition/SimulatedTrevlin.h"

#include <algorithm>

namespace varnek {

namespace {

PacerFaults pacerFaults(const FaultSettings& f) {
    return {f.stallAfterBlocks, f.repeatBlockEvery};
}

} // namespace

SimulatedTrevlin::SimulatedTrevlin(ConfigProvider config, const Clock& clock, SimulatorSettings settings,
                                   Pacing pacing)
    : configProvider_(std::move(config)), faults_(settings.faults), model_(std::move(settings)),
      pacer_(clock, pacing) {}

void SimulatedTrevlin::setFaults(const FaultSettings& faults) {
    faults_ = faults;
}

double SimulatedTrevlin::fullScaleVolts(int channel) const {
    return channel >= 1 && channel <= kChannels ? fullScale_[channel] : 0.0;
}

int32_t SimulatedTrevlin::Init32_8ch() {
    pacer_.stop();
    error_.clear();
    if (faults_.initFailure) {
        error_ = "The simulated front end was set to fail its initialisation ([faults] init_failure).";
        return 1;
    }
    config_ = configProvider_ ? configProvider_() : ConfigSet{};
    sampleRate_ = config_.acq.AnalysisFreq * 2.56;
    blockSize_ = config_.acq.BlockSize;
    for (int c = 1; c <= kChannels; ++c)
        fullScale_[c] = config_.chan.FullScaleVolts[c];
    return 0;
}

void SimulatedTrevlin::SetFrange_VB(double analysisFreq, double ratio) {
    if (analysisFreq * ratio > 0.0)
        sampleRate_ = analysisFreq * ratio;
}

void SimulatedTrevlin::SetBSize_VB(int32_t blockSize) {
    if (blockSize > 0)
        blockSize_ = blockSize;
}

void SimulatedTrevlin::SetChannel_VB(int32_t channel, double fullScaleVolts, double, int32_t) {
    if (channel >= 1 && channel <= kChannels)
        fullScale_[channel] = fullScaleVolts;
}

int32_t SimulatedTrevlin::SetTrig_VB(int32_t) {
    return 0;
}

int32_t SimulatedTrevlin::StartThist_VB(int32_t&, std::span<uint8_t>) {
    if (!(sampleRate_ > 0.0) || blockSize_ <= 0) {
        error_ = "The simulated front end cannot start without a sample rate and a block size.";
        return 1;
    }
    pacer_.setFaults(pacerFaults(faults_));
    pacer_.start(1000.0 * blockSize_ / sampleRate_);
    return 0;
}

int32_t SimulatedTrevlin::ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords>) {
    if (command == -1) {
        pacer_.stop();
        return pacer_.newestNumber();
    }
    return pacer_.poll();
}

int32_t SimulatedTrevlin::ThistData_VB(std::span<float> rawBlock) {
    pacer_.refresh();
    const int32_t number = pacer_.newestNumber();
    const int64_t slot = pacer_.newestDataSlot();
    if (number <= 0 || slot <= 0) {
        std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
        return number;
    }
    renderSlot(slot, number, rawBlock);
    return number;
}

void SimulatedTrevlin::ThistFree_VB() {
    pacer_.stop();
}

void SimulatedTrevlin::CallDo32_VB(int32_t) {}

bool SimulatedTrevlin::implausibleOn(int c, int32_t number) const {
    if (!faults_.implausible || number <= faults_.implausibleAfterBlocks)
        return false;
    if (faults_.implausibleChannels.empty())
        return MachineModel::isVibration(config_.chan.type(c));
    return std::find(faults_.implausibleChannels.begin(), faults_.implausibleChannels.end(), c) !=
           faults_.implausibleChannels.end();
}

void SimulatedTrevlin::renderSlot(int64_t slot, int32_t number, std::span<float> rawBlock) const {
    std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
    if (blockSize_ <= 0 || slot <= 0)
        return;
    const auto size = static_cast<std::size_t>(blockSize_);
    const int64_t first = (slot - 1) * blockSize_;
    for (int c = 1; c <= kChannels; ++c) {
        const std::size_t offset = (c - 1) * size;
        if (offset >= rawBlock.size())
            break;
        const std::span<float> out = rawBlock.subspan(offset, std::min(size, rawBlock.size() - offset));
        model_.channelBlock(config_.chan, c, first, sampleRate_, static_cast<uint64_t>(slot), out);
        if (implausibleOn(c, number)) {
            // A broken input: far beyond what the input stage could pass, so not clipped.
            model_.addImplausible(config_.chan, c, first, sampleRate_, out);
            continue;
        }
        const auto limit = static_cast<float>(fullScale_[c]);
        if (limit > 0.0f)
            for (float& v : out)
                v = std::clamp(v, -limit, limit);
    }
}

} // namespace varnek
