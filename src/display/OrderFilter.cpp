/*
 * Reduces a channel to one order of running speed and redraws that order as a cosine. A caller
 * gets the vector from orderVectorOf, turns its amplitude into a peak with orderPeak and passes it
 * to synthesizeOrder.
 */
#include "display/OrderFilter.h"

#include "acquisition/LineNumbers.h"

#include <cmath>
#include <numbers>

namespace varnek {

namespace {

constexpr double kTurningRpm = 0.2;

} // namespace

double orderPeak(char channelType, double value) {
    switch (channelType) {
    case 'A':
        return value * std::numbers::sqrt2;
    case 'V':
        return value;
    default:
        return value / 2.0;
    }
}

PhaseVector orderVectorOf(StoredBlockSpectrum& spectrum, const ShownRecord& shown, int c, int order) {
    const double speed = shown.speedRpm();
    const int n = shown.blockSize();
    if (speed <= kTurningRpm || shown.refTachChannel() == 0 || n < 16 || shown.analysisFreq() <= 0.0 ||
        shown.channelSamples(c).empty())
        return {};
    const int lineCount = lineCountOf(n);
    // Order 2 at 1800 rpm is 60 Hz; with 400 lines over 500 Hz a line is 1.25 Hz wide, so element
    // is 48.
    const int element = roundHalfEven(order * speed / 60.0 / (shown.analysisFreq() / lineCount));
    if (element <= 0 || element >= lineCount)
        return {};
    return spectrum.orderVector(shown.view.config, shown.time, c, shown.refTachChannel(), element,
                                order * speed);
}

void synthesizeOrder(std::vector<float>& out, int count, int order, PhaseVector peak, double degreesPerSample,
                     int triggerSample) {
    out.resize(static_cast<std::size_t>(std::max(count, 0)));
    const double triggerAngle = triggerSample * degreesPerSample;
    for (int i = 0; i < count; ++i) {
        // Counting from the trigger puts the crest phaseDeg / order degrees after it: order 2 with
        // phase 90 peaks 45 shaft degrees later.
        const double angle = order * (i * degreesPerSample - triggerAngle) - peak.phaseDeg;
        out[static_cast<std::size_t>(i)] =
            static_cast<float>(peak.amplitude * std::cos(angle * std::numbers::pi / 180.0));
    }
}

} // namespace varnek
