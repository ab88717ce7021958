#pragma once
// The range a gauge value of a channel and bin can take: statistics count only values inside it, and
// generated limits stay within it.

#include "model/ConfigSet.h"

namespace varnek {

struct ValueRange {
    double lower = 0.0;
    double upper = 0.0;
};

/// Bin 2 (DC gap): -FullScaleVolts .. +FullScaleVolts; bin 4 (1x phase): 0 .. 360; any other bin
/// RangeMin .. RangeMax of the channel.
ValueRange valueRange(const ConfigSet& config, int channel, int bin);

} // namespace varnek
