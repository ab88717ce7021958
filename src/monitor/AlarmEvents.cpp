#include "monitor/AlarmEvents.h"

#include "model/Numbering.h"

#include <array>

namespace varnek {

namespace {

int selectedBinOf(int selectedBin) {
    return selectedBin >= 1 && selectedBin <= kBins ? selectedBin : 1;
}

int selectedTachOf(int selectedTach) {
    return selectedTach >= 1 && selectedTach <= kMaxTachs ? selectedTach : 1;
}

} // namespace

AlarmEvents::AlarmEvents(Station& station, AlarmLog& log, AlarmOutputs* outputs)
    : st_(station), log_(log), outputs_(outputs) {}

void AlarmEvents::LogAlarm(int channel, int bin, int tach, int level, float value) {
    // The first pass after limit checking (or the engine) starts, and any block outside the alarm speed
    // range, only latches: conditions already present are reported once they have cleared and returned.
    if (!st_.gLimitsPrimed || !st_.gAlarmAllowed)
        return;
    const bool appended = log_.AppendAlarm(channel, bin, tach, level, value);
    // The block that raised the alarm becomes the next history record, the one the entry points at.
    st_.gStoreNow = true;
    if (st_.gRelaysOn && outputs_ != nullptr)
        outputs_->alarmRaised(channel, level);
    if (appended && logged_)
        logged_(st_.LastAlarm);
}

void ClearAlarmLatches(Station& station) {
    station.gAlarmLatch.clear();
}

int firstLatchedLevel(const Station& station, int c, int b, int t) {
    for (const int level : {HiHi, Hi, LoLo, Lo})
        if (station.gAlarmLatch(c, b, level, t))
            return level;
    return 0;
}

int32_t LatchColour(const Station& station, int c, int selectedBin, int selectedTach) {
    const int level = firstLatchedLevel(station, c, selectedBinOf(selectedBin), selectedTachOf(selectedTach));
    if (level == 0)
        return kColourNoAlarm;
    return station.displayPrefs.AlarmColor[static_cast<std::size_t>(level)];
}

std::string limitMarker(const Station& station, int c, int b, int t) {
    static const std::array<const char*, kLevels + 1> markers = {"", "   >>", "   >", "   <", "   <<"};
    return markers[static_cast<std::size_t>(firstLatchedLevel(station, c, b, t))];
}

} // namespace varnek
