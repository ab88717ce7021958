#pragma once
// The smallest speed step overlap processing cuts blocks by. A step finer than one spectral line of
// speed, and finer than a thousandth of the speeds the records span, makes thousands of blocks that
// differ by nothing the spectra can show (and a file of that size), so such a step is refused.

#include "model/AcqConfig.h"

#include <span>

namespace varnek {

/// One line of speed (60 x AnalysisFreq / (BlockSize / 2.56) RPM) or a thousandth of `speedsRpm`'s
/// span, whichever is smaller; 0 when the speeds do not change. Speeds that are not finite are left out.
double smallestOverlapStep(const AcqConfig& acq, std::span<const double> speedsRpm);

/// Whether `stepRpm` may be used: 0 (no speed steps) or at least the smallest step.
bool overlapStepAllowed(double stepRpm, double smallestRpm);

} // namespace varnek
