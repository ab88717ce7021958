/*
 * Turns a cross-spectrum angle into the phase to show, corrects the 1x amplitude for its distance
 * from a spectrum line, and averages amplitude and phase pairs. The functions keep no state;
 * vectorAverage goes through toRectangular and back through toPolar.
 */
#include "acquisition/OneXVector.h"

#include <cmath>
#include <numbers>

namespace varnek {

namespace {
constexpr double kDegPerRad = 180.0 / std::numbers::pi;
}

double shownPhaseDegrees(double radians, bool negativeTrigger, int integration) {
    double deg = radians * kDegPerRad;
    if (negativeTrigger) {
        deg += 180.0;
    }
    if (integration == 1) {
        deg += 90.0;
    } else if (integration == 2) {
        deg += 180.0;
    }
    // For radians within -pi..pi the sum is at most 540 degrees, so one turn is enough; exactly
    // 360 stays 360.
    if (deg > 360.0) {
        deg -= 360.0;
    } else if (deg < 0.0) {
        deg += 360.0;
    }
    return deg;
}

double hanningScallopFactor(double speedRpm, int k, double deltaF) {
    const double f1 = speedRpm / 60.0;
    const double d = std::abs(f1 - k * deltaF) / deltaF;
    double a = 4.0 * d;
    if (a > 1.0) {
        a = std::abs(a - 2.0);
    }
    // Second fold, at twice the rate of the first: at d = 0.25, a is 1 and b is 0, giving 1 +
    // 0.089 - 0.048 = 1.041.
    double b = 2.0 * a;
    if (b > 1.0) {
        b = std::abs(b - 2.0);
    }
    return 1.0 + 0.178 * (d / 0.5) - 0.048 * a - 0.012 * b;
}

RectVector toRectangular(PhaseVector v) {
    const double rad = v.phaseDeg / kDegPerRad;
    return {v.amplitude * std::cos(rad), v.amplitude * std::sin(rad)};
}

PhaseVector toPolar(RectVector r) {
    PhaseVector v;
    v.amplitude = std::sqrt(r.x * r.x + r.y * r.y);
    if (r.x == 0.0) {
        v.phaseDeg = r.y >= 0.0 ? 90.0 : 270.0;
        return v;
    }
    v.phaseDeg = std::atan(r.y / r.x) * kDegPerRad;
    if (r.x < 0.0) {
        v.phaseDeg += 180.0;
    }
    if (v.phaseDeg < 0.0) {
        v.phaseDeg += 360.0;
    }
    return v;
}

PhaseVector vectorAverage(PhaseVector stored, PhaseVector added, int n) {
    if (n < 2) {
        return added;
    }
    // Averaging components puts 350 and 10 degrees near 0, where averaging the angles would give
    // 180.
    const RectVector o = toRectangular(stored);
    const RectVector a = toRectangular(added);
    return toPolar({((n - 1) * o.x + a.x) / n, ((n - 1) * o.y + a.y) / n});
}

} // namespace varnek
