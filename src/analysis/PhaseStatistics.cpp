#include "analysis/PhaseStatistics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace varnek {

namespace {

constexpr double kFullTurn = 360.0;
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Keeps the deviation finite when the values cancel out (e.g. 0 and 180): about 424 degrees.
constexpr double kSmallestResultant = 1e-12;

double normalised(double degrees) {
    const double d = std::fmod(degrees, kFullTurn);
    return d < 0.0 ? d + kFullTurn : (d >= kFullTurn ? 0.0 : d);
}

/// The arc that leaves out the widest gap between neighbouring angles.
void smallestArc(std::vector<double> angles, PhaseStatistics& out) {
    std::sort(angles.begin(), angles.end());
    // The gap from the last angle round to the first one.
    double widestGap = angles.front() + kFullTurn - angles.back();
    std::size_t first = 0;
    for (std::size_t i = 1; i < angles.size(); ++i)
        if (angles[i] - angles[i - 1] > widestGap) {
            widestGap = angles[i] - angles[i - 1];
            first = i;
        }
    out.minimum = angles[first];
    out.maximum = angles[first == 0 ? angles.size() - 1 : first - 1];
}

} // namespace

PhaseStatistics phaseStatistics(std::span<const double> degrees) {
    PhaseStatistics out;
    if (degrees.empty())
        return out;
    std::vector<double> angles;
    angles.reserve(degrees.size());
    double sumCos = 0.0;
    double sumSin = 0.0;
    for (const double d : degrees) {
        angles.push_back(normalised(d));
        sumCos += std::cos(angles.back() * kRadiansPerDegree);
        sumSin += std::sin(angles.back() * kRadiansPerDegree);
    }
    const auto n = static_cast<double>(angles.size());
    const double resultant = std::min(1.0, std::hypot(sumCos, sumSin) / n);
    out.mean = normalised(std::atan2(sumSin, sumCos) / kRadiansPerDegree);
    // Scaled like a sample deviation, so a tight spread of phases gets the deviation the other bins'
    // values would: limits multiply it by the same sigmas.
    const double sampleScale = n > 1.0 ? std::sqrt(n / (n - 1.0)) : 0.0;
    out.deviation =
        sampleScale * std::sqrt(-2.0 * std::log(std::max(resultant, kSmallestResultant))) / kRadiansPerDegree;
    smallestArc(std::move(angles), out);
    return out;
}

} // namespace varnek
