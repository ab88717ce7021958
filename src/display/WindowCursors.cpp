/*
 * Feeds the window's cursor model from a plot: the calls that need the traces build them afresh
 * from the plot they are given, so nothing of an earlier plot is held here. What lasts between
 * calls is the model and the peak table. afterDraw refills that table, and modeChanged works with
 * whatever the last draw left in it.
 */
#include "display/WindowCursors.h"

#include <cmath>
#include <limits>

namespace varnek {

namespace {

bool frequencyKind(PlotKind kind) {
    return kind == PlotKind::Spectrum || kind == PlotKind::Waterfall;
}

} // namespace

double plotResolution(const PlotData& plot) {
    // The distance between the first two x values stands for the whole axis, so x is taken as
    // evenly spaced: 0, 2.5, 5 gives 2.5.
    return frequencyKind(plot.kind) && plot.x.size() > 1 ? plot.x[1] - plot.x[0] : 0.0;
}

bool trendCursorKind(PlotKind kind) {
    return kind == PlotKind::Bode || kind == PlotKind::Polar || kind == PlotKind::StripChart;
}

void WindowCursors::afterDraw(const PlotData& plot, const PlotWindow& window, bool followCurrent) {
    // The table is rebuilt from the first trace of every spectrum drawn.
    peaks_.clear();
    // A plot of another kind, or one without traces, leaves the table cleared, so the model gets
    // no peaks of an earlier spectrum.
    if (frequencyKind(plot.kind) && !plot.traces.empty())
        peaks_.fill(plot.x, plot.traces.front().y);
    const CursorTraces traces = CursorTraces::of(plot, plotResolution(plot));
    model_.afterDraw(traces, mode(window), window.cursorLock(), window.peakLock(), peaks_);
    if (trendCursorKind(plot.kind) && plot.curves.currentPoint >= 0 &&
        (followCurrent || !model_.cursorMoved()))
        model_.placeMain(plot.curves.currentPoint, traces);
}

void WindowCursors::modeChanged(const PlotData& plot, const PlotWindow& window) {
    model_.setUp(CursorTraces::of(plot, plotResolution(plot)), mode(window), peaks_);
}

CursorMove WindowCursors::move(int g, double x, const PlotData& plot, const PlotWindow& window) {
    return model_.move(g, x, CursorTraces::of(plot, plotResolution(plot)), mode(window), window.cursorLock(),
                       trendCursorKind(plot.kind));
}

CursorMove WindowCursors::moveNear(int g, double x, double y, const PlotData& plot,
                                   const PlotWindow& window) {
    const CursorTraces traces = CursorTraces::of(plot, plotResolution(plot));
    // With no trace, or one without points, index 0 goes to the model. On a tie the earlier point
    // wins, and a NaN distance is never smaller, so such points are passed over.
    int nearest = 0;
    double distance = std::numeric_limits<double>::max();
    if (!traces.y.empty()) {
        const std::span<const double> ys = traces.y.front();
        for (std::size_t i = 0; i < ys.size(); ++i) {
            // x is read with the index of y, so there must be at least as many x values as the
            // first trace has y values.
            const double d = std::hypot(traces.x[i] - x, ys[i] - y);
            if (d < distance) {
                distance = d;
                nearest = static_cast<int>(i);
            }
        }
    }
    return model_.moveTo(g, nearest, traces, mode(window), window.cursorLock(), trendCursorKind(plot.kind));
}

CursorMove WindowCursors::step(int direction, const PlotData& plot, const PlotWindow& window) {
    return model_.step(direction, CursorTraces::of(plot, plotResolution(plot)), mode(window),
                       window.cursorLock(), trendCursorKind(plot.kind));
}

void WindowCursors::setSideBandSpacing(double spacing, const PlotData& plot) {
    model_.setSideBandSpacing(spacing, CursorTraces::of(plot, plotResolution(plot)));
}

ListPanel WindowCursors::listPanel(const PlotData& plot, const PlotWindow& window, const GaugeValues& gauges,
                                   const BinNames& names,
                                   const std::vector<ChannelSeverity>& severity) const {
    return varnek::listPanel(plot, mode(window), model_, gauges, names, severity);
}

} // namespace varnek
