/*
 * Picks a gauge value's bounds by bin first and by channel second, so the two special bins bypass
 * the channel's configured RangeMin and RangeMax.
 */
#include "analysis/ValueRange.h"

namespace varnek {

namespace {
constexpr int kDcGapBin = 2;
constexpr int kPhaseBin = 4;
} // namespace

ValueRange valueRange(const ConfigSet& config, int channel, int bin) {
    const auto c = static_cast<std::size_t>(channel);
    if (bin == kDcGapBin)
        return {-config.chan.FullScaleVolts[c], config.chan.FullScaleVolts[c]};
    if (bin == kPhaseBin)
        return {0.0, 360.0};
    return {config.chan.RangeMin[c], config.chan.RangeMax[c]};
}

} // namespace varnek
