#pragma once
// What the acquisition engine asks of the rest of the station. The engine has no window: the main window
// (or the headless station) shows its texts and colours, and the monitor layer decides what is stored.
// Every method has a do-nothing default so a caller implements only what it shows.

#include "acquisition/AcquisitionNotice.h"
#include "acquisition/LiveResults.h"

#include <cstdint>
#include <span>
#include <string>

namespace varnek {

/// Button colours: 32-bit values with red in the low byte; the top bit names a system colour.
inline constexpr int32_t kColourGreen = 0x00FF00;
inline constexpr int32_t kColourButtonFace = static_cast<int32_t>(0x8000000F);

/// The main window's side of a run.
class EngineHooks {
public:
    virtual ~EngineHooks() = default;

    /// Text for the second panel of the status bar; empty clears it.
    virtual void showStatus(const std::string& /*text*/) {}
    /// Busy (hourglass) pointer on or off.
    virtual void setBusy(bool /*busy*/) {}
    /// Sets the acquisition switch (cwbACQ) without running its change handler.
    virtual void setAcquisitionSwitch(bool /*on*/) {}
    /// Writes the station settings file (station.stationIni) after the engine changed it.
    virtual void saveStationIni() {}
    /// Colour of the snapshot button (cmdStore).
    virtual void setStoreButtonColour(int32_t /*colour*/) {}
    /// Asks the main window to move its gauges to the present values now.
    virtual void refreshGauges() {}
    /// Something the operator should hear about once in the run (it may come with every block).
    virtual void showNotice(const AcquisitionNotice& /*notice*/) {}
};

/// The storage step of every processed block. The engine evaluates the store decision itself (a store
/// needs gStoreNow or gSnapshotRequest and no pending restart), so the implementations here only raise
/// requests and write records.
class BlockStorage {
public:
    virtual ~BlockStorage() = default;

    /// Time and continuous-storage triggers after limit checking. blockTime is seconds since midnight at
    /// this block; lastStoreTimer is the time of the last store and may be moved back a day when
    /// midnight has passed. May set station.gStoreNow and colour the continuous-store button.
    virtual void applyTimeTriggers(float /*blockTime*/, float& /*lastStoreTimer*/) {}

    /// Appends the block as the next history record (the FIFO advances its pointer, copies the gauge
    /// sets into LastStored and writes the index, gauge values and time data). Returns true when a
    /// record was written.
    virtual bool appendRecord(std::span<const GaugeSet> /*gaugeSets*/, std::span<const float> /*timeData*/) {
        return false;
    }
};

} // namespace varnek
