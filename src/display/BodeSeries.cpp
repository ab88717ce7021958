/*
 * Builds one curve per trace and chosen band from the trend points, with the reference speed as x.
 * Each band is sent to the upper or lower graph by whether it measures phase, and its values widen
 * that graph's extent as they are added. The axis ranges are settled last, because automatic
 * scaling needs the extents of all the curves.
 */
#include "display/BodeSeries.h"

#include "display/ChannelTrace.h"
#include "display/YScaling.h"
#include "model/ConfigDerivation.h"

#include <algorithm>
#include <limits>

namespace varnek {

namespace {

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Starts inverted, so the first value sets both ends and an extent without values is recognised by
// largest < smallest.
struct Extent {
    double smallest = std::numeric_limits<double>::max();
    double largest = std::numeric_limits<double>::lowest();
    void add(double v) {
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
};

// Automatic scaling needs at least one drawn value and a valid result, and user scaling a valid
// user range; otherwise the instrument range is used.
AxisRange graphRange(ScaleMode mode, AxisRange instrument, const Extent& drawn, const AxisRange& user) {
    if (mode == ScaleMode::Auto && drawn.largest >= drawn.smallest) {
        const AxisRange r = autoRange(drawn.smallest, drawn.largest);
        if (r.valid())
            return r;
    }
    if (mode == ScaleMode::User && user.valid())
        return user;
    return instrument;
}

} // namespace

// Bin 4 counts as phase whatever the table says. The tach is clamped so that the table cell stays
// within 1..kMaxTachs.
bool phaseBand(const LimitTable& limits, int c, int b, int tach) {
    return b == 4 || limits.BandMeasure[LimitTable::cell(c, b, std::clamp(tach, 1, kMaxTachs))] == 2;
}

double bandValue(const TrendPoint& point, int c, int b, bool runoutCompensation) {
    if (runoutCompensation && b == 3)
        return point.ampComp[at(c)];
    if (runoutCompensation && b == 4)
        return point.phaseComp[at(c)];
    return point.gauges.at(c, b);
}

PlotData bodePlot(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                  const LimitTable& limits) {
    PlotData data;
    data.kind = PlotKind::Bode;
    data.xLabel = window.xAxisLabel(false);
    data.xUnitWord = "RPM";
    const ConfigSet& set = shown.view.config;
    const std::vector<int32_t> order = trend.order();
    const bool runout = window.runoutCompensation();
    Extent upper;
    Extent lower;
    Extent speeds;
    const int traces = static_cast<int>(window.traces().size());
    for (int t = 0; t < traces; ++t) {
        const int c = window.traces()[at(t)];
        const PlotTrace& trace =
            data.traces.emplace_back(channelTrace(set, c, IntegratedUnits(set, c, 0, set)));
        for (int b = 1; b <= kBins; ++b) {
            if (!window.bodeBands[at(b)])
                continue;
            PlotCurve curve;
            curve.trace = t;
            curve.bin = b;
            // The same flag later picks the extent, so a curve and the range of its graph cannot
            // disagree.
            curve.lower = phaseBand(limits, c, b, shown.refTach);
            curve.name = trace.name;
            for (int32_t k : order) {
                const TrendPoint& p = trend.store.point(k);
                const double y = bandValue(p, c, b, runout);
                curve.x.push_back(p.speed);
                curve.y.push_back(y);
                speeds.add(p.speed);
                (curve.lower ? lower : upper).add(y);
            }
            data.curves.curves.push_back(std::move(curve));
        }
    }
    // Curve points follow the trend's order and not the store's numbering, so the current point is
    // translated into its place in that order.
    data.curves.currentPoint = TrendView::placeOf(order, trend.current);
    const int tach = shown.refTachChannel();
    const double top = tach > 0 ? set.chan.RangeMax[at(tach)] : 0.0;
    // The x axis ends at the tach channel's full range, or else at the highest speed. Without
    // points speeds.largest is still the lowest double, and the max with 1.0 keeps the axis
    // usable.
    data.xRange = {0.0, top > 0.0 ? top : std::max(speeds.largest, 1.0)};
    // The first trace sets the amplitude scale for all of them, so the window needs at least one
    // trace.
    const double amplitudeTop = data.traces.front().rangeMax;
    data.yRange = graphRange(window.scaleMode(), {0.0, amplitudeTop > 0.0 ? amplitudeTop : 1.0}, upper,
                             window.userRange());
    // The window's user range applies to the amplitude graph only, so none is passed for the
    // phases.
    data.curves.lowerYRange = graphRange(window.scaleMode(), {0.0, 360.0}, lower, {});
    data.curves.lowerYLabel = "Deg.";
    return data;
}

} // namespace varnek
