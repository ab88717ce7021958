#pragma once
// The restart rule's test for implausible values (an overall above 10 x the channel's RangeMax points at a
// front end that lost its settings, or a recording scaled wrongly), and the notice that says which
// channels read such values and by how much.

#include "acquisition/AcquisitionNotice.h"
#include "model/ChannelConfig.h"
#include "model/GaugeSet.h"

#include <span>

namespace varnek {

inline constexpr double kImplausibleRangeFactor = 10.0;
/// More (channel, tach reference) pairs than this with implausible overalls restart the run.
inline constexpr int kImplausiblePairLimit = 2;

inline bool isImplausibleOverall(const ChannelConfig& chan, int channel, float overall) {
    return chan.type(channel) != 'U' &&
           overall > kImplausibleRangeFactor * chan.RangeMax[static_cast<std::size_t>(channel)];
}

/// Names every connected channel whose overall is implausible in one of `sets`, with its highest value
/// against its range, e.g. "Implausible values, more than 10 times the range: channel 1 (Bearing 1)
/// 141 g against 0 to 10 g; ...". One subject for all of them.
AcquisitionNotice implausibleValuesNotice(const ChannelConfig& chan, std::span<const GaugeSet> sets);

} // namespace varnek
