/*
 * Derives the finest usable speed step from the line width and the spread of the speeds, and tests
 * a step against it.
 */
#include "analysis/OverlapStepRule.h"

#include <algorithm>
#include <cmath>

namespace varnek {

double smallestOverlapStep(const AcqConfig& acq, std::span<const double> speedsRpm) {
    double lowest = HUGE_VAL;
    double highest = -HUGE_VAL;
    for (const double s : speedsRpm)
        if (std::isfinite(s)) {
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }
    // Also taken when no speed was finite.
    if (!(highest > lowest))
        return 0.0;
    const double thousandth = (highest - lowest) / 1000.0;
    const double lines = acq.BlockSize / 2.56;
    if (!(lines > 0.0) || !(acq.AnalysisFreq > 0.0))
        return thousandth;
    // 500 Hz over 400 lines is 75 RPM; a span of 3000 RPM gives 3, which wins.
    return std::min(60.0 * acq.AnalysisFreq / lines, thousandth);
}

bool overlapStepAllowed(double stepRpm, double smallestRpm) {
    return stepRpm == 0.0 || stepRpm >= smallestRpm;
}

} // namespace varnek
