#include "StatusLine.h"

#include "model/ConfigDerivation.h"
#include "model/Format.h"

namespace varnek {

std::string statusLine(const Station& st, const LiveResults& live) {
    std::string line = "block " + std::to_string(st.CurrentIndex.BlockNumber);
    if (st.gTachCount < 1)
        line += "  no tach";
    for (int t = 1; t <= st.gTachCount && t <= kMaxTachs; ++t)
        line += "  tach " + std::to_string(t) + " " +
                FormatValue(st.CurrentIndex.Speed[static_cast<std::size_t>(t - 1)]) + " RPM";
    const GaugeValues& overall = live.gauges[0].value;
    for (int c = 1; c <= kChannels; ++c) {
        const std::string& type = st.gConfig.chan.ChannelType[c];
        if (type == "U" || type == "K" || type.empty())
            continue;
        line += "  ch " + std::to_string(c) + " " + FormatValue(overall.at(c, 1));
        const std::string units = IntegratedUnits(st.gConfig, c, 0, st.gConfig);
        if (!units.empty())
            line += " " + units;
    }
    return line;
}

} // namespace varnek
