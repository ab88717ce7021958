#pragma once
// The y range of a plot for its scale mode: the instrument ranges, the ranges of the drawn values
// widened by a tenth of their own magnitudes, or the user's zoom; the union over the traces; a log
// axis never starts at or below zero.

#include "display/PlotWindow.h"

#include <vector>

namespace varnek {

/// The ranges of one trace.
struct TraceRanges {
    AxisRange instrument;
    AxisRange drawn; // smallest and largest value drawn
};

/// Range of the drawn values widened by 10 % of their own magnitudes (0 .. 2 gives 0 .. 2.2).
AxisRange autoRange(double smallest, double largest);

/// The y range for `mode` over the traces; the first trace's instrument range when the result is empty;
/// on a log axis a minimum at or below zero becomes the maximum x 0.000001.
AxisRange yRangeFor(ScaleMode mode, const std::vector<TraceRanges>& traces, const AxisRange& user,
                    bool logAxis);

} // namespace varnek
