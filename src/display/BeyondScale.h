#pragma once
// Where a drawn trace leaves the plotted range: the points outside it, pinned to the edge they cross,
// so that a canvas can mark a clipped trace and say "beyond scale" instead of silently cutting it
// (an instrument scale of half the channel's range cuts a waveform that uses all of it).

#include "display/PlotData.h"

#include <span>
#include <string>
#include <vector>

namespace varnek {

/// The note a plot shows while a trace leaves its range.
inline constexpr const char* kBeyondScaleNote = "beyond scale";

/// The points of one series outside the plotted range, each moved onto the range's edge.
struct ClippedSeries {
    int trace = 0;      // index of the trace the series belongs to
    bool lower = false; // on the lower (phase) graph of the Bode plot
    std::vector<double> x;
    std::vector<double> y;
};

struct BeyondScale {
    std::vector<ClippedSeries> series;
    bool any() const { return !series.empty(); }
    /// Whether trace t has points beyond the range.
    bool clipped(int trace) const;
};

/// The points of (x, y) with x inside `xr` whose y lies outside `yr`, pinned to the y edge; with
/// `bothAxes` (free curves) points outside `xr` count as well and are pinned on both axes. An invalid
/// range clips nothing on its axis.
ClippedSeries clippedPoints(std::span<const double> x, std::span<const double> y, const AxisRange& xr,
                            const AxisRange& yr, bool bothAxes);

/// The clipped traces of `data` drawn in the ranges `x` and `y` (`lowerY` for the Bode phase graph):
/// the value traces of the spectrum, time and waterfall (its current spectrum), and the trace curves of the
/// other kinds (limits, bearing circles and markers are meant to reach beyond the scale and are left out).
BeyondScale beyondScale(const PlotData& data, const AxisRange& x, const AxisRange& y,
                        const AxisRange& lowerY = {});

} // namespace varnek
