#pragma once
// Shared state of the storage triggers that outlives a block: the continuous-storage run started by the
// operator. The per-block flags (gStoreAllowed, gAlarmAllowed, gStoreNow, gSnapshotRequest) sit on the
// Station itself; the time of the last store belongs to the acquisition engine. Station inherits this
// struct, so the members are reached under their own names (station.gSomething).

#include <cstdint>

namespace varnek {

struct StorageTriggerState {
    bool gContStoreOn = false;   // continuous storage is running
    int32_t gContStoreCount = 0; // blocks counted since continuous storage was started
};

} // namespace varnek
