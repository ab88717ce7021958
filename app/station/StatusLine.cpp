/*
 * Builds the status and alarm lines as strings from the station state and the live values;
 * printing is left to the caller, and nothing is modified. Both take channel and tach numbers that
 * count from 1.
 */
#include "StatusLine.h"

#include "model/ConfigDerivation.h"
#include "model/Format.h"

#include <array>

namespace varnek {

std::string statusLine(const Station& st, const LiveResults& live) {
    std::string line = "block " + std::to_string(st.CurrentIndex.BlockNumber);
    if (st.gTachCount < 1)
        line += "  no tach";
    // Speed is indexed from 0, so tach 1 reads entry 0. The second bound keeps a larger tach count
    // inside kMaxTachs.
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

std::string alarmLine(const Station& st, const AlarmRecord& alarm) {
    static const std::array<const char*, kLevels + 1> levels = {"?", "HI-HI", "HI", "LO", "LO-LO"};
    // A level outside 1 to kLevels selects entry 0, "?", so the array is never read out of range.
    const int level = alarm.Level >= 1 && alarm.Level <= kLevels ? alarm.Level : 0;
    // The names are looked up only when all three numbers are in range; otherwise the line still
    // appears, with the numbers alone.
    const bool cellKnown = alarm.Channel >= 1 && alarm.Channel <= kChannels && alarm.Bin >= 1 &&
                           alarm.Bin <= kBins && alarm.Tach >= 1 && alarm.Tach <= kMaxTachs;
    std::string line = std::string("alarm ") + levels[static_cast<std::size_t>(level)] + "  " +
                       formatDate(alarm.TimeStamp, "dd-mmm-yyyy hh:mm:ss") + " . " +
                       formatNumber(alarm.Milliseconds, "000") + "  ch " + std::to_string(alarm.Channel);
    if (cellKnown) {
        line += " " + st.gConfig.chan.ChannelName[static_cast<std::size_t>(alarm.Channel)] + "  " +
                shownBandName(st, alarm.Channel, alarm.Bin, alarm.Tach);
    }
    return line + "  tach " + std::to_string(alarm.Tach) + "  " + FormatValue(alarm.Value);
}

} // namespace varnek
