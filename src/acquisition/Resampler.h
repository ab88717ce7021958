#pragma once
// Converts interleaved multichannel samples from one sample rate to another, block after block, as one
// continuous stream: the filter state carries over between calls, so block edges leave no seam. Output
// sample k stands for the input's time k / outputRate (the converter aligns its output); what it still
// holds back is delayFrames(). Equal rates pass the samples through untouched.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace varnek {

class Resampler {
public:
    /// Throws std::invalid_argument for rates that are not positive or no channels, std::runtime_error
    /// when the converter cannot be created.
    Resampler(double inputRate, double outputRate, int channels);
    ~Resampler();
    Resampler(Resampler&&) noexcept;
    Resampler& operator=(Resampler&&) noexcept;

    double inputRate() const { return inputRate_; }
    double outputRate() const { return outputRate_; }
    int channels() const { return channels_; }
    bool passesThrough() const { return !converter_; }

    /// Converts `input` (whole frames of channels() samples) and appends the frames it gives to `output`.
    void process(std::span<const float> input, std::vector<float>& output);
    /// The input has ended: appends the frames the converter still holds back.
    void flush(std::vector<float>& output);
    /// Output frames the converter holds back (its delay); 0 when passing through.
    double delayFrames() const;
    /// Forgets the stream (after a gap): the next input starts a new one.
    void reset();

private:
    struct Converter;
    double inputRate_;
    double outputRate_;
    int channels_;
    std::unique_ptr<Converter> converter_;
};

/// Output frames `inputFrames` frames give in the long run.
std::size_t resampledFrames(std::size_t inputFrames, double inputRate, double outputRate);

} // namespace varnek
