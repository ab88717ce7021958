/*
 * Passes device frames through mapping, rate conversion and cutting. add() scales the used inputs
 * into mapped_, the resampler adds its output to pending_, and cutBlocks() moves whole blocks to
 * queue_, from which take() hands them out in order. mapped_ and pending_ are interleaved over the
 * used inputs only, while a finished block has a row for each of the 8 channels. Both sides must
 * therefore use the same width, which is at least 1 even when no input is used.
 */
#include "acquisition/CaptureBlocks.h"

#include <algorithm>

namespace varnek {

namespace {

std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

// An input mapped beyond the device is left out as well: channel 5 of a 4-channel device counts as
// none.
std::vector<int> usedInputs(const CaptureMap& map) {
    std::vector<int> used;
    for (int c = 1; c <= kChannels; ++c)
        if (map.inputs[ix(c)] >= 1 && map.inputs[ix(c)] <= map.deviceChannels)
            used.push_back(c);
    return used;
}

} // namespace

// The resampler's channel count comes from used_, so used_ must stay declared before resampler_ in
// the class.
CaptureBlocks::CaptureBlocks(const CaptureMap& map, double deviceRate, double projectRate, int32_t blockSize,
                             int32_t firstNumber)
    : map_(map), projectRate_(projectRate), blockSize_(std::max(blockSize, 1)), used_(usedInputs(map)),
      resampler_(deviceRate, projectRate, std::max<int>(static_cast<int>(used_.size()), 1)),
      nextNumber_(firstNumber) {}

void CaptureBlocks::add(std::span<const float> deviceFrames) {
    const auto deviceChannels = ix(std::max(map_.deviceChannels, 1));
    // Whole frames only; samples of an incomplete last frame are ignored.
    const std::size_t frames = deviceFrames.size() / deviceChannels;
    // With no used input, one column of zeros still runs through the converter, so blocks of 0 V
    // keep coming at the usual pace.
    const std::size_t width = std::max<std::size_t>(used_.size(), 1);
    mapped_.assign(frames * width, 0.0f);
    for (std::size_t k = 0; k < used_.size(); ++k) {
        const int input = used_[k];
        const std::size_t channel = ix(map_.inputs[ix(input)] - 1);
        const auto volts = static_cast<float>(map_.voltsFullScale[ix(input)]);
        for (std::size_t i = 0; i < frames; ++i)
            mapped_[i * width + k] = deviceFrames[i * deviceChannels + channel] * volts;
    }
    resampler_.process(mapped_, pending_);
    cutBlocks();
}

void CaptureBlocks::cutBlocks() {
    const std::size_t width = std::max<std::size_t>(used_.size(), 1);
    const auto size = ix(blockSize_);
    // With a block size of 1024, 2500 pending frames give two blocks and leave 452 frames for the
    // next call.
    while ((pending_.size() - pendingStart_) / width >= size) {
        std::vector<float> samples;
        if (!spare_.empty()) {
            samples = std::move(spare_.back());
            spare_.pop_back();
        }
        // A reused buffer still holds old samples; the zeros make unused inputs read 0 V.
        samples.assign(size * ix(kChannels), 0.0f);
        const float* from = pending_.data() + pendingStart_;
        for (std::size_t k = 0; k < used_.size(); ++k) {
            const int input = used_[k];
            const float limit = static_cast<float>(map_.clipVolts[ix(input)]);
            float* row = samples.data() + ix(input - 1) * size;
            for (std::size_t i = 0; i < size; ++i) {
                const float v = from[i * width + k];
                row[i] = limit > 0.0f ? std::clamp(v, -limit, limit) : v;
            }
        }
        pendingStart_ += size * width;
        queue_.push_back({nextNumber_++, std::move(samples)});
    }
    // Keep the unfinished block at the front of the buffer so it does not grow.
    if (pendingStart_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
        pendingStart_ = 0;
    }
}

// Whole blocks already queued stay. The number is skipped even when no sample was pending: if 7
// was next, 8 follows.
int64_t CaptureBlocks::breakStream() {
    const std::size_t width = std::max<std::size_t>(used_.size(), 1);
    const auto dropped = static_cast<int64_t>((pending_.size() - pendingStart_) / width);
    pending_.clear();
    pendingStart_ = 0;
    resampler_.reset();
    ++nextNumber_; // the block that held the gap is never delivered
    return dropped;
}

// Unfinished samples are interleaved for the old set of inputs, so they cannot be continued and
// are cleared. No number is skipped here; only breakStream() does that.
void CaptureBlocks::reconfigure(const CaptureMap& map, double deviceRate) {
    map_ = map;
    used_ = usedInputs(map);
    resampler_ = Resampler(deviceRate, projectRate_, std::max<int>(static_cast<int>(used_.size()), 1));
    pending_.clear();
    pendingStart_ = 0;
}

int32_t CaptureBlocks::oldestNumber() const {
    return queue_.empty() ? 0 : queue_.front().number;
}

int32_t CaptureBlocks::take(std::span<float> rawBlock) {
    if (queue_.empty())
        return 0;
    Block& block = queue_.front();
    const std::size_t count = std::min(rawBlock.size(), block.samples.size());
    std::copy_n(block.samples.begin(), count, rawBlock.begin());
    std::fill(rawBlock.begin() + static_cast<std::ptrdiff_t>(count), rawBlock.end(), 0.0f);
    // Read before pop_front(), which ends the life of the block that the reference points to.
    const int32_t number = block.number;
    spare_.push_back(std::move(block.samples));
    queue_.pop_front();
    return number;
}

double CaptureBlocks::samplesBehindOldest() const {
    if (queue_.empty())
        return 0.0;
    const std::size_t width = std::max<std::size_t>(used_.size(), 1);
    // Three queued blocks of 1024 and 100 pending frames give 2048 + 100, plus the converter's
    // delay.
    return static_cast<double>((queue_.size() - 1) * ix(blockSize_)) +
           static_cast<double>((pending_.size() - pendingStart_) / width) + resampler_.delayFrames();
}

} // namespace varnek
