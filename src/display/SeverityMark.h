#pragma once
// How a channel's severity zone is shown beside its gauge: the zone letter on the zone's colour (A green,
// B yellow, C orange, D red) and a short text with the velocity that put it there.

#include "acquisition/BlockSeverity.h"

#include <cstdint>
#include <string>

namespace varnek {

/// Colours of the zones, red in the low byte.
int32_t zoneColour(SeverityZone zone);

struct SeverityMark {
    char letter = 'A';
    int32_t colour = 0;
    std::string text; // "Zone B: 2.345 mm/s RMS 10-1000 Hz"
};

SeverityMark severityMark(const ChannelSeverity& reading);

} // namespace varnek
