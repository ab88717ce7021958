/*
 * Computes gauge values from recorded waveforms, one channel at a time. configure sizes the
 * buffers and must come first; analyseChannel then windows a block, forms its lines and leaves the
 * channel number, cutoff, lines and overall behind as the state that overallByType, oneX and band
 * read. Those three therefore speak of the channel analysed last. The phase in oneX also needs
 * setPhaseReference, whose spectrum serves any number of channels until it is replaced or
 * configure clears it.
 */
#include "acquisition/StoredBlockAnalysis.h"

#include "acquisition/LineNumbers.h"
#include "acquisition/OneXVector.h"
#include "acquisition/ScaleFactors.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace varnek {

namespace {

std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

double rmsOf(std::span<const float> x) {
    double sum = 0.0;
    for (float v : x) {
        sum += static_cast<double>(v) * v;
    }
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

} // namespace

void StoredBlockAnalysis::configure(const ConfigSet& set) {
    const AcqConfig& acq = set.acq;
    // Both checks come before any member changes, so a rejected configuration leaves the previous
    // one in use. The negated comparison below also catches NaN.
    if (acq.BlockSize < 16 || acq.BlockSize % 2 != 0) {
        throw std::invalid_argument("block size must be an even number of at least 16 samples");
    }
    if (!(acq.AnalysisFreq > 0.0)) {
        throw std::invalid_argument("analysis frequency must be positive");
    }
    set_ = set;
    blockSize_ = acq.BlockSize;
    lineCount_ = lineCountOf(blockSize_);
    deltaF_ = acq.AnalysisFreq / lineCount_;
    enbw_ = windowFactors(acq.FftWindow).enbw;
    for (int c = 1; c <= kChannels; ++c) {
        scale_[ix(c)] = static_cast<float>(spectralScaleOf(set, c, true));
    }
    window_.configure(windowKindOf(acq.FftWindow), blockSize_);
    // The transform is rebuilt only when the block size changes; configured() tests this pointer.
    if (!fft_ || fft_->blockSize() != blockSize_) {
        fft_ = std::make_unique<PowerSpectrum>(blockSize_);
    }
    const std::size_t elements = ix(fft_->elementCount());
    power_.assign(elements, 0.0f);
    lineAmp_.assign(ix(lineCount_) + 1, 0.0f);
    channelSpectrum_.assign(elements, {});
    referenceSpectrum_.assign(elements, {});
    // Forgets the last block, so analyseChannel has to run again before results are read.
    x_ = {};
    channel_ = 0;
}

int channelCutoffLine(const ConfigSet& set, int c) {
    const int integration = effectiveIntegration(set.chan, c);
    const double cutoffHz = integration == 0   ? set.acq.LowCutNone
                            : integration == 1 ? set.acq.LowCutSingle
                                               : set.acq.LowCutDouble;
    return cutoffLineOf(cutoffHz, set.acq.AnalysisFreq, lineCountOf(set.acq.BlockSize));
}

int StoredBlockAnalysis::cutoffLine(int c) const {
    return channelCutoffLine(set_, c);
}

// The factor 1.0 stands in the euPerVolt place because stored samples are already in engineering
// units.
LineScaling StoredBlockAnalysis::scalingOf(int c) const {
    return {set_.chan.type(c) == 'M', scale_[ix(c)], 1.0, effectiveIntegration(set_.chan, c), deltaF_};
}

void StoredBlockAnalysis::analyseChannel(int c, std::span<const float> x) {
    if (!fft_ || x.size() != ix(blockSize_)) {
        throw std::invalid_argument("stored block analysis is not configured for this block");
    }
    // Only a view is kept: the caller's samples must stay alive and unchanged until the last oneX
    // call for this channel, which may still transform them.
    x_ = x;
    channel_ = c;
    cutoff_ = cutoffLine(c);
    channelSpectrumReady_ = false;
    window_.apply(x, fft_->input());
    fft_->execute();
    PowerSpectrum::powerOf(fft_->output(), blockSize_, power_);
    const LineScaling scaling = scalingOf(c);
    // The qualifier is needed because the member spectralOverall() hides the free function of that
    // name.
    overall_ = varnek::spectralOverall(formLines(power_, cutoff_, scaling, lineAmp_), scaling, enbw_);
}

double StoredBlockAnalysis::overallByType(std::span<const float> x, double dcVolts) const {
    const ChannelConfig& chan = set_.chan;
    const auto ci = ix(channel_);
    const bool integrated = effectiveIntegration(chan, channel_) != 0;
    switch (chan.type(channel_)) {
    case 'X':
    case 'Y':
    case 'Z': {
        if (x.empty()) {
            return 0.0;
        }
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        return static_cast<double>(*hi) - *lo; // peak to peak of the block itself
    }
    case 'V':
        // The root of 2 turns RMS into the peak of a sine: an RMS of 1 shows as 1.414.
        return integrated ? overall_ : std::numbers::sqrt2 * rmsOf(x);
    case 'A':
        return integrated ? overall_ : rmsOf(x);
    case 'S': {
        const double value = dcVolts * chan.EuPerVolt[ci] + chan.OffsetEU[ci];
        if (value < chan.RangeMin[ci] || value > chan.RangeMax[ci]) {
            // Values off either end get the same mark: on a range of 0 to 100, both 130 and -5
            // give -2.
            return chan.RangeMin[ci] - (chan.RangeMax[ci] - chan.RangeMin[ci]) * 0.02; // just below the scale
        }
        return value;
    }
    default:
        return overall_; // "M" (in dB) and any other sensor
    }
}

void StoredBlockAnalysis::setPhaseReference(std::span<const float> tachBlock) {
    if (!fft_) {
        throw std::logic_error("stored block analysis is not configured");
    }
    fft_->transform(tachBlock, referenceSpectrum_);
}

StoredBlockAnalysis::OneX StoredBlockAnalysis::oneX(int oneXLine, bool negativeTrigger) {
    OneX v;
    // A cut line has been silenced in lineAmp_, and one past lineCount_ would index beyond it.
    if (oneXLine <= cutoff_ || oneXLine > lineCount_) {
        return v;
    }
    // The channel's transform for the phase is made on the first request and reused until the next
    // analyseChannel. It takes x_ without window_, just as the reference is taken, while the
    // amplitude comes from the windowed lines.
    if (!channelSpectrumReady_) {
        fft_->transform(x_, channelSpectrum_);
        channelSpectrumReady_ = true;
    }
    const int k = oneXLine - 1;
    v.amplitude = lineAmp_[ix(oneXLine)];
    const double radians = PowerSpectrum::crossPhaseOf(channelSpectrum_[ix(k)], referenceSpectrum_[ix(k)]);
    v.phaseDeg = shownPhaseDegrees(radians, negativeTrigger, effectiveIntegration(set_.chan, channel_));
    return v;
}

double StoredBlockAnalysis::band(double low, double high, bool inHz, int measure, double speedRpm) const {
    if (!inHz && !(speedRpm > 0.0)) {
        return 0.0;
    }
    const BandLines lines = bandLines(low, high, inHz, speedRpm, set_.acq.AnalysisFreq, lineCount_, cutoff_);
    switch (measure) {
    case BandPeak:
        return bandPeak(lineAmp_, lines.lo, lines.hi);
    case BandOverall:
        return bandOverall(lineAmp_, lines.lo, lines.hi, scalingOf(channel_), enbw_);
    default:
        return 0.0; // a phase band has no value in a stored block
    }
}

} // namespace varnek
