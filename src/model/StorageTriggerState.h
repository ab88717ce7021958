#pragma once
// Shared state of the storage triggers (speed range, delta speed and time, overall change, continuous storage, snapshot). Station inherits it, so the
// members are reached under their own names (station.gSomething).

namespace varnek {

struct StorageTriggerState {};

} // namespace varnek
