/*
 * Prepares the orbit plot of a probe pair: it finds the two channels, takes their raw or
 * synthesized waveforms, shifts them to their mean or gap position and turns them into horizontal
 * and vertical coordinates. Depending on the orbit mode it adds the bearing circle and the shaft
 * centreline. The order of steps matters: automatic scaling measures the curves built so far, and
 * the tach marker is sized from the resulting axis. Synthesized samples live in the member
 * buffers, which the returned spans refer to while the plot is being built.
 */
#include "display/OrbitSeries.h"

#include "display/ChannelTrace.h"
#include "display/OrderFilter.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnek {

namespace {

// At or below this speed the raw samples are drawn, whatever filter is set.
constexpr double kTurningRpm = 0.2;
constexpr int kGridDivisions = 10;
// 120 steps of 3 degrees, plus a last point that repeats the first and closes the circle.
constexpr int kCirclePoints = 121;
constexpr double kTachMarkerStart = 0.8; // the marker runs from 80 % of the axis to its edge

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double meanOf(std::span<const float> v) {
    double sum = 0.0;
    for (float x : v)
        sum += x;
    // An empty span gives 0 instead of a division by zero.
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

PlotTrace waveTrace(const ConfigSet& set, int c) {
    return channelTrace(set, c, set.chan.type(c) == 'K' ? "Volts" : IntegratedUnits(set, c, 3, set));
}

PlotCurve circle(double radius) {
    PlotCurve curve;
    curve.role = CurveRole::Bearing;
    for (int i = 0; i < kCirclePoints; ++i) {
        const double a = 2.0 * std::numbers::pi * i / (kCirclePoints - 1);
        curve.x.push_back(radius * std::cos(a));
        curve.y.push_back(radius * std::sin(a));
    }
    return curve;
}

/// Half the axis: the largest distance drawn, widened by a tenth (auto scale).
double autoHalfAxis(const std::vector<PlotCurve>& curves) {
    double largest = 0.0;
    for (const PlotCurve& c : curves)
        for (std::size_t i = 0; i < c.x.size(); ++i)
            largest = std::max({largest, std::abs(c.x[i]), std::abs(c.y[i])});
    return largest * 1.1;
}

} // namespace

ProbePairChannels orbitProbes(const ChannelConfig& chan, int c) {
    if (c < 1 || c > kChannels)
        return {};
    const int p = chan.ProbePair[at(c)];
    // A partner outside the channel range, or a channel paired with itself, yields the default
    // pair, which callers must test with valid().
    if (p < 1 || p > kChannels || p == c)
        return {};
    switch (chan.type(c)) {
    case 'X':
        return {c, p};
    case 'Y':
        return {p, c};
    default:
        // When the type does not tell the direction, the lower channel number is taken as X, so
        // both channels of the pair lead to the same orbit.
        return {std::min(c, p), std::max(c, p)};
    }
}

// Each reading is laid along its probe's direction and the two are added. The 90 degrees make
// angle 0 point up: with X at -90 and Y at 0, a reading of (3, 4) stays (3, 4).
PlanePoint rotateToProbes(double x, double y, double angleXDeg, double angleYDeg) {
    const double ax = radians(angleXDeg + 90.0);
    const double ay = radians(angleYDeg + 90.0);
    return {x * std::cos(ax) + y * std::cos(ay), x * std::sin(ax) + y * std::sin(ay)};
}

PlanePoint shaftPosition(const ChannelConfig& chan, ProbePairChannels pair, double gx, double gy) {
    PlanePoint p = rotateToProbes(gx, gy, chan.Angle[at(pair.x)], chan.Angle[at(pair.y)]);
    // Moves the origin from the bottom of the bearing to its centre. With a clearance of 10, zero
    // gaps give (0, -5), which lies on the bearing circle of radius 5.
    p.v -= chan.BearingClearance[at(pair.x)] * 0.5;
    return p;
}

// A span of 5 over the ten grid divisions reads as 0.5 per division.
std::string divisionLabel(double span, const std::string& units) {
    return FormatValue(span / kGridDivisions) + " " + units + "/Div";
}

std::string rotationLabel(const ShownRecord& shown) {
    const int tach = shown.refTachChannel();
    if (tach == 0)
        return "No Tach";
    // Only a stored direction of 1 reads as clockwise; any other value is shown as CCW.
    return shown.view.config.chan.RotationDir[at(tach)] == 1 ? "CW Rotation" : "CCW Rotation";
}

std::span<const float> OrbitPreparation::waveform(const PlotWindow& window, const ShownRecord& shown,
                                                  const TrendPoint& point, const RevolutionWindow& rev, int c,
                                                  std::vector<float>& synth) {
    // Synthesis needs a phase reference, so both a turning shaft and a reference tach are
    // required.
    const bool turning = shown.speedRpm() > kTurningRpm && shown.refTachChannel() > 0;
    const int order = window.bandPassFilter();
    // This returns a view of the record's own samples and leaves synth untouched. Runout
    // compensation alone is enough to go on, even with no order filter set.
    if (!turning || (order == 0 && !window.runoutCompensation()))
        return shown.channelSamples(c);
    // A chosen order is computed from the stored record. Order 0 gets here only through runout
    // compensation and uses the trend point's compensated vector.
    PhaseVector v = order > 0 ? orderVectorOf(stored_, shown, c, order)
                              : PhaseVector{point.ampComp[at(c)], point.phaseComp[at(c)]};
    v.amplitude = orderPeak(shown.view.config.chan.type(c), v.amplitude);
    // Order 0 stands for the compensated 1x vector here, so it is synthesized as order 1. The
    // returned span refers to synth and lasts only until that buffer changes.
    synthesizeOrder(synth, shown.blockSize(), std::max(order, 1), v, rev.degreesPerSample, rev.trigger);
    return synth;
}

PlotData OrbitPreparation::prepare(const PlotWindow& window, const ShownRecord& shown,
                                   const TrendView& trend) {
    PlotData data;
    data.kind = PlotKind::Orbit;
    data.curves.equalAxes = true;
    const ConfigSet& set = shown.view.config;
    const ChannelConfig& chan = set.chan;
    // The window must have at least one trace. Only the first counts, and its partner comes from
    // the configuration.
    const int c = window.traces().front();
    const ProbePairChannels pair = orbitProbes(chan, c);
    if (!pair.valid()) {
        data.note = "Channel " + std::to_string(c) + " has no probe pair: no orbit.";
        return data;
    }
    const int n = shown.blockSize();
    // These checks come before any samples are cut or any rate is divided by; a failure returns a
    // note instead of curves.
    if (n < 16 || shown.analysisFreq() <= 0.0 || shown.channelSamples(pair.x).empty() ||
        shown.channelSamples(pair.y).empty()) {
        data.note = "No data to show.";
        return data;
    }
    const RevolutionWindow rev = revolutionWindow(shown, revolutionsOfFilter(window.revolutionFilter()));
    const TrendPoint& point = trend.store.point(trend.current);
    // X and Y need separate buffers because both spans are in use at once.
    const std::span<const float> xs = waveform(window, shown, point, rev, pair.x, synthX_);
    const std::span<const float> ys = waveform(window, shown, point, rev, pair.y, synthY_);
    // With the revolution filter active, only the samples from the trigger on are drawn; otherwise
    // the whole block is.
    const int first = rev.active ? rev.trigger : 0;
    const int count = rev.active ? rev.count : n;
    const std::span<const float> shownX = xs.subspan(at(first), at(count));
    const std::span<const float> shownY = ys.subspan(at(first), at(count));
    const int mode = window.orbitMode();
    // Mode 0 centres the waveform on zero. In the other modes the mean is replaced by the stored
    // gap: a mean of 0.3 and a gap of 4 give an offset of 3.7, so a sample of 0.5 becomes 4.2.
    const double offsetX = (mode > 0 ? point.gap[at(pair.x)] : 0.0) - meanOf(shownX);
    const double offsetY = (mode > 0 ? point.gap[at(pair.y)] : 0.0) - meanOf(shownY);

    data.revolutionFilter = rev.active;
    data.xUnitWord = "Seconds";
    // The sample rate is 2.56 times the analysis frequency: 500 Hz means 1280 samples per second.
    data.sampleSeconds = 1.0 / (shown.analysisFreq() * 2.56);
    PlotTrace tx = waveTrace(set, pair.x);
    PlotTrace ty = waveTrace(set, pair.y);
    PlotCurve orbit;
    orbit.name = tx.name;
    for (int i = 0; i < count; ++i) {
        const double x = shownX[at(i)] + offsetX;
        const double y = shownY[at(i)] + offsetY;
        tx.y.push_back(x);
        ty.y.push_back(y);
        data.x.push_back(i * data.sampleSeconds);
        const PlanePoint p = mode > 0 ? shaftPosition(chan, pair, x, y)
                                      : rotateToProbes(x, y, chan.Angle[at(pair.x)], chan.Angle[at(pair.y)]);
        orbit.x.push_back(p.h);
        orbit.y.push_back(p.v);
    }
    // X must come first and Y second: the gauge list and the cursor line take the first two traces
    // as the probe pair, and the tach follows them.
    data.traces.push_back(std::move(tx));
    data.traces.push_back(std::move(ty));
    const int tach = shown.refTachChannel();
    if (const std::span<const float> tachSamples = shown.channelSamples(tach);
        tach > 0 && !tachSamples.empty()) {
        PlotTrace tt = waveTrace(set, tach);
        // Cut with the same start and count as the probes, so the tach samples match the shared
        // time values.
        tt.y.assign(tachSamples.begin() + first, tachSamples.begin() + first + count);
        data.traces.push_back(std::move(tt));
    }
    data.curves.curves.push_back(std::move(orbit));

    const double clearance = chan.BearingClearance[at(pair.x)];
    if (mode > 0 && clearance > 0.0)
        data.curves.curves.push_back(circle(clearance / 2.0));
    if (mode == 2) {
        PlotCurve path;
        path.role = CurveRole::Centreline;
        path.name = "Shaft Centreline";
        // The path follows the trend order, so currentPoint below is a place on this path and not
        // an index into the store.
        const std::vector<int32_t> order = trend.order();
        for (int32_t k : order) {
            const TrendPoint& p = trend.store.point(k);
            const PlanePoint s = shaftPosition(chan, pair, p.gap[at(pair.x)], p.gap[at(pair.y)]);
            path.x.push_back(s.h);
            path.y.push_back(s.v);
        }
        data.curves.currentPoint = TrendView::placeOf(order, trend.current);
        data.curves.curves.push_back(std::move(path));
    }

    // The range is the full width of the axis: a RangeMax of 10 gives -5 to 5.
    const double half = chan.RangeMax[at(c)] / 2.0;
    double shownHalf = half;
    if (window.scaleMode() == ScaleMode::Auto)
        shownHalf = autoHalfAxis(data.curves.curves);
    // Falls back to the configured half range, then to 1, so that flat data or an unset range
    // still leaves an axis with some width.
    if (shownHalf <= 0.0)
        shownHalf = half > 0.0 ? half : 1.0;
    if (tach > 0) {
        PlotCurve marker;
        marker.role = CurveRole::TachMarker;
        const double a = radians(chan.Angle[at(tach)] + 90.0);
        for (double r : {kTachMarkerStart * shownHalf, shownHalf}) {
            marker.x.push_back(r * std::cos(a));
            marker.y.push_back(r * std::sin(a));
        }
        data.curves.curves.push_back(std::move(marker));
    }
    data.xRange = {-shownHalf, shownHalf};
    data.yRange = data.xRange;
    // One user range serves both axes, which keeps the horizontal and vertical units equally long.
    if (window.scaleMode() == ScaleMode::User && window.userRange().valid())
        data.xRange = data.yRange = window.userRange();
    // Computed last, so the label matches the range finally chosen, including a user range.
    data.curves.divisionLabel = divisionLabel(data.xRange.max - data.xRange.min, data.traces.front().units);
    data.curves.rotationLabel = rotationLabel(shown);
    return data;
}

} // namespace varnek
