/*
 * Renders blocks of simulated volts from a configuration copied in initialise(). renderSlot works
 * from that copy, so a change to the station's settings has no effect here until the next
 * initialise(). For each channel it asks the machine model for samples, then either adds the
 * implausible fault or clips at full scale. The slot sets the position in time, while the block
 * number only decides whether the fault is on.
 */
#include "acquisition/SimulatedTrevlin.h"

#include "model/SampleRatio.h"

#include <algorithm>

namespace varnek {

SimulatedTrevlin::SimulatedTrevlin(ConfigProvider config, const Clock& clock, SimulatorSettings settings,
                                   Pacing pacing)
    : PacedFrontEnd("simulated", clock, pacing, settings.faults), configProvider_(std::move(config)),
      model_(std::move(settings)) {}

int32_t SimulatedTrevlin::initialise() {
    config_ = configProvider_ ? configProvider_() : ConfigSet{};
    setSampleRate(config_.acq.AnalysisFreq * kSampleRatio);
    setBlockSize(config_.acq.BlockSize);
    for (int c = 1; c <= kChannels; ++c)
        setFullScale(c, config_.chan.FullScaleVolts[c]);
    return 0;
}

bool SimulatedTrevlin::implausibleOn(int c, int32_t number) const {
    const FaultSettings& f = faults();
    // With implausibleAfterBlocks = 5, blocks 1 to 5 stay normal and block 6 is the first that can
    // carry the fault.
    if (!f.implausible || number <= f.implausibleAfterBlocks)
        return false;
    if (f.implausibleChannels.empty())
        return MachineModel::isVibration(config_.chan.type(c));
    return std::find(f.implausibleChannels.begin(), f.implausibleChannels.end(), c) !=
           f.implausibleChannels.end();
}

void SimulatedTrevlin::renderSlot(int64_t slot, int32_t number, std::span<float> rawBlock) const {
    // Cleared first, so the early return below and any part of the buffer beyond the last channel
    // leave zeros, not old samples.
    std::fill(rawBlock.begin(), rawBlock.end(), 0.0f);
    const int32_t blockSize = this->blockSize();
    if (blockSize <= 0 || slot <= 0)
        return;
    const auto size = static_cast<std::size_t>(blockSize);
    // Slot 1 starts at sample 0; with 1024 samples per block slot 3 starts at 2048, so consecutive
    // slots join without a gap.
    const int64_t first = (slot - 1) * blockSize;
    for (int c = 1; c <= kChannels; ++c) {
        const std::size_t offset = (c - 1) * size;
        if (offset >= rawBlock.size())
            break;
        const std::span<float> out = rawBlock.subspan(offset, std::min(size, rawBlock.size() - offset));
        model_.channelBlock(config_.chan, c, first, sampleRate(), static_cast<uint64_t>(slot), out);
        if (implausibleOn(c, number)) {
            // A broken input: far beyond what the input stage could pass, so not clipped.
            model_.addImplausible(config_.chan, c, first, sampleRate(), out);
            continue;
        }
        // A full scale of 0 or less means no clipping; clamping to it would flatten the channel or
        // give clamp reversed limits.
        const auto limit = static_cast<float>(fullScale(c));
        if (limit > 0.0f)
            for (float& v : out)
                v = std::clamp(v, -limit, limit);
    }
}

} // namespace varnek
