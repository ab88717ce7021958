/*
 * Keeps graph cursors on data points while plots are redrawn, units change and the user drags or
 * steps them. A plot is first reduced to spans of x and y values, and every placement goes through
 * put, which clamps the point and reads its coordinates. Cursors are rebuilt at each draw from the
 * kept x positions, so a move must store its x there to survive. Cursor 1 is the anchor of the
 * harmonic and side-band modes: the extra cursors are placed from its point or x, so it has to be
 * placed before them.
 */
#include "display/CursorModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnek {

namespace {

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

constexpr int kFirstExtra = 2;
constexpr int kLastLowerSideBand = 6;

/// The first curve of trace t, or nullptr.
const PlotCurve* traceCurve(const PlotData& plot, int t) {
    for (const PlotCurve& c : plot.curves.curves)
        if (c.role == CurveRole::Trace && c.trace == t)
            return &c;
    return nullptr;
}

// Of equal largest values the first one wins; an empty trace gives 0.
int largestPoint(std::span<const double> y) {
    return y.empty() ? 0 : static_cast<int>(std::max_element(y.begin(), y.end()) - y.begin());
}

/// The order of side-band cursor g: 1..5 below (g = 2..6) and above (g = 7..11) the main cursor.
int sideBandOrder(int g) {
    // Cursors 2 and 7 are both order 1, cursors 6 and 11 both order 5.
    return g <= kLastLowerSideBand ? g - 1 : g - kLastLowerSideBand;
}

} // namespace

// The result holds spans into the plot's vectors, so the plot must outlive it and stay unchanged
// while it is used.
CursorTraces CursorTraces::of(const PlotData& plot, double resolution) {
    CursorTraces t;
    t.resolution = resolution;
    t.unit = plot.xUnitWord;
    t.frequency = plot.kind == PlotKind::Spectrum || plot.kind == PlotKind::Waterfall;
    t.peakLocked = plot.kind == PlotKind::Spectrum || plot.kind == PlotKind::Time;
    if (plot.kind == PlotKind::Orbit) {
        // One cursor on the orbit's own points: the probe and tach waveforms behind it have no place
        // on its axes.
        if (const PlotCurve* orbit = traceCurve(plot, 0)) {
            t.x = orbit->x;
            // Values are cut to the length of x, so each value has an x; put handles the opposite
            // case of a trace shorter than x.
            t.y.emplace_back(orbit->y.data(), std::min(orbit->y.size(), t.x.size()));
        }
        return t;
    }
    if (!plot.x.empty()) {
        t.x = plot.x;
        for (const PlotTrace& trace : plot.traces)
            t.y.emplace_back(trace.y.data(), std::min(trace.y.size(), plot.x.size()));
        return t;
    }
    // Curve kinds: the points of each trace's first curve, on the x of the first one.
    for (int i = 0; i < static_cast<int>(plot.traces.size()); ++i) {
        const PlotCurve* curve = traceCurve(plot, i);
        // Stopping here, instead of skipping the trace, keeps the index in y equal to the trace
        // number.
        if (!curve)
            break;
        if (i == 0)
            t.x = curve->x;
        t.y.emplace_back(curve->y.data(), std::min(curve->y.size(), t.x.size()));
    }
    return t;
}

// Scans all points, so x need not be sorted. The strict comparison keeps the first of two equally
// near points: 10.5 between 10 and 11 gives the point at 10.
int CursorTraces::nearest(double atX) const {
    int best = 0;
    double distance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = std::abs(x[i] - atX);
        if (d < distance) {
            distance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int pickCursor(std::span<const CursorDistance> cursors, double reach) {
    int picked = 0;
    double nearest = reach;
    for (const CursorDistance& d : cursors) {
        if (d.distance > reach)
            continue;
        // The picked == 0 test lets in a cursor lying exactly at the reach, which the comparisons
        // with the starting value of nearest would refuse.
        if (picked == 0 || d.distance < nearest || (d.distance == nearest && d.cursor < picked)) {
            picked = d.cursor;
            nearest = d.distance;
        }
    }
    return picked;
}

// Without points, or with a trace number that does not exist, the cursor is reset and hidden.
// Otherwise the point is clamped to the plot, so callers may pass one beyond either end.
void CursorModel::put(int c, int trace, int point, const CursorTraces& traces) {
    Cursor& cursor = cursors_[at(c)];
    const int last = traces.points() - 1;
    if (last < 0 || trace < 0 || at(trace) >= traces.y.size()) {
        cursor = {};
        return;
    }
    cursor.shown = true;
    cursor.trace = trace;
    cursor.point = std::clamp(point, 0, last);
    cursor.x = traces.x[at(cursor.point)];
    const std::span<const double> y = traces.y[at(trace)];
    // A trace can have fewer values than x has points; the cursor then reads 0.
    cursor.y = at(cursor.point) < y.size() ? y[at(cursor.point)] : 0.0;
}

// A spacing below one resolution step would let neighbouring side bands fall on the same line.
double CursorModel::floorSpacing(double spacing, const CursorTraces& traces) const {
    return std::max(spacing, traces.resolution);
}

void CursorModel::afterDraw(const CursorTraces& traces, CursorMode mode, bool cursorLock, bool peakLock,
                            const PeakTable& peaks) {
    // The spacing and the kept positions are X values of the axis: the spacing is set on the first draw;
    // another unit converts both (line i is at i x resolution in every unit), so the cursors stay on
    // their lines; a new resolution in the same unit (another record, or speed in orders) keeps the X.
    if (traces.resolution > 0.0) {
        if (spacing_ <= 0.0) {
            spacing_ = 4.0 * traces.resolution;
        } else if (resolution_ > 0.0 && traces.unit != unit_) {
            // Going from a resolution of 0.5 to 0.03 in the new unit gives scale 0.06: a spacing
            // of 2.0 becomes 0.12, still four lines, and a position of 25 becomes 1.5.
            const double scale = traces.resolution / resolution_;
            spacing_ *= scale;
            for (double& x : positions_)
                x *= scale;
        }
        resolution_ = traces.resolution;
        unit_ = traces.unit;
    }
    const int traceCount = std::min(static_cast<int>(traces.y.size()), kCursorCount);
    for (int t = 0; t < traceCount; ++t) {
        const int c = t + 1;
        // A cursor put on the largest value does not change its kept position; keepPositions has
        // to be called to make that place last.
        const bool largest = !cursorLock && peakLock && traces.peakLocked;
        const int point = largest ? largestPoint(traces.y[at(t)]) : traces.nearest(positions_[at(c)]);
        put(c, t, point, traces);
    }
    // Extra cursors are cleared first, so those of an earlier mode vanish when the new plot has
    // several traces or no frequency axis.
    hideExtras(traceCount);
    if (traceCount == 1 && traces.frequency)
        setUp(traces, mode, peaks);
}

void CursorModel::hideExtras(int traceCount) {
    // With 3 traces this clears cursors 4 to 11; with none it starts at 2, and cursor 1 is cleared
    // separately below.
    for (int c = std::max(traceCount + 1, kFirstExtra); c <= kCursorCount; ++c)
        cursors_[at(c)] = {};
    if (traceCount < 1)
        cursors_[1] = {};
    // The active cursor must be a visible one, so the choice falls back to cursor 1.
    if (!cursors_[at(active_)].shown)
        active_ = 1;
}

void CursorModel::setUp(const CursorTraces& traces, CursorMode mode, const PeakTable& peaks) {
    if (traces.y.size() != 1 || !traces.frequency)
        mode = CursorMode::Normal;
    switch (mode) {
    case CursorMode::Normal:
        hideExtras(static_cast<int>(std::min<std::size_t>(traces.y.size(), kCursorCount)));
        break;
    case CursorMode::Harmonic:
        placeHarmonics(traces);
        break;
    case CursorMode::SideBand:
        placeSideBands(traces);
        break;
    case CursorMode::SpectralPeak:
        placePeaks(traces, peaks);
        break;
    }
}

// Multiplies point numbers, not x values: with cursor 1 on point 30 of 200, cursor 6 sits on point
// 180, while cursor 7 would need 210 and parks on 0.
void CursorModel::placeHarmonics(const CursorTraces& traces) {
    const int main = cursors_[1].point;
    for (int k = kFirstExtra; k <= kCursorCount; ++k) {
        // A harmonic on or past the last line has no point of its own: it parks on point 0.
        const int point = k * main < traces.points() ? k * main : 0;
        put(k, 0, point, traces);
    }
}

// Each offset is taken from cursor 1's x and then snapped to the nearest point, so a side band
// that would lie off the axis lands on its end.
void CursorModel::placeSideBands(const CursorTraces& traces) {
    const double main = cursors_[1].x;
    for (int c = kFirstExtra; c <= kCursorCount; ++c) {
        const double offset = sideBandOrder(c) * spacing_;
        const double x = c <= kLastLowerSideBand ? main - offset : main + offset;
        put(c, 0, traces.nearest(x), traces);
    }
}

void CursorModel::placePeaks(const CursorTraces& traces, const PeakTable& peaks) {
    // Entry 0 belongs to cursor 2, entry 1 to cursor 3 and so on, which leaves cursor 1 free for
    // the user.
    for (int e = 0; e < kPeakEntries; ++e)
        put(e + kFirstExtra, 0, peaks.entries()[at(e)].line, traces);
}

CursorMove CursorModel::moveTo(int g, int point, const CursorTraces& traces, CursorMode mode, bool cursorLock,
                               bool trend) {
    if (g < 1 || g > kCursorCount || !cursors_[at(g)].shown)
        return {};
    if (traces.y.size() != 1 || !traces.frequency)
        mode = CursorMode::Normal;
    put(g, cursors_[at(g)].trace, point, traces);
    active_ = g;
    // Copied because the loop below may place cursors again, while the moved x is still needed for
    // the spacing.
    const Cursor moved = cursors_[at(g)];
    const int traceCount = std::min(static_cast<int>(traces.y.size()), kCursorCount);
    for (int t = 0; t < traceCount; ++t) {
        const int c = t + 1;
        // With the cursor lock on, all trace cursors follow. A dragged side band must not take
        // cursor 1 along, because the new spacing is measured from cursor 1 and would come out as
        // zero.
        if ((g == 1 || mode != CursorMode::SideBand) && (g == c || cursorLock)) {
            put(c, t, moved.point, traces);
            positions_[at(c)] = moved.x;
        }
    }
    // Only a trend plot's cursor 1 stands for a record the user chose; elsewhere a live trend drawn
    // later in this window still follows its newest point.
    if (g == 1 && trend)
        moved_ = true;
    CursorMove result;
    switch (mode) {
    case CursorMode::Harmonic:
        // An extra cursor dragged in this mode returns to its multiple of cursor 1's point.
        placeHarmonics(traces);
        result.refreshList = true;
        break;
    case CursorMode::SideBand:
        // The distance is divided by the cursor's order: with cursor 1 at 100, dragging cursor 3
        // (order 2) to 90 gives a spacing of 5, and all ten side bands move to match.
        if (g >= kFirstExtra)
            spacing_ = floorSpacing(std::abs(moved.x - cursors_[1].x) / sideBandOrder(g), traces);
        placeSideBands(traces);
        result.refreshList = true;
        break;
    case CursorMode::SpectralPeak:
        result.refreshList = true;
        break;
    case CursorMode::Normal:
        break;
    }
    result.selectRecord = trend && moved_;
    // A move asks for either a record selection or a refresh of the values, never both.
    result.refreshValues = !result.selectRecord;
    return result;
}

CursorMove CursorModel::move(int g, double atX, const CursorTraces& traces, CursorMode mode, bool cursorLock,
                             bool trend) {
    return moveTo(g, traces.nearest(atX), traces, mode, cursorLock, trend);
}

CursorMove CursorModel::step(int direction, const CursorTraces& traces, CursorMode mode, bool cursorLock,
                             bool trend) {
    if (mode == CursorMode::SideBand && traces.frequency && traces.y.size() == 1) {
        // With resolution 0.5 a spacing of 2.0 steps to 2.5 or 1.5, and it stops shrinking at 0.5.
        spacing_ = floorSpacing(spacing_ + direction * traces.resolution, traces);
        placeSideBands(traces);
        return {true, false, true};
    }
    const int g = cursors_[at(active_)].shown ? active_ : 1;
    // Stepping past the first or last point is harmless, because put clamps it and the cursor
    // stays at the end.
    return moveTo(g, cursors_[at(g)].point + direction, traces, mode, cursorLock, trend);
}

void CursorModel::keepPositions() {
    for (int c = 1; c <= kCursorCount; ++c)
        if (cursors_[at(c)].shown)
            positions_[at(c)] = cursors_[at(c)].x;
}

void CursorModel::setSideBandSpacing(double spacing, const CursorTraces& traces) {
    spacing_ = floorSpacing(spacing, traces);
    // When cursor 2 is hidden only the spacing is stored, and the next side-band set-up uses it.
    if (traces.frequency && traces.y.size() == 1 && cursors_[kFirstExtra].shown)
        placeSideBands(traces);
}

void CursorModel::placeMain(int point, const CursorTraces& traces) {
    put(1, 0, point, traces);
    // Keeping the x lets the next draw bring cursor 1 back to this point.
    positions_[1] = cursors_[1].x;
}

} // namespace varnek
