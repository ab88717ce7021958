#include "acquisition/StoredBlockSpectrum.h"

#include "acquisition/LineNumbers.h"
#include "acquisition/ScaleFactors.h"
#include "acquisition/SpectralLines.h"
#include "model/Numbering.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

int channelCutoffLine(const ConfigSet& set, int c) {
    const int integration = effectiveIntegration(set.chan, c);
    const double cutoffHz = integration == 0   ? set.acq.LowCutNone
                            : integration == 1 ? set.acq.LowCutSingle
                                               : set.acq.LowCutDouble;
    return cutoffLineOf(cutoffHz, set.acq.AnalysisFreq, lineCountOf(set.acq.BlockSize));
}

void StoredBlockSpectrum::prepare(const ConfigSet& set) {
    const int blockSize = set.acq.BlockSize;
    if (!fft_ || fft_->blockSize() != blockSize) {
        fft_ = std::make_unique<PowerSpectrum>(blockSize);
        power_.assign(static_cast<std::size_t>(fft_->elementCount()), 0.0f);
    }
    const WindowKind kind = windowKindOf(set.acq.FftWindow);
    if (window_.kind() != kind || window_.size() != blockSize) {
        window_.configure(kind, blockSize);
    }
}

void StoredBlockSpectrum::compute(const ConfigSet& set, std::span<const float> block, int c,
                                  std::span<float> lines) {
    const int blockSize = set.acq.BlockSize;
    if (blockSize < 16 || !(set.acq.AnalysisFreq > 0.0) || c < 1 || c > kChannels) {
        throw std::invalid_argument("the configuration cannot describe this block");
    }
    const int lineCount = lineCountOf(blockSize);
    const auto size = static_cast<std::size_t>(blockSize);
    if (block.size() < size * kChannels || lines.size() < static_cast<std::size_t>(lineCount)) {
        throw std::invalid_argument("the block or the line array is shorter than the configuration says");
    }
    prepare(set);
    window_.apply(block.subspan(static_cast<std::size_t>(c - 1) * size, size), fft_->input());
    fft_->execute();
    PowerSpectrum::powerOf(fft_->output(), blockSize, power_);

    LineScaling scaling;
    scaling.integration = effectiveIntegration(set.chan, c);
    scaling.scale = spectralScaleOf(set, c, true);
    scaling.microphone = set.chan.type(c) == 'M';
    scaling.euPerVolt = 1.0;
    scaling.deltaF = set.acq.AnalysisFreq / lineCount;
    lineAmp_.resize(static_cast<std::size_t>(lineCount) + 1);
    formLines(power_, channelCutoffLine(set, c), scaling, lineAmp_,
              lines.first(static_cast<std::size_t>(lineCount)));
}

PhaseVector StoredBlockSpectrum::orderVector(const ConfigSet& set, std::span<const float> block, int c,
                                             int tachChannel, int element, double toneRpm) {
    const int lineCount = lineCountOf(set.acq.BlockSize);
    lines_.resize(static_cast<std::size_t>(std::max(lineCount, 0)));
    compute(set, block, c, lines_);
    if (element < 0 || element >= lineCount || tachChannel < 1 || tachChannel > kChannels ||
        lines_[static_cast<std::size_t>(element)] == 0.0f) {
        return {};
    }
    const auto size = static_cast<std::size_t>(set.acq.BlockSize);
    const double deltaF = set.acq.AnalysisFreq / lineCount;
    PhaseVector v;
    v.amplitude = lines_[static_cast<std::size_t>(element)];
    if (window_.kind() == WindowKind::Hanning)
        v.amplitude *= hanningScallopFactor(toneRpm, element, deltaF);
    phase_.resize(static_cast<std::size_t>(fft_->elementCount()));
    fft_->crossPhase(block.subspan(static_cast<std::size_t>(c - 1) * size, size),
                     block.subspan(static_cast<std::size_t>(tachChannel - 1) * size, size), phase_);
    const bool negativeTrigger = set.chan.TrigVolts[static_cast<std::size_t>(tachChannel)] < 0.0;
    v.phaseDeg = shownPhaseDegrees(phase_[static_cast<std::size_t>(element)], negativeTrigger,
                                   effectiveIntegration(set.chan, c));
    return v;
}

} // namespace varnek
