/*
 * Picks a y range by scale mode, then repairs it in a fixed order: an invalid range is replaced
 * first, so that the log-axis floor also applies to the replacement.
 */
#include "display/YScaling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnek {

namespace {

constexpr double kLogFloor = 0.000001;

} // namespace

AxisRange autoRange(double smallest, double largest) {
    // Each end moves by its own magnitude: -10 .. 5 gives -11 .. 5.5, and an end at 0 stays there.
    return {smallest - std::abs(smallest) * 0.1, largest + std::abs(largest) * 0.1};
}

AxisRange yRangeFor(ScaleMode mode, const std::vector<TraceRanges>& traces, const AxisRange& user,
                    bool logAxis) {
    AxisRange range;
    if (mode == ScaleMode::User) {
        range = user;
    } else if (!traces.empty()) {
        // The inverted start makes the first trace replace both ends.
        range = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
        for (const TraceRanges& t : traces) {
            const AxisRange& r = mode == ScaleMode::Instrument ? t.instrument : t.drawn;
            range.min = std::min(range.min, r.min);
            range.max = std::max(range.max, r.max);
        }
        if (mode == ScaleMode::Auto)
            range = autoRange(range.min, range.max);
    }
    if (!range.valid() && !traces.empty())
        range = traces.front().instrument;
    if (logAxis && range.min <= 0.0)
        range.min = range.max * kLogFloor;
    return range;
}

} // namespace varnek
