#pragma once
// Turns the frames of a capture device into the station's blocks: each input takes its device channel
// (or reads 0 V), scaled from unit samples to volts and clipped at the input's full scale, converted to
// the project's sample rate and cut into blocks of BlockSize samples, numbered from 1 and kept in order
// until they are taken. A gap in the device's stream (an overrun, a lost device) drops the block being
// filled, so no block ever holds a gap; its number is skipped.

#include "acquisition/Resampler.h"
#include "model/Numbering.h"

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace varnek {

struct CaptureMap {
    int deviceChannels = 0;
    /// Device channel (1-based) of each input 1..8 (element 0 unused), 0 = none.
    std::array<int, kChannelSlots> inputs{};
    std::array<double, kChannelSlots> voltsFullScale{};
    /// Clipping limit of each input in volts (its FullScaleVolts); 0 = none.
    std::array<double, kChannelSlots> clipVolts{};
};

class CaptureBlocks {
public:
    CaptureBlocks(const CaptureMap& map, double deviceRate, double projectRate, int32_t blockSize,
                  int32_t firstNumber = 1);

    /// Takes interleaved unit samples, map.deviceChannels per frame.
    void add(std::span<const float> deviceFrames);
    /// The device's stream broke: the samples of the block being filled are dropped and the converter
    /// starts afresh. Returns the number of samples (per input, at the project's rate) dropped.
    int64_t breakStream();

    /// The device came back, perhaps with other settings: the converter starts afresh, the whole blocks
    /// and the numbering stay.
    void reconfigure(const CaptureMap& map, double deviceRate);

    std::size_t queued() const { return queue_.size(); }
    /// Number of the oldest whole block (0 when none waits).
    int32_t oldestNumber() const;
    /// The number the next block will carry.
    int32_t nextNumber() const { return nextNumber_; }
    /// Copies the oldest whole block into rawBlock (BlockSize x 8 volts, channel-major) and lets it go.
    /// Returns its number, 0 when none waits (rawBlock is then left as it is).
    int32_t take(std::span<float> rawBlock);
    /// Project-rate samples behind the end of the oldest whole block: later blocks, the block being
    /// filled and what the converter holds back.
    double samplesBehindOldest() const;

    bool resampled() const { return !resampler_.passesThrough(); }

private:
    void cutBlocks();

    CaptureMap map_;
    double projectRate_;
    int32_t blockSize_;
    std::vector<int> used_; // the inputs that have a device channel
    std::vector<float> mapped_;
    Resampler resampler_;
    std::vector<float> pending_; // interleaved per used input, at the project's rate
    std::size_t pendingStart_ = 0;
    struct Block {
        int32_t number = 0;
        std::vector<float> samples; // channel-major, 8 x BlockSize
    };
    std::deque<Block> queue_;               // whole blocks, oldest first
    std::vector<std::vector<float>> spare_; // sample buffers of blocks already taken, for reuse
    int32_t nextNumber_;
};

} // namespace varnek
