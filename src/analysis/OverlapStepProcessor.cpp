/*
 * Recomputes the gauge values of a block that straddles two records. configure() comes first,
 * since it sets the block size that setSources() checks against; process() then runs once per step
 * of that pair. Within process() the speed is measured first, because the 1x line, the phase
 * reference and the bands depend on it. Each remaining channel in use is then joined into a
 * scratch buffer, analysed and written to the step.
 */
#include "analysis/OverlapStepProcessor.h"

#include "acquisition/LineNumbers.h"
#include "acquisition/TachProcessor.h"
#include "model/LimitTable.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

namespace {

std::size_t ix(int i) {
    return static_cast<std::size_t>(i);
}

} // namespace

// Counts the K channels in channel order: with K on channels 3 and 7, t = 2 gives 7.
int tachChannelOf(const ChannelConfig& chan, int t) {
    int seen = 0;
    for (int c = 1; c <= kChannels; ++c)
        if (chan.type(c) == 'K' && ++seen == t)
            return c;
    return 0;
}

int overlapBlockStart(int blockSize, int n, int j) {
    // The division comes first and drops the remainder, so the starts are evenly spaced: 1024
    // samples and n = 3 give 1, 342 and 683.
    return n > 0 ? blockSize / n * j + 1 : 1;
}

void OverlapStepProcessor::configure(const ConfigSet& set) {
    analysis_.configure(set);
    tachChannel_ = tachChannelOf(set.chan, refTach_);
    // The test for a tach channel must stay in front, as 0 means none and is no channel to look
    // up.
    negativeTrigger_ = tachChannel_ > 0 && set.chan.TrigVolts[ix(tachChannel_)] < 0.0;
    // join() writes into these buffers without resizing them, so they must already have the length
    // of a block.
    joined_.assign(ix(analysis_.blockSize()), 0.0f);
    tach_.assign(ix(analysis_.blockSize()), 0.0f);
}

void OverlapStepProcessor::setSources(std::span<const float> first, std::span<const float> second,
                                      const GaugeValues& firstGauges, const GaugeValues& secondGauges) {
    const std::size_t samples = ix(kChannels) * ix(analysis_.blockSize());
    if (first.size() != samples || second.size() != samples)
        throw std::invalid_argument("overlap source blocks differ from the configured block size");
    // Only the views are kept, while the gauge values are copied.
    first_ = first;
    second_ = second;
    firstGauges_ = firstGauges;
    secondGauges_ = secondGauges;
}

void OverlapStepProcessor::join(int c, int start, std::vector<float>& out) const {
    const std::size_t n = ix(analysis_.blockSize());
    const std::size_t offset = ix(c - 1) * n;
    // For 1024 samples and start = 342, 683 samples come from the first record and 341 from the
    // second, always a full block in total.
    const std::size_t fromFirst = n - ix(start - 1);
    // The first record's samples start..BlockSize, then the second record's 1..start - 1.
    std::copy_n(first_.begin() + static_cast<std::ptrdiff_t>(offset + ix(start - 1)), fromFirst, out.begin());
    std::copy_n(second_.begin() + static_cast<std::ptrdiff_t>(offset), n - fromFirst,
                out.begin() + static_cast<std::ptrdiff_t>(fromFirst));
}

double OverlapStepProcessor::measureSpeed(int start, OverlapStep& step) {
    if (tachChannel_ == 0)
        return 0.0; // no tach: the reference tach's speed is 0
    join(tachChannel_, start, tach_);
    const double speed =
        measureStoredSpeed(tach_, storedTachSettingsOf(analysis_.config(), tachChannel_)).rpm;
    const auto t = ix(refTach_ - 1);
    step.StepData.at(tachChannel_, 1) = static_cast<float>(speed);
    step.StepSpeed[t] = static_cast<float>(speed);
    // As in the live tach pass: no 1x line beyond the spectrum.
    const int line = roundHalfEven(speed / 60.0 / analysis_.deltaF() + 1.0);
    step.StepOneXLine[t] = static_cast<int16_t>(line > analysis_.lineCount() || line < 0 ? 0 : line);
    // Must happen before the channels are analysed for their 1x phase. Without speed no reference
    // is set, and processChannel() leaves out the 1x values as well.
    if (speed > 0.0)
        analysis_.setPhaseReference(tach_);
    return speed;
}

void OverlapStepProcessor::process(OverlapStep& step) {
    if (step.StepCount <= 0 || step.StepIndex < 0 || step.StepIndex >= step.StepCount)
        throw std::invalid_argument("overlap step outside its pair");
    // Cleared so that skipped channels and the other tachs do not keep values from an earlier run.
    step.StepData = {};
    step.StepSpeed = {};
    step.StepOneXLine = {};
    const int start = overlapBlockStart(analysis_.blockSize(), step.StepCount, step.StepIndex);
    const double speed = measureSpeed(start, step);
    const int oneXLine = step.StepOneXLine[ix(refTach_ - 1)];
    const ChannelConfig& chan = analysis_.config().chan;
    for (int c = 1; c <= kChannels; ++c) {
        const char type = chan.type(c);
        if (type != 'U' && type != 'K')
            processChannel(c, start, speed, oneXLine, step);
    }
}

void OverlapStepProcessor::processChannel(int c, int start, double speed, int oneXLine, OverlapStep& step) {
    const int n = analysis_.blockSize();
    // DC follows the share of each record in the block.
    const double dc = ((n - start) * static_cast<double>(firstGauges_.at(c, 2)) +
                       start * static_cast<double>(secondGauges_.at(c, 2))) /
                      n;
    join(c, start, joined_);
    // Loads this channel's block into the analysis; the 1x and band calls below take no samples
    // and work from that state, so the order matters.
    analysis_.analyseChannel(c, joined_);
    GaugeValues& v = step.StepData;
    v.at(c, 1) = static_cast<float>(analysis_.overallByType(joined_, dc));
    v.at(c, 2) = static_cast<float>(dc);
    if (speed > 0.0) {
        const auto oneX = analysis_.oneX(oneXLine, negativeTrigger_);
        v.at(c, 3) = static_cast<float>(oneX.amplitude);
        v.at(c, 4) = static_cast<float>(oneX.phaseDeg);
    }
    for (int b = 5; b <= kBins; ++b) {
        // The band limits depend on the reference tach too, so the same channel and bin can have
        // other limits for another tach.
        const std::size_t cell = LimitTable::cell(c, b, refTach_);
        v.at(c, b) =
            static_cast<float>(analysis_.band(bands_.BandLow[cell], bands_.BandHigh[cell],
                                              bands_.BandUnits[cell] != 0, bands_.BandMeasure[cell], speed));
    }
}

} // namespace varnek
