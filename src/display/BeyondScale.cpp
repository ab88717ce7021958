#include "display/BeyondScale.h"

#include <algorithm>

namespace varnek {

namespace {

bool outside(double v, const AxisRange& r) {
    return r.valid() && (v < r.min || v > r.max);
}

double pinned(double v, const AxisRange& r) {
    return r.valid() ? std::clamp(v, r.min, r.max) : v;
}

void keep(BeyondScale& out, ClippedSeries series, int trace, bool lower) {
    if (series.x.empty())
        return;
    series.trace = trace;
    series.lower = lower;
    out.series.push_back(std::move(series));
}

} // namespace

bool BeyondScale::clipped(int trace) const {
    return std::any_of(series.begin(), series.end(),
                       [trace](const ClippedSeries& s) { return s.trace == trace; });
}

ClippedSeries clippedPoints(std::span<const double> x, std::span<const double> y, const AxisRange& xr,
                            const AxisRange& yr, bool bothAxes) {
    ClippedSeries out;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool xOut = outside(x[i], xr);
        if (xOut && !bothAxes)
            continue; // not shown at all: the x range was zoomed past it
        if (!xOut && !outside(y[i], yr))
            continue;
        out.x.push_back(bothAxes ? pinned(x[i], xr) : x[i]);
        out.y.push_back(pinned(y[i], yr));
    }
    return out;
}

BeyondScale beyondScale(const PlotData& data, const AxisRange& x, const AxisRange& y,
                        const AxisRange& lowerY) {
    BeyondScale out;
    // The orbit's traces are its probe waveforms, drawn only as its curve.
    const bool valueTraces =
        data.kind == PlotKind::Spectrum || data.kind == PlotKind::Time || data.kind == PlotKind::Waterfall;
    for (std::size_t t = 0; valueTraces && t < data.traces.size(); ++t)
        keep(out, clippedPoints(data.x, data.traces[t].y, x, y, false), static_cast<int>(t), false);
    const bool freeCurves = data.kind == PlotKind::Orbit || data.kind == PlotKind::Polar;
    for (const PlotCurve& c : data.curves.curves) {
        if (c.role != CurveRole::Trace)
            continue;
        // Trend kinds run along an x axis like the spectrum; the orbit and polar path are free curves.
        keep(out, clippedPoints(c.x, c.y, x, c.lower ? lowerY : y, freeCurves), c.trace, c.lower);
    }
    return out;
}

} // namespace varnek
