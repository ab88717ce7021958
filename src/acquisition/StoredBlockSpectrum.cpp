/*
 * Turns one channel of a stored block into either its spectral lines or the amplitude and phase of
 * one line against a tach channel. Both requests go through analyse, which checks the block,
 * configures the shared analysis object when the settings differ and analyses the channel; the
 * results are then read from that object. Each call works on this same state, so concurrent calls
 * need separate instances.
 */
#include "acquisition/StoredBlockSpectrum.h"

#include "acquisition/LineNumbers.h"
#include "acquisition/SignalWindow.h"
#include "model/Numbering.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

namespace {

std::span<const float> channelOf(std::span<const float> block, int c, int blockSize) {
    const auto size = static_cast<std::size_t>(blockSize);
    return block.subspan(static_cast<std::size_t>(c - 1) * size, size);
}

} // namespace

void StoredBlockSpectrum::analyse(const ConfigSet& set, std::span<const float> block, int c) {
    const int blockSize = set.acq.BlockSize;
    // The negated comparison also rejects a NaN frequency, which "<= 0.0" would let through.
    if (blockSize < 16 || !(set.acq.AnalysisFreq > 0.0) || c < 1 || c > kChannels) {
        throw std::invalid_argument("the configuration cannot describe this block");
    }
    if (block.size() < static_cast<std::size_t>(blockSize) * kChannels) {
        throw std::invalid_argument("the block or the line array is shorter than the configuration says");
    }
    if (!analysis_.configured() || !(analysis_.config() == set)) {
        analysis_.configure(set);
    }
    analysis_.analyseChannel(c, channelOf(block, c, blockSize));
}

void StoredBlockSpectrum::compute(const ConfigSet& set, std::span<const float> block, int c,
                                  std::span<float> lines) {
    const auto lineCount = static_cast<std::size_t>(lineCountOf(set.acq.BlockSize));
    if (lines.size() < lineCount) {
        throw std::invalid_argument("the block or the line array is shorter than the configuration says");
    }
    analyse(set, block, c);
    const std::span<const float> analysed = analysis_.lines(); // line i at index i
    // Skips element 0, so the analysis must hold at least lineCount + 1 elements.
    std::copy_n(analysed.begin() + 1, lineCount, lines.begin());
}

PhaseVector StoredBlockSpectrum::orderVector(const ConfigSet& set, std::span<const float> block, int c,
                                             int tachChannel, int element, double toneRpm) {
    // Without a valid tach channel there is no phase reference; this returns before the block is
    // checked, so even a short block does not throw here.
    if (tachChannel < 1 || tachChannel > kChannels) {
        return {};
    }
    analyse(set, block, c);
    // Must follow analyse, which has checked that all channel rows are present and may have
    // reconfigured the analysis.
    analysis_.setPhaseReference(channelOf(block, tachChannel, set.acq.BlockSize));
    const bool negativeTrigger = set.chan.TrigVolts[static_cast<std::size_t>(tachChannel)] < 0.0;
    const StoredBlockAnalysis::OneX oneX = analysis_.oneX(element + 1, negativeTrigger);
    if (oneX.amplitude == 0.0) {
        return {};
    }
    PhaseVector v;
    v.amplitude = oneX.amplitude;
    if (windowKindOf(set.acq.FftWindow) == WindowKind::Hanning)
        v.amplitude *= hanningScallopFactor(toneRpm, element, analysis_.deltaF());
    v.phaseDeg = oneX.phaseDeg;
    return v;
}

} // namespace varnek
