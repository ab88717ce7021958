/*
 * Wraps a soxr stream converter for interleaved float frames. The constructor either creates the
 * converter or, for equal rates, leaves it out. process() appends whatever is ready, which may lag
 * behind the input; flush() fetches the remainder once the input has ended, and reset() prepares
 * for a new stream. Lengths passed to soxr count frames, while the vectors count samples, hence
 * the factors of channels.
 */
#include "acquisition/Resampler.h"

#include <cmath>
#include <soxr.h>
#include <stdexcept>
#include <string>

namespace varnek {

struct Resampler::Converter {
    soxr_t handle = nullptr;
    ~Converter() {
        if (handle)
            soxr_delete(handle);
    }
};

namespace {

// Near-exact rates (a 5120 Hz project from a 5120 Hz device) are not worth a filter.
bool sameRate(double a, double b) {
    // The tolerance is relative: at 48000 Hz, rates up to 0.000048 Hz apart count as equal.
    return std::abs(a - b) <= 1e-9 * std::max(a, b);
}

} // namespace

Resampler::Resampler(double inputRate, double outputRate, int channels)
    : inputRate_(inputRate), outputRate_(outputRate), channels_(channels) {
    if (!(inputRate > 0.0) || !(outputRate > 0.0) || channels < 1)
        throw std::invalid_argument("a resampler needs positive rates and at least one channel");
    // converter_ stays null here, which process, flush, delayFrames and reset take as
    // pass-through.
    if (sameRate(inputRate, outputRate))
        return;
    // 20-bit quality keeps images and aliases some 120 dB down at a fraction of the cost of more.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    // The handle is owned before the check below, so a throw still deletes one that was created.
    auto converter = std::make_unique<Converter>();
    converter->handle =
        soxr_create(inputRate, outputRate, static_cast<unsigned>(channels), &error, &io, &quality, &runtime);
    if (!converter->handle || error)
        throw std::runtime_error(std::string("the resampler cannot be created: ") +
                                 (error ? error : "unknown reason"));
    converter_ = std::move(converter);
}

Resampler::~Resampler() = default;
Resampler::Resampler(Resampler&&) noexcept = default;
Resampler& Resampler::operator=(Resampler&&) noexcept = default;

void Resampler::process(std::span<const float> input, std::vector<float>& output) {
    const auto channels = static_cast<std::size_t>(channels_);
    // Rounds down: samples of an incomplete last frame are neither converted nor kept for the next
    // call.
    const std::size_t frames = input.size() / channels;
    if (!converter_) {
        output.insert(output.end(), input.begin(),
                      input.begin() + static_cast<std::ptrdiff_t>(frames * channels));
        return;
    }
    std::size_t consumed = 0;
    for (;;) {
        // Frames expected from the remaining input, plus 64 to spare for output held back earlier:
        // 1000 frames from 48000 to 5120 Hz give 107 + 64 = 171.
        const std::size_t room = resampledFrames(frames - consumed, inputRate_, outputRate_) + 64;
        const std::size_t start = output.size();
        output.resize(start + room * channels);
        std::size_t used = 0;
        std::size_t made = 0;
        const soxr_error_t error = soxr_process(converter_->handle, input.data() + consumed * channels,
                                                frames - consumed, &used, output.data() + start, room, &made);
        // Trimmed before the error test, so a throw leaves no unwritten tail in the output.
        output.resize(start + made * channels);
        if (error)
            throw std::runtime_error(std::string("resampling failed: ") + error);
        consumed += used;
        // A full buffer may mean that more output is waiting, so the loop ends only once the input
        // is used up and room was left over.
        if (consumed >= frames && made < room)
            return;
    }
}

void Resampler::flush(std::vector<float>& output) {
    if (!converter_)
        return;
    const auto channels = static_cast<std::size_t>(channels_);
    for (;;) {
        const std::size_t room = 4096;
        const std::size_t start = output.size();
        output.resize(start + room * channels);
        std::size_t made = 0;
        // A null input tells soxr that the stream has ended; call reset() before feeding a new
        // one.
        const soxr_error_t error =
            soxr_process(converter_->handle, nullptr, 0, nullptr, output.data() + start, room, &made);
        output.resize(start + made * channels);
        if (error)
            throw std::runtime_error(std::string("resampling failed: ") + error);
        if (made < room)
            return;
    }
}

double Resampler::delayFrames() const {
    return converter_ ? soxr_delay(converter_->handle) : 0.0;
}

void Resampler::reset() {
    if (converter_)
        soxr_clear(converter_->handle);
}

std::size_t resampledFrames(std::size_t inputFrames, double inputRate, double outputRate) {
    // Rounds up, so the results for single blocks can add up to more than the result for the whole
    // stream.
    return static_cast<std::size_t>(std::ceil(static_cast<double>(inputFrames) * outputRate / inputRate));
}

} // namespace varnek
