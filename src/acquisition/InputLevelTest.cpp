/*
 * Measures input levels in small steps driven by the caller. start() opens the device and notes
 * the time, then each step() adds the frames it reads to running sums and peaks until enough are
 * counted, time runs out or the device is lost. levels() and report() work from those sums, so
 * they can be called at any point, even before the end.
 */
#include "acquisition/InputLevelTest.h"

#include "acquisition/AlsaTrevlin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varnek {

namespace {

std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

std::string volts(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g V", v);
    return text;
}

} // namespace

InputLevelTest::InputLevelTest(CaptureSettings settings, double projectRate, const Clock& clock)
    : settings_(std::move(settings)), projectRate_(projectRate), clock_(clock) {}

InputLevelTest::~InputLevelTest() = default;

std::optional<CaptureStream> InputLevelTest::stream() const {
    if (!pcm_)
        return std::nullopt;
    return pcm_->stream();
}

std::optional<std::string> InputLevelTest::start() {
    const CaptureRequest r = captureRequest(settings_, projectRate_, 0);
    try {
        pcm_ = std::make_unique<AlsaPcm>(r);
    } catch (const CaptureError& e) {
        // A failed open also ends the test, so a later step() returns at once.
        done_ = true;
        return std::string(e.what());
    }
    // Kept apart from pcm_ because levels() still needs the channel count after step() has
    // released the device.
    deviceChannels_ = pcm_->stream().channels;
    startMs_ = clock_.monotonicMs();
    return std::nullopt;
}

bool InputLevelTest::step() {
    if (done_ || !pcm_)
        return true;
    const CaptureStream& s = pcm_->stream();
    const auto wanted = static_cast<int64_t>(std::ceil(kSeconds * s.rate));
    frames_.clear();
    // Asks only for the frames still missing: at 48000 Hz with 12000 counted, that is 36000.
    const CaptureRead read = pcm_->read(frames_, static_cast<std::size_t>(wanted - counted_));
    if (read.outcome == ReadOutcome::Lost) {
        problem_ = "ALSA device '" + settings_.device + "' was lost (" + read.reason + ")";
        done_ = true;
        return true;
    }
    const auto channels = ix(s.channels);
    const std::size_t n = frames_.size() / channels;
    for (int input = 1; input <= kChannels; ++input) {
        const int channel = settings_.inputs[ix(input)];
        // Skipped inputs keep zero sums, and levels() reports them as not connected by the same
        // range test.
        if (channel < 1 || channel > s.channels)
            continue;
        const double vfs = settings_.voltsFullScale[ix(input)];
        for (std::size_t i = 0; i < n; ++i) {
            // Samples are interleaved by frame and device channels count from 1: with 4 channels,
            // channel 3 of frame 10 is element 42.
            const double v = frames_[i * channels + ix(channel - 1)] * vfs;
            sumSquares_[ix(input)] += v * v;
            peak_[ix(input)] = std::max(peak_[ix(input)], std::abs(v));
        }
    }
    counted_ += static_cast<int64_t>(n);
    // The count is checked before the clock, so a read that completes the measurement late still
    // succeeds.
    if (counted_ >= wanted) {
        done_ = true;
    } else if (clock_.monotonicMs() - startMs_ > kTimeLimitMs) {
        problem_ = "ALSA device '" + settings_.device + "' delivered only " + std::to_string(counted_) +
                   " samples in " + std::to_string(kTimeLimitMs / 1000) + " s";
        done_ = true;
    }
    if (done_)
        pcm_.reset();
    return done_;
}

std::array<InputLevel, 9> InputLevelTest::levels() const {
    std::array<InputLevel, 9> out{};
    for (int input = 1; input <= kChannels; ++input) {
        InputLevel& l = out[ix(input)];
        l.deviceChannel = settings_.inputs[ix(input)];
        l.connected = l.deviceChannel >= 1 && l.deviceChannel <= deviceChannels_;
        if (counted_ > 0) {
            // Each frame adds one sample per connected input, so one count serves them all: a sum
            // of 24000 over 48000 frames gives 0.7071 V. With nothing counted the levels stay 0.
            l.rmsVolts = std::sqrt(sumSquares_[ix(input)] / static_cast<double>(counted_));
            l.peakVolts = peak_[ix(input)];
        }
    }
    return out;
}

std::vector<std::string> InputLevelTest::report() const {
    std::vector<std::string> lines;
    const auto all = levels();
    for (int input = 1; input <= kChannels; ++input) {
        const InputLevel& l = all[ix(input)];
        std::string line = "Input " + std::to_string(input);
        if (!l.connected)
            line += ": no channel";
        else
            line += " (channel " + std::to_string(l.deviceChannel) + "): " + volts(l.rmsVolts) +
                    " RMS, peak " + volts(l.peakVolts);
        lines.push_back(line);
    }
    return lines;
}

} // namespace varnek
