/*
 * Fills a trace's header from the configuration arrays, which c indexes directly, and leaves the
 * sample values to the caller.
 */
#include "display/ChannelTrace.h"

namespace varnek {

PlotTrace channelTrace(const ConfigSet& set, int c, std::string units) {
    const auto i = static_cast<std::size_t>(c);
    PlotTrace t;
    t.channel = c;
    t.name = set.chan.ChannelName[i];
    t.units = std::move(units);
    t.rangeMin = set.chan.RangeMin[i];
    t.rangeMax = set.chan.RangeMax[i];
    return t;
}

} // namespace varnek
