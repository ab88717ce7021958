#pragma once
// The limit pointers of the main window's slide gauges, as data: which value each of pointers 3 to 6
// (HI-HI, HI, LO, LO-LO) shows and whether it is visible, the colours of all six pointers, and the limit a
// moved pointer writes. The gauges call these; nothing here knows about widgets.

#include "model/Numbering.h"
#include "model/Station.h"
#include "storage/Project.h"

#include <array>
#include <cstdint>

namespace varnek {

/// Pointers of a gauge: 1 present value, 2 peak hold, 3 HI-HI, 4 HI, 5 LO, 6 LO-LO limit.
inline constexpr int kFirstLimitPointer = 3;
inline constexpr int kLastLimitPointer = 6;

/// One limit pointer of a gauge.
struct LimitPointer {
    float value = 0.0f;
    bool visible = false;
    friend bool operator==(const LimitPointer&, const LimitPointer&) = default;
};

/// Pointers 3..6 of one gauge; element L - 1 is the pointer of level L (pointer L + 2).
using GaugeLimitPointers = std::array<LimitPointer, kLevels>;

/// The bin whose limits gauge c shows: the selected bin (outside 1..10 taken as 1), but a tach channel's
/// gauge shows its speed, so bin 1 unless bin 2 (its DC level) is selected. A channel outside 1..8 throws
/// std::out_of_range (here and in the functions below).
int limitPointerBin(const Station& station, int c, int selectedBin);

/// Data for ShowLimitPointers, gauge c: pointer L + 2 takes Limit(c, b', L, selected tach) and is
/// visible when that limit is not 0 and limit checking is on (gLimitCheckOn). No phase wrap is applied.
/// A selected tach reference outside 1..3 counts as 1.
GaugeLimitPointers limitPointersOf(const Station& station, int c, int selectedBin, int selectedTach);

/// setGaugePointerColors: colours of pointers 1..6 (element 0 unused): pointer 1 green, pointer 2 the
/// button face, pointers 3..6 AlarmColor 1..4 of the display preferences.
std::array<int32_t, kLastLimitPointer + 1> gaugePointerColours(const Station& station);

/// LimitPointerMoved(c, p, x): the operator moved limit pointer p (3..6) of gauge c to x. When that
/// pointer is visible (as limitPointersOf says now), Limit(c, b', p - 2, selected tach) becomes x and the
/// limits file is written; the latches stay as they are and the new limit applies from the next check.
/// Returns true when a limit was stored; false (nothing changed) for a hidden pointer or a pointer
/// number outside 3..6. Moving the pointers is for security level 3 only; the window enforces that by
/// letting only then the pointers be dragged. When the file cannot be written the limit goes back to its
/// old value and the StorageError is passed on.
bool LimitPointerMoved(Station& station, Project& project, int c, int p, float x, int selectedBin,
                       int selectedTach);

} // namespace varnek
