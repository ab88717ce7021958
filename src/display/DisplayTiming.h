#pragma once
// Timing rules of the main window's monitor cycle.

#include <cstdint>

namespace varnek {

/// Display tick before the acquisition buffers are first allocated.
inline constexpr int kDisplayTickBeforeAllocation = 1000;
/// The display tick never waits longer than this.
inline constexpr int kDisplayTickLimit = 30000;

/// Interval of the display tick: 1.1 times the duration of one block in milliseconds, i.e.
/// BlockSize x 1100 / (2.56 x AnalysisFreq) rounded, but 30000 from 30000 on. A configuration that
/// gives no duration (no block size or frequency) keeps the interval in use before allocation.
int displayTickInterval(int32_t blockSize, double analysisFreq);

/// The bin a digit key selects: 1 to 9 select bins 1 to 9, 0 selects bin 10; anything else none (0).
int binForDigit(int digit);

} // namespace varnek
