#include "display/TrendStore.h"

#include "acquisition/OneXVector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnek {

namespace {

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

bool hasGap(char type) {
    return type != 'K' && type != 'S' && type != 'U';
}

/// Attitude angle of a shaft position (x, y) for gap g1 of the X probe: 0 straight below the bearing
/// centre, growing towards the side the shaft climbs. A shaft straight below or at the centre is at 0
/// (the quadrant rule alone would give -180 there).
double attitude(double x, double y, double g1, bool reversed) {
    if (g1 == 0.0 || (x == 0.0 && y <= 0.0))
        return 0.0;
    double t = 0.0;
    if (x != 0.0)
        t = std::atan(y / x) * 180.0 / std::numbers::pi;
    else
        t = y > 0.0 ? 90.0 : 270.0;
    const double a = x > 0.0 ? t + 90.0 : 90.0 - t;
    return reversed && a != 0.0 ? -a : a;
}

} // namespace

PhaseVector DerivedValuesPlan::compensated(PhaseVector measured, const Channel& ch) {
    if (ch.runout) {
        const RectVector m = toRectangular(measured);
        return toPolar({m.x - ch.runoutX, m.y - ch.runoutY});
    }
    // Without a reference the measured vector stays, brought into 0..360 as the round trip through
    // the rectangular form would (a negative amplitude turns half a revolution; a zero vector is at 90).
    if (measured.amplitude == 0.0)
        return {0.0, 90.0};
    double phase = measured.phaseDeg + (measured.amplitude < 0.0 ? 180.0 : 0.0);
    phase = std::fmod(phase, 360.0);
    return {std::abs(measured.amplitude), phase < 0.0 ? phase + 360.0 : phase};
}

DerivedValuesPlan::DerivedValuesPlan(const ConfigSet& refs, const ConfigSet& view, int refTachChannel) {
    const ChannelConfig& r = refs.chan;
    const ChannelConfig& v = view.chan;
    for (int c = 1; c <= kChannels; ++c) {
        Channel& ch = channels_[at(c)];
        ch.derived = hasGap(v.type(c));
        ch.gapRef = r.GapRefVolts[at(c)];
        ch.euPerVolt = r.EuPerVolt[at(c)];
        const RectVector runout = toRectangular({r.AmpRef1x[at(c)], r.PhaseRef1x[at(c)]});
        ch.runoutX = runout.x;
        ch.runoutY = runout.y;
        ch.runout = r.AmpRef1x[at(c)] != 0.0;
    }
    for (int c = 1; c <= kChannels; ++c) {
        const int pair = v.ProbePair[at(c)];
        if (v.type(c) != 'X' || pair < 1 || pair > kChannels)
            continue;
        const double a1 = radians(v.Angle[at(c)] + 90.0);
        const double a2 = radians(v.Angle[at(pair)] + 90.0);
        pairs_.push_back(
            {c, pair, std::cos(a1), std::sin(a1), std::cos(a2), std::sin(a2), v.BearingClearance[at(c)]});
    }
    reversed_ = refTachChannel > 0 && v.RotationDir[at(refTachChannel)] == 1;
}

void DerivedValuesPlan::apply(TrendPoint& p) const {
    for (int c = 1; c <= kChannels; ++c) {
        p.gap[at(c)] = p.ampComp[at(c)] = p.phaseComp[at(c)] = p.ecc[at(c)] = p.attitude[at(c)] = 0.0f;
        const Channel& ch = channels_[at(c)];
        if (!ch.derived)
            continue;
        p.gap[at(c)] = static_cast<float>((p.gauges.at(c, 2) - ch.gapRef) * ch.euPerVolt);
        const PhaseVector comp = compensated({p.gauges.at(c, 3), p.gauges.at(c, 4)}, ch);
        p.ampComp[at(c)] = static_cast<float>(comp.amplitude);
        p.phaseComp[at(c)] = static_cast<float>(comp.phaseDeg);
    }
    for (const ProbePairGeometry& g : pairs_) {
        const double g1 = p.gap[at(g.x)];
        const double g2 = p.gap[at(g.y)];
        // Probes at right angles leave rounding residues of the turn (cos 90 degrees is not exactly 0):
        // below a billionth of the sizes involved a coordinate is 0, so that a shaft straight below or
        // at the centre is recognised as such.
        const double tiny = 1e-9 * (std::abs(g1) + std::abs(g2) + std::abs(g.clearance));
        const auto snapped = [tiny](double value) { return std::abs(value) <= tiny ? 0.0 : value; };
        const double x = snapped(g1 * g.cosX + g2 * g.cosY);
        const double y = snapped(g1 * g.sinX + g2 * g.sinY - g.clearance * 0.5);
        p.ecc[at(g.x)] = static_cast<float>(std::sqrt(x * x + y * y));
        p.attitude[at(g.x)] = static_cast<float>(attitude(x, y, g1, reversed_));
    }
}

void computeDerivedValues(TrendPoint& p, const ConfigSet& refs, const ConfigSet& view, int refTachChannel) {
    DerivedValuesPlan(refs, view, refTachChannel).apply(p);
}

int32_t TrendStore::maxLivePoints() {
    return static_cast<int32_t>(kMaxTrendBytes / sizeof(TrendPoint));
}

void TrendStore::sizeForSelection(int32_t count) {
    length_ = std::max(count, 0);
    points_.assign(at(length_), TrendPoint{});
    last_ = 0;
    wrapped_ = false;
    live_ = false;
    rebuild_ = true;
    lastMsec_ = -1;
}

void TrendStore::sizeForLive(int32_t trendBlocks) {
    length_ = std::clamp(trendBlocks, 1, maxLivePoints());
    points_.clear(); // grows as points arrive, so a long span costs memory only once it is filled
    last_ = 0;
    wrapped_ = false;
    live_ = true;
    rebuild_ = false;
    lastMsec_ = -1;
}

void TrendStore::setPoint(int32_t k, const TrendPoint& point) {
    if (k >= 1 && k <= static_cast<int32_t>(points_.size()))
        points_[at(k - 1)] = point;
}

bool TrendStore::appendLive(const TrendPoint& point) {
    if (!live_ || point.msec == lastMsec_)
        return false;
    int32_t k = last_ + 1;
    if (k > length_) {
        k = 1;
        wrapped_ = true;
    }
    if (k > static_cast<int32_t>(points_.size()))
        points_.push_back(point);
    else
        points_[at(k - 1)] = point;
    last_ = k;
    lastMsec_ = point.msec;
    return true;
}

const TrendPoint& TrendStore::point(int32_t k) const {
    static const TrendPoint empty{};
    if (k < 1 || k > static_cast<int32_t>(points_.size()))
        return empty;
    return points_[at(k - 1)];
}

std::vector<int32_t> TrendStore::order() const {
    std::vector<int32_t> out;
    if (!live_) {
        for (int32_t k = 1; k <= length_; ++k)
            out.push_back(k);
        return out;
    }
    if (wrapped_)
        for (int32_t k = last_ + 1; k <= length_; ++k)
            out.push_back(k);
    for (int32_t k = 1; k <= last_; ++k)
        out.push_back(k);
    return out;
}

void TrendStore::recompute(const ConfigSet& refs, const ConfigSet& view, int refTachChannel) {
    const DerivedValuesPlan plan(refs, view, refTachChannel);
    for (TrendPoint& p : points_)
        plan.apply(p);
}

} // namespace varnek
