#pragma once
// The live measurement tables of the current block. Owned by the acquisition engine and laid out by
// BlockProcessor::layOut (block size, line count, deltaF, table sizes), created at the first
// start and kept until exit, so values and peaks carry over between runs.

#include "model/GaugeSet.h"
#include "model/Numbering.h"

#include <array>
#include <vector>

namespace varnek {

struct LiveResults {
    std::array<GaugeSet, kMaxTachs> gauges{}; // one per tach reference (set 1 only without tachs)
    int blockSize = 0;
    int lineCount = 0;                              // BlockSize / 2.56
    float deltaF = 0.0f;                            // Hz per spectral line
    std::vector<float> TimeBlock;                   // 8 x BlockSize, channel-major, EU after DC removal
    std::vector<float> DisplayTimeBlock;            // copy taken on a display-snapshot request
    std::vector<float> LiveSpectrum;                // 8 x lineCount, line i at index i - 1
    std::array<float, kChannelSlots> dcReference{}; // volts, 0 until captured
    std::array<float, kChannelSlots> spectralScale{};
    float enbw = 1.0f;

    bool dcCaptureRequest = false;
    bool displaySnapshotRequest = false;
    bool liveSpectrumWanted = false; // a live plot asks for spectra
    bool restartRequested = false;

    float* timeRow(int channel) {
        return TimeBlock.data() + static_cast<std::size_t>(channel - 1) * blockSize;
    }
    const float* timeRow(int channel) const {
        return TimeBlock.data() + static_cast<std::size_t>(channel - 1) * blockSize;
    }
};

} // namespace varnek
