#pragma once
// The monitor layer's part in every acquired block, wired once for the main window and the headless
// station: limit checking at the end of the block processing (logging alarms into the project's alarm
// log and pulsing relay outputs), and the storage step of the engine (time and continuous-storage
// triggers, records appended to the project's history FIFO).
//
//     BlockMonitor monitor(station, project, &relays);
//     monitor.attach(processor);                      // limit checking inside processBlock
//     EngineServices services{..., monitor.storage()}; // storage step of the engine

#include "acquisition/BlockProcessor.h"
#include "acquisition/EngineHooks.h"
#include "model/Station.h"
#include "monitor/AlarmEvents.h"
#include "monitor/AlarmOutputs.h"
#include "monitor/TriggeredStorage.h"
#include "storage/Project.h"

namespace varnek {

class BlockMonitor {
public:
    /// station and project (its history FIFO and alarm log) must outlive this object; outputs may be null.
    BlockMonitor(Station& station, Project& project, AlarmOutputs* outputs = nullptr);

    /// Makes `processor` run the checking pass over the block's gauge sets whenever it checks limits.
    /// The processor must not outlive this object (or must get another hook first).
    void attach(BlockProcessor& processor);

    /// The engine's storage step (EngineServices::storage).
    BlockStorage& storage() { return storage_; }
    /// Continuous storage and its button colour.
    TriggeredStorage& triggers() { return storage_; }
    /// Alarm events: relay outputs and the handler that refreshes the alarm labels.
    AlarmEvents& alarms() { return alarms_; }

private:
    Station& st_;
    TriggeredStorage storage_;
    AlarmEvents alarms_;
};

} // namespace varnek
