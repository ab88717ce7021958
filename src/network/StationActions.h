#pragma once
// What arriving frames read from and do to the rest of the station. The network layer changes the
// records and flags of the Station itself; everything that belongs to another subsystem (the
// acquisition engine's live tables, the switches and their handlers, storage, the project's files)
// goes through this interface, which the station window and the headless station implement.
// Every effect has a do-nothing default, so a test or a small station implements only what it needs.

#include "acquisition/LiveResults.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace varnek {

class StationActions {
public:
    virtual ~StationActions() = default;

    // --- what frames are built from ---------------------------------------------------------------
    /// The live gauge sets and display time waveform (the engine's tables, or a mirror without one).
    virtual LiveResults& live() = 0;
    /// The data-file date-range text of the main window.
    virtual std::string dataRangeText() const { return {}; }
    /// The alarm-log date-range text of the main window.
    virtual std::string alarmRangeText() const { return {}; }
    /// Colour index (0..4) of the newest alarm.
    virtual int16_t alarmColorIndex() const { return 0; }
    /// Continuous storage is running.
    virtual bool continuousStoreOn() const { return false; }

    // --- configuration received -------------------------------------------------------------------
    /// The serving station stores gConfig (and with it the limits) as a new configuration slot, as the
    /// configuration dialog's OK does. May throw; the connection is then closed.
    virtual void storeConfigSet() {}
    /// A new AcqConfig is in force: allocate the acquisition buffers for its BlockSize again.
    virtual void allocateBuffers() {}
    /// A channel changed (bin names, tach list and triggers are already derived again): rebuild the
    /// gauges of the main window.
    virtual void rebuildGauges() {}
    /// A channel's bands or limits changed: redraw the limit pointers.
    virtual void redrawLimitPointers() {}

    // --- live values received (client) ------------------------------------------------------------
    /// The server's project status is in the header: show the two date-range texts and refresh the
    /// storage display.
    virtual void showProjectStatus(const std::string& /*dataRange*/, const std::string& /*alarmRange*/) {}
    /// Colour index of the server's newest alarm.
    virtual void setAlarmColorIndex(int16_t /*index*/) {}
    /// The gauge sets were replaced: move the gauge pointers.
    virtual void moveGaugePointers() {}
    /// The serial number of the server's current block; the window puts it into its serial-number box
    /// when the box shows something else.
    virtual void showSerialNumber(const std::string& /*serialNumber*/) {}
    /// The machine picture goes (the header's PictureFile was emptied).
    virtual void removeMachinePicture() {}

    // --- switches (both sides) --------------------------------------------------------------------
    /// Set the switch, which runs its own handler (station.applyingReceivedSwitches is set meanwhile,
    /// so the handler does not send the state back).
    virtual void setAcquisitionSwitch(bool /*on*/) {}
    virtual void setLimitCheckSwitch(bool /*on*/) {}
    virtual void setRelaysSwitch(bool /*on*/) {}
    /// Copy the continuous-storage state; when on, make the save-continuously button green.
    virtual void setContinuousStore(bool /*on*/) {}

    // --- commands a client sends its server -------------------------------------------------------
    /// The snapshot button's command.
    virtual void snapshotStore() {}
    /// The save-continuously button's command.
    virtual void toggleContinuousStore() {}
    /// The history erase command.
    virtual void eraseHistory() {}
    /// Save the entire project files to `destinationBase` (a base path inside the export folder,
    /// already checked) and reopen the project's files. May throw; the connection is then closed.
    virtual void saveEntireProject(const std::filesystem::path& /*destinationBase*/) {}
    /// The folder backups asked for by clients go to.
    virtual std::filesystem::path exportFolder() const { return {}; }

    // --- session ----------------------------------------------------------------------------------
    /// The client role ended: reopen the local project, refresh the gauge pointers.
    virtual void clientRoleEnded() {}
};

} // namespace varnek
