#include "model/RecordDamage.h"

#include "model/Numbering.h"

#include <cmath>
#include <sstream>

namespace varnek {

namespace {

// Days from 30 December 1899 to the end of the year 9999: no later date can be shown.
constexpr double kLastShownDay = 2958466.0;
constexpr int kLastMillisecond = 999;

std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::optional<std::string> timeDamage(double timeStamp, int milliseconds) {
    if (!std::isfinite(timeStamp) || timeStamp < 0.0 || timeStamp >= kLastShownDay)
        return "time stamp " + numberText(timeStamp);
    if (milliseconds < 0 || milliseconds > kLastMillisecond)
        return "milliseconds " + std::to_string(milliseconds);
    return std::nullopt;
}

} // namespace

std::optional<std::string> recordDamage(const HistoryIndex& index) {
    return timeDamage(index.TimeStamp, index.Milliseconds);
}

std::optional<std::string> recordDamage(const AlarmRecord& a) {
    if (auto why = timeDamage(a.TimeStamp, a.Milliseconds))
        return why;
    if (a.Channel < 1 || a.Channel > kChannels)
        return "alarm of channel " + std::to_string(a.Channel);
    if (a.Level < 1 || a.Level > kLevels)
        return "alarm level " + std::to_string(a.Level);
    if (a.Bin < 1 || a.Bin > kBins)
        return "alarm of band " + std::to_string(a.Bin);
    if (a.Tach < 0 || a.Tach > kMaxTachs)
        return "alarm of tach " + std::to_string(a.Tach);
    if (!std::isfinite(a.Value))
        return "alarm value " + numberText(a.Value);
    return std::nullopt;
}

std::string damagedRecordLine(const std::string& what, long number, const std::string& why) {
    return "Damaged " + what + " " + std::to_string(number) + " (" + why + ")";
}

} // namespace varnek
