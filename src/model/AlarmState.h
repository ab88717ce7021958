#pragma once
// Shared state of limit checking and alarm events (the alarm latches). Station inherits it, so the
// members are reached under their own names (station.gSomething).

namespace varnek {

struct AlarmState {};

} // namespace varnek
