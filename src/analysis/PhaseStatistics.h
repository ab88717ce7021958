#pragma once
// Statistics of angles in degrees (the 1x phase bin): 359 and 1 degrees lie 2 degrees apart, so their
// mean is 0, not 180.

#include <span>

namespace varnek {

struct PhaseStatistics {
    /// The ends of the smallest arc that holds every value, running clockwise from `minimum` to
    /// `maximum`; minimum is above maximum when the arc crosses 0 (e.g. 350 .. 10).
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0; ///< circular mean, 0 <= mean < 360
    double deviation =
        0.0; ///< circular standard deviation sqrt(-2 ln R) x sqrt(n / (n - 1)); 0 for one value
};

/// The circular statistics of `degrees` (any real values; 360 is 0). All zeros for no values.
PhaseStatistics phaseStatistics(std::span<const double> degrees);

} // namespace varnek
