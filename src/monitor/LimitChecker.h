#pragma once
// Limit checking: every gauge value of a block against its four limits (HI-HI, HI, LO, LO-LO of the
// LimitTable), with latches so that one lasting exceedance gives one alarm event. A value on a limit is
// inside it; a limit of 0 means the level is not used.

#include "model/GaugeSet.h"
#include "model/LimitTable.h"
#include "model/Station.h"

#include <span>

namespace varnek {

/// The bin of the 1x phase, whose limits wrap around 360 degrees.
inline constexpr int kPhaseBin = 4;

/// Receives each new crossing that CheckLimits finds (level 1 HI-HI, 2 HI, 3 LO, 4 LO-LO).
class AlarmEventSink {
public:
    virtual ~AlarmEventSink() = default;
    virtual void LogAlarm(int channel, int bin, int tach, int level, float value) = 0;
};

/// The limit that value v is compared with at `level` of (c, b, t). For the 1x phase a limit may lie on
/// the far side of 0 / 360 degrees: an upper limit that v exceeds is taken 360 higher when it lies below
/// the LO or LO-LO limit (e.g. HI 60 with LO 300: 350 is compared with 420), a lower limit that v falls
/// under is taken 360 lower when it lies above the HI-HI or HI limit. Levels that are not used (limit 0)
/// are left out of these comparisons, so a phase cell with only low limits (or only high ones) alarms
/// like any other bin instead of wrapping every value away. Other bins: the stored limit.
float comparedLimit(const LimitTable& limits, int c, int b, int level, int t, float v);

/// CheckLimits(t, c, b): compares the present value of bin b of channel c in gauge set t (gauges[t - 1])
/// with its limits, updates station.gAlarmLatch and calls sink.LogAlarm for each new crossing. The overall
/// (bin 1) and DC gap (bin 2) do not depend on the tach reference and are checked for t = 1 only.
/// Upper side first: a new HI-HI crossing also latches HI, a new HI crossing clears the HI-HI latch; a
/// crossing on one side clears both latches of the other side; a value back inside a limit clears that
/// level's latch. The latch is set whether or not the sink logs the event.
void CheckLimits(Station& station, std::span<const GaugeSet> gauges, int t, int c, int b,
                 AlarmEventSink& sink);

/// One block's checking pass: t = 1..N (N = gTachCount, at least 1) outermost, channels 1..8, bins 1..10
/// innermost. The block processing runs it when limit checking is on and no restart is pending, and sets
/// gLimitsPrimed afterwards.
void checkAllLimits(Station& station, std::span<const GaugeSet> gauges, AlarmEventSink& sink);

} // namespace varnek
