#pragma once
// Spectral line arithmetic shared by the tach pass and block processing. Lines are 1-based; line i
// is power element i - 1. Every rounding here takes halves to the even neighbour.

#include "model/SampleRatio.h"

#include <cmath>
#include <limits>

namespace varnek {

/// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4), saturated to the int range.
inline int roundHalfEven(double v) {
    if (!(v == v)) {
        return 0; // NaN
    }
    const double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(r);
}

/// Number of spectral lines of a block: BlockSize / 2.56.
inline int lineCountOf(int blockSize) {
    return roundHalfEven(blockSize / kSampleRatio);
}

/// Hz per spectral line (deltaF): the analysis frequency spread over the lines; 0 without lines.
inline double lineSpacing(double analysisFreq, int lineCount) {
    return lineCount > 0 ? analysisFreq / lineCount : 0.0;
}

/// Line number of a frequency edge: hz / analysisFreq x lineCount, rounded.
inline int lineOfFrequency(double hz, double analysisFreq, int lineCount) {
    return roundHalfEven(hz / analysisFreq * lineCount);
}

/// Last line removed by a low cut of cutoffHz; at least 1, so line 1 (DC) is always removed.
inline int cutoffLineOf(double cutoffHz, double analysisFreq, int lineCount) {
    const int line = lineOfFrequency(cutoffHz, analysisFreq, lineCount);
    return line < 1 ? 1 : line;
}

} // namespace varnek
