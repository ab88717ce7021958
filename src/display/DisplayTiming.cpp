/*
 * Derives the monitor cycle's tick interval from the acquisition settings and maps digit keys to
 * bins. Both functions keep no state and answer unusable input with a fixed value.
 */
#include "display/DisplayTiming.h"

#include "model/SampleRatio.h"

#include <algorithm>
#include <cmath>

namespace varnek {

int displayTickInterval(int32_t blockSize, double analysisFreq) {
    // Written as a negated comparison so that NaN is rejected too.
    if (blockSize < 1 || !(analysisFreq > 0.0) || !std::isfinite(analysisFreq))
        return kDisplayTickBeforeAllocation;
    // For example, 1024 samples at 500 Hz last 800 ms and give a tick of 880 ms.
    const double ms = static_cast<double>(blockSize) * 1100.0 / (kSampleRatio * analysisFreq);
    // Compared before rounding, so a huge value is never converted to int.
    if (ms >= kDisplayTickLimit)
        return kDisplayTickLimit;
    // A tick of 0 ms would starve the event loop.
    return std::max(1, static_cast<int>(std::lround(ms)));
}

int binForDigit(int digit) {
    if (digit == 0)
        return 10;
    if (digit >= 1 && digit <= 9)
        return digit;
    return 0;
}

} // namespace varnek
