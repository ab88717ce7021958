#pragma once
// What happens when limit checking finds a new crossing (LogAlarm), and the alarm latches as the gauges
// show them: clearing them all, the pointer colour of a channel and the list-mode markers.

#include "model/AlarmRecord.h"
#include "model/Station.h"
#include "monitor/AlarmOutputs.h"
#include "monitor/LimitChecker.h"
#include "storage/AlarmLog.h"

#include <cstdint>
#include <functional>
#include <string>

namespace varnek {

/// Colour of a present-value pointer without any latch set (32-bit, red in the low byte).
inline constexpr int32_t kColourNoAlarm = 0x00FF00;

class AlarmEvents final : public AlarmEventSink {
public:
    /// Called after an entry was appended to the alarm log (station.LastAlarm holds it): the main window
    /// refreshes its alarm labels from it.
    using LoggedHandler = std::function<void(const AlarmRecord& entry)>;

    /// station and log must outlive this object; outputs may be null (no relay module) and must outlive
    /// it otherwise.
    AlarmEvents(Station& station, AlarmLog& log, AlarmOutputs* outputs = nullptr);

    void setOutputs(AlarmOutputs* outputs) { outputs_ = outputs; }
    void setLoggedHandler(LoggedHandler handler) { logged_ = std::move(handler); }

    /// LogAlarm(c, b, t, L, v). Nothing happens until limit checking has completed a pass
    /// (gLimitsPrimed) or while the speed range forbids alarms in this block (gAlarmAllowed false): the
    /// caller has latched the crossing anyway, so it is not logged later while it lasts. Otherwise:
    /// appends the entry to the alarm log (the current block's time stamp, FifoPointer as the record
    /// before the block), asks for the block to be stored (gStoreNow), tells the relay outputs when the
    /// digital I/O switch is on (gRelaysOn), and calls the logged handler. A failed append has already
    /// been shown to the operator; the block is still stored and the relays still fire.
    void LogAlarm(int channel, int bin, int tach, int level, float value) override;

private:
    Station& st_;
    AlarmLog& log_;
    AlarmOutputs* outputs_;
    LoggedHandler logged_;
};

/// ClearAlarmLatches: every gAlarmLatch element becomes false (acquisition start, limit checking off).
void ClearAlarmLatches(Station& station);

/// The first latch set among HI-HI, HI, LO-LO, LO (in that order) of channel c, bin b, tach reference t:
/// its level, or 0 when none is set.
int firstLatchedLevel(const Station& station, int c, int b, int t);

/// LatchColour(c): colour of gauge c's present-value pointer from the latches of the selected bin (also
/// for a tach channel) and the selected tach reference: AlarmColor of the first level set in the order
/// HI-HI, HI, LO-LO, LO, or green when none is set. A selected bin outside 1..10 counts as 1, a tach
/// reference outside 1..3 as 1.
int32_t LatchColour(const Station& station, int c, int selectedBin, int selectedTach);

/// Marker at the end of a bin's line in the gauge list mode, from the same latches in the same order:
/// "   >>" HI-HI, "   >" HI, "   <<" LO-LO, "   <" LO, empty for none.
std::string limitMarker(const Station& station, int c, int b, int t);

} // namespace varnek
