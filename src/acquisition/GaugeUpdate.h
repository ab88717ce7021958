#pragma once
// The two ways a new block's result enters a gauge value: the running average with weight 1 / n and
// the peak hold.

#include "model/GaugeSet.h"

namespace varnek {

/// ((n - 1) x old + value) / n; n below 1 counts as 1 (the value replaces the old one).
inline float runningAverage(float old, double value, int n) {
    if (n <= 1) {
        return static_cast<float>(value);
    }
    return static_cast<float>(((n - 1) * static_cast<double>(old) + value) / n);
}

/// Keeps the peak of bin b, channel c: a present value above the peak replaces it, stamped with now.
inline void holdPeak(GaugeSet& g, int c, int b, double now) {
    const float v = g.value.at(c, b);
    if (v > g.peak.at(c, b)) {
        g.peak.at(c, b) = v;
        g.peakTimeAt(c, b) = now;
    }
}

/// Stores v as the present value of bin b, channel c, with peak hold.
inline void setWithPeak(GaugeSet& g, int c, int b, float v, double now) {
    g.value.at(c, b) = v;
    holdPeak(g, c, b, now);
}

} // namespace varnek
