/*
 * Works out tick values, row thinning and row labels from plain numbers, keeping no state between
 * calls.
 */
#include "display/WaterfallAxes.h"

#include "model/Format.h"

#include <algorithm>
#include <cmath>

namespace varnek {

std::vector<double> roundTicks(double extent, int most) {
    std::vector<double> ticks;
    // Written negated so that a NaN extent also gives no ticks.
    if (!(extent > 0.0) || most < 1)
        return ticks;
    const double raw = extent / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    // Extent 1000 with `most` 7: raw is 142.9 and power 100, so 100 is too small and 200 is taken.
    for (double f : {1.0, 2.0, 5.0, 10.0}) {
        step = f * power;
        if (step >= raw * (1.0 - 1e-9))
            break;
    }
    // The slack keeps a last tick that rounding puts just past the extent.
    for (int k = 0; k * step <= extent * (1.0 + 1e-9); ++k)
        ticks.push_back(k * step);
    return ticks;
}

int rowStride(int rows, double depthPixels, double minPixels) {
    if (rows <= 1 || depthPixels <= 0.0 || minPixels <= 0.0)
        return 1;
    const double apart = depthPixels / (rows - 1);
    // 101 rows over 100 pixels lie 1 apart, so a minimum of 3 gives stride 3.
    return apart >= minPixels ? 1 : static_cast<int>(std::ceil(minPixels / apart));
}

std::string depthLabel(double speedRpm, double time) {
    if (speedRpm > 0.0)
        return formatNumber(speedRpm, "0") + " RPM";
    return formatDate(time, "hh:mm:ss");
}

} // namespace varnek
