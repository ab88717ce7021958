#pragma once
// The storage step the acquisition engine runs for every block, as the station uses it: the time and
// continuous-storage triggers decide with the requests raised during the block, and a stored block goes
// into the project's history FIFO. It also carries the save-continuously button's colour, which blinks
// while continuous storage runs.
//
// The window (or the headless station) passes this object to the engine as its BlockStorage and routes
// the save-continuously button and the acquisition switch through toggleContinuousStore() and
// stopContinuousStore(), so the blinking starts from the colour the button really shows.

#include "acquisition/EngineHooks.h"
#include "model/Station.h"
#include "monitor/StorageTriggers.h"
#include "storage/HistoryFifo.h"

#include <cstdint>
#include <functional>
#include <span>

namespace varnek {

class TriggeredStorage final : public BlockStorage {
public:
    /// Receives every colour the save-continuously button (cmdSaveALL) is to take.
    using ColourSink = std::function<void(int32_t colour)>;

    /// Both must outlive this object.
    TriggeredStorage(Station& station, HistoryFifo& history);

    void setSaveAllColourSink(ColourSink sink) { saveAllColour_ = std::move(sink); }

    /// Delta-time and continuous-storage triggers of the block (see applyTimeTriggers); the button
    /// alternates between green and white on every block of a run and turns white when it ends.
    void applyTimeTriggers(float blockTime, float& lastStoreTimer) override;
    /// Appends the block as the next history record (HistoryFifo::AppendRecord).
    bool appendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData) override;

    /// The save-continuously button: starts or stops continuous storage.
    void toggleContinuousStore();
    /// Acquisition switched on or off: continuous storage stops.
    void stopContinuousStore();

    /// The colour the save-continuously button shows now.
    int32_t saveAllColour() const { return colour_; }
    /// Records appended through this object.
    int64_t recordsStored() const { return stored_; }

private:
    void show(int32_t colour);

    Station& st_;
    HistoryFifo& history_;
    ColourSink saveAllColour_;
    int32_t colour_ = kColourStoreWhite;
    int64_t stored_ = 0;
};

} // namespace varnek
