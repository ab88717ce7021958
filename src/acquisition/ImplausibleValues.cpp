/*
 * Scans bin 1 of each channel across all the given gauge sets with isImplausibleOverall, and joins
 * the channels that fail into the text of a single notice.
 */
#include "acquisition/ImplausibleValues.h"

#include "model/Format.h"

#include <algorithm>

namespace varnek {

AcquisitionNotice implausibleValuesNotice(const ChannelConfig& chan, std::span<const GaugeSet> sets) {
    std::string channels;
    for (int c = 1; c <= kChannels; ++c) {
        float highest = 0.0f;
        bool implausible = false;
        for (const GaugeSet& set : sets) {
            const float overall = set.value.at(c, 1);
            if (isImplausibleOverall(chan, c, overall)) {
                // The first implausible overall is taken as it stands and later ones can only
                // raise it, so plausible readings from other sets stay out: with RangeMax 10,
                // overalls of 8, 141 and 120 report 141.
                highest = implausible ? std::max(highest, overall) : overall;
                implausible = true;
            }
        }
        if (!implausible)
            continue;
        const auto i = static_cast<std::size_t>(c);
        // Channels without units get no trailing space after their numbers.
        const std::string units = chan.Units[i].empty() ? "" : " " + chan.Units[i];
        channels += (channels.empty() ? "" : "; ") + std::string("channel ") + std::to_string(c) +
                    (chan.ChannelName[i].empty() ? "" : " (" + chan.ChannelName[i] + ")") + " " +
                    FormatValue(highest) + units + " against " + FormatValue(chan.RangeMin[i]) + " to " +
                    FormatValue(chan.RangeMax[i]) + units;
    }
    return {"implausible values", "Implausible values, more than 10 times the range: " + channels +
                                      ". Blocks like these are not stored, and the analyser is set up again "
                                      "after each of them."};
}

} // namespace varnek
