/*
 * Goes over the samples twice, because the mean must be known before the deviations from it can be
 * summed.
 */
#include "acquisition/ConditionIndicators.h"

#include <algorithm>
#include <cmath>

namespace varnek {

ConditionIndicators conditionIndicators(std::span<const float> x) {
    ConditionIndicators r;
    if (x.empty())
        return r;
    const double n = static_cast<double>(x.size());
    double sum = 0.0;
    for (float v : x)
        sum += v;
    const double mean = sum / n;
    double m2 = 0.0;
    double m4 = 0.0;
    double peak = 0.0;
    for (float v : x) {
        const double d = v - mean;
        const double d2 = d * d;
        m2 += d2;
        m4 += d2 * d2;
        peak = std::max(peak, std::abs(d));
    }
    m2 /= n;
    m4 /= n;
    r.trueRms = std::sqrt(m2);
    r.peak = peak;
    if (m2 > 0.0) {
        r.crestFactor = peak / r.trueRms;
        // The samples 1, 3, 1, 3 have mean 2 and m2 = m4 = 1, so crest factor and kurtosis are
        // both 1.
        r.kurtosis = m4 / (m2 * m2);
    }
    return r;
}

} // namespace varnek
