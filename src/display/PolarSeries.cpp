/*
 * Turns the 1x amplitudes and phases of a trend into x/y curves for the polar plot. polarPlot adds
 * the trend path, then the limit regions, settles the axis range, and adds the grid and the speed
 * labels last. Path, limits and spokes all get their direction from polarAngle with the same tach
 * angle and rotation, which keeps them aligned. The path has to stay the first curve, because the
 * automatic range and the speed labels read it back from there.
 */
#include "display/PolarSeries.h"

#include "display/ChannelTrace.h"
#include "display/EvenSpread.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnek {

namespace {

constexpr int kArcPoints = 60;
constexpr int kRings = 4;
constexpr int kSpokeStepDeg = 30;
constexpr int kRingPoints = 120;
constexpr std::size_t kSpeedLabels = 8;
constexpr double kRingLabelAngleDeg = 45.0; // drawing angle of the ring values
constexpr double kSpokeLabelShare = 0.92;   // phase labels at this share of the outer radius

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// Holds the tach angle and rotation for one plot, so that path and limits are turned alike. With
// the defaults, amplitude 5 at phase 90 is drawn at 0 + 90 - 90 = 0 degrees, that is at (5, 0).
struct PolarFrame {
    double tachAngle = 0.0;
    bool clockwise = false;

    void add(PlotCurve& curve, double amplitude, double phaseDeg) const {
        const double a = polarAngle(tachAngle, clockwise, phaseDeg) * std::numbers::pi / 180.0;
        curve.x.push_back(amplitude * std::cos(a));
        curve.y.push_back(amplitude * std::sin(a));
    }
};

/// The outline between the amplitude radii and the phase angles of one pair of limit levels.
PlotCurve limitRegion(const PolarFrame& frame, double r1, double r2, double p1, double p2, int level) {
    // Runs along r1 from p1 to p2 and back along r2 from p2 to p1, so the two arcs join end to
    // end. Repeating the first point closes the outline, which makes 61 + 61 + 1 = 123 points.
    PlotCurve curve;
    curve.role = CurveRole::Limit;
    curve.level = level;
    for (int i = 0; i <= kArcPoints; ++i)
        frame.add(curve, r1, p1 + (p2 - p1) * i / kArcPoints);
    for (int i = 0; i <= kArcPoints; ++i)
        frame.add(curve, r2, p2 + (p1 - p2) * i / kArcPoints);
    curve.x.push_back(curve.x.front());
    curve.y.push_back(curve.y.front());
    return curve;
}

} // namespace

// With the tach at 45 and a phase of 30, a clockwise machine gives 165 and a counter-clockwise one
// 105. The result is not reduced to 0..360, which does not matter to the sine and cosine taken of
// it here.
double polarAngle(double tachAngleDeg, bool clockwise, double phaseDeg) {
    const double base = tachAngleDeg + 90.0;
    return clockwise ? base + phaseDeg : base - phaseDeg;
}

// The compensated values are only read here, so they must have been computed into the point
// beforehand. As measured, gauge bin 3 is the 1x amplitude and bin 4 its phase.
PhaseVector oneXOf(const TrendPoint& point, int c, bool runoutCompensation) {
    if (runoutCompensation)
        return {point.ampComp[at(c)], point.phaseComp[at(c)]};
    return {point.gauges.at(c, 3), point.gauges.at(c, 4)};
}

void addPolarGrid(CurveData& curves, double range, double tachAngleDeg, bool clockwise) {
    // No grid can be scaled to a zero or negative range, so nothing is added.
    if (range <= 0.0)
        return;
    const double toRad = std::numbers::pi / 180.0;
    for (int k = 1; k <= kRings; ++k) {
        // A range of 8 puts the rings at 2, 4, 6 and 8; the outermost lies exactly on the range.
        const double r = range * k / kRings;
        PlotCurve ring;
        ring.role = CurveRole::Grid;
        // The end value is included, so the last point falls on the first again and closes the
        // ring, in steps of 3 degrees.
        for (int i = 0; i <= kRingPoints; ++i) {
            const double a = 2.0 * std::numbers::pi * i / kRingPoints;
            ring.x.push_back(r * std::cos(a));
            ring.y.push_back(r * std::sin(a));
        }
        curves.curves.push_back(std::move(ring));
        const double a = kRingLabelAngleDeg * toRad;
        curves.labels.push_back({r * std::cos(a), r * std::sin(a), FormatValue(r), true});
    }
    // The loop counts phases, not drawing angles: with the tach at 0 on a counter-clockwise
    // machine, phase 0 points up and phase 90 to the right.
    for (int phase = 0; phase < 360; phase += kSpokeStepDeg) {
        const double a = polarAngle(tachAngleDeg, clockwise, phase) * toRad;
        PlotCurve spoke;
        spoke.role = CurveRole::Grid;
        spoke.x = {0.0, range * std::cos(a)};
        spoke.y = {0.0, range * std::sin(a)};
        curves.curves.push_back(std::move(spoke));
        // Just inside the outer ring: on it the top and bottom labels would leave the plot.
        const double at = range * kSpokeLabelShare;
        // `at` is the label radius here and hides the index helper of the same name; a range of
        // 100 gives 92.
        curves.labels.push_back({at * std::cos(a), at * std::sin(a), std::to_string(phase) + "\u00b0", true});
    }
}

PlotData polarPlot(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                   const LimitTable& limits) {
    PlotData data;
    data.kind = PlotKind::Polar;
    data.curves.equalAxes = true;
    const ConfigSet& set = shown.view.config;
    // Only the window's first trace is plotted, and the window must have at least one, since
    // front() needs a non-empty list.
    const int c = window.traces().front();
    const int tachChannel = shown.refTachChannel();
    PolarFrame frame;
    // Without a reference tach channel the frame keeps its defaults: angle 0, counter-clockwise.
    if (tachChannel > 0) {
        frame.tachAngle = set.chan.Angle[at(tachChannel)];
        frame.clockwise = set.chan.RotationDir[at(tachChannel)] == 1;
    }
    const PlotTrace trace = channelTrace(set, c, IntegratedUnits(set, c, 0, set));

    PlotCurve path;
    path.name = trace.name;
    // The order is kept because path point i belongs to trend point order[i], which the
    // current-point marker and the speed labels rely on.
    const std::vector<int32_t> order = trend.order();
    for (int32_t k : order) {
        const PhaseVector v = oneXOf(trend.store.point(k), c, window.runoutCompensation());
        frame.add(path, v.amplitude, v.phaseDeg);
    }
    data.curves.currentPoint = TrendView::placeOf(order, trend.current);
    data.curves.curves.push_back(std::move(path));
    data.traces.push_back(trace);

    if (window.showLimits()) {
        // The limits are looked up by a tach number from 1 up, so a reference tach of 0 uses the
        // limits of tach 1.
        const int tach = std::clamp(shown.refTach, 1, kMaxTachs);
        for (const auto& [a, b] : {std::pair{Hi, Lo}, std::pair{HiHi, LoLo}}) {
            const double r1 = limits.limit(c, 3, a, tach);
            const double r2 = limits.limit(c, 3, b, tach);
            // A pair is skipped only when neither amplitude limit is positive. With just the lower
            // one at 0 the region is still drawn and reaches to the centre.
            if (r1 <= 0.0 && r2 <= 0.0)
                continue;
            data.curves.curves.push_back(
                limitRegion(frame, r1, r2, limits.limit(c, 4, a, tach), limits.limit(c, 4, b, tach), a));
        }
    }
    // The fallback of 1.0 keeps the range positive for the grid.
    double range = trace.rangeMax > 0.0 ? trace.rangeMax : 1.0;
    if (window.scaleMode() == ScaleMode::Auto) {
        // The largest vector drawn, widened by a tenth.
        double largest = 0.0;
        // Only the path is measured, so limit regions do not widen the automatic range. A largest
        // vector of 5 gives 5.5; if all are zero, the trace's own range stays.
        for (std::size_t i = 0; i < data.curves.curves.front().x.size(); ++i)
            largest = std::max(largest,
                               std::hypot(data.curves.curves.front().x[i], data.curves.curves.front().y[i]));
        if (largest > 0.0)
            range = largest * 1.1;
    }
    data.xRange = {-range, range};
    // An invalid user range is ignored and the trace's range stays in use.
    if (window.scaleMode() == ScaleMode::User && window.userRange().valid())
        data.xRange = window.userRange();
    data.yRange = data.xRange;

    // Rings and spokes instead of a square grid, and the speed at some of the points (a run-up reads
    // as speed along the path).
    addPolarGrid(data.curves, data.xRange.max, frame.tachAngle, frame.clockwise);
    // Taken only after the grid is in, since adding curves may reallocate their container and
    // leave an earlier reference dangling. The labels added below go into a separate list.
    const PlotCurve& drawn = data.curves.curves.front();
    for (std::size_t i : spreadEvenly(order.size(), kSpeedLabels)) {
        const double speed = trend.store.point(order[i]).speed;
        if (speed > 0.0)
            data.curves.labels.push_back({drawn.x[i], drawn.y[i], formatNumber(speed, "0") + " RPM", false});
    }
    return data;
}

} // namespace varnek
