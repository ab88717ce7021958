#pragma once
// What a station core asks of the one view that presents it (the station window, or the console of the
// station without a window): the steps of a project load that only show something, the session's
// labels and node grid, and the few questions that need an answer at once (is a window open, the
// password dialog, the peak-hold state). Everything that other views may also follow (blocks, records,
// alarms, switches, the security level, the session) the core reports as Qt signals instead.
// Every method does nothing by default.

#include "monitor/PasswordDialogModel.h"
#include "network/NetworkView.h"
#include "storage/ProjectView.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnek {

/// What the peer of a session changed on this station.
enum class PeerChange { Acquisition, LimitChecking, Relays, Snapshot, ContinuousStore, EraseHistory };

class StationView : public ProjectView, public NetworkView {
public:
    /// The window caption (both bases name it).
    void setCaption(const std::string& /*caption*/) override {}

    // --- acquisition ---------------------------------------------------------------------------------
    /// The engine's status text (second status panel); empty clears it.
    virtual void showEngineStatus(const std::string& /*text*/) {}
    /// Colour of the snapshot button.
    virtual void setStoreButtonColour(int32_t /*colour*/) {}
    /// Move the gauges to the present values now (end of a run).
    virtual void refreshGauges() {}
    /// The front end's settings were refused (errors: the default machine runs) or had remarks.
    virtual void showFrontEndProblems(const std::vector<std::string>& /*errors*/,
                                      const std::vector<std::string>& /*warnings*/) {}
    /// What the operator should know about the acquisition run (a replay file that does not replay as
    /// configured, inputs that clip, implausible values, the end of a file played once): the notices
    /// that arose together, oldest first; each comes once per run.
    virtual void showAcquisitionNotices(const std::vector<std::string>& /*texts*/) {}
    /// A new run starts: the last run's notices are over.
    virtual void clearAcquisitionNotices() {}

    // --- security --------------------------------------------------------------------------------------
    /// Whether the window of that name is open (a level change waits for it to close).
    virtual bool isWindowOpen(std::string_view /*windowName*/) const { return false; }
    /// Shows the level's button as selected without running a level change.
    virtual void selectLevelButton(int16_t /*level*/) {}
    /// The password dialog, modal; returns once the model is closed. A view without dialogs returns at
    /// once, which counts as cancelled.
    virtual void showPasswordDialog(PasswordDialogModel& /*dialog*/) {}

    // --- what the peer sent ------------------------------------------------------------------------------
    /// A received channel changed the gauges' layout.
    virtual void rebuildGauges() {}
    /// Received bands or limits: draw the limit pointers again.
    virtual void redrawLimitPointers() {}
    /// The server's storage state (its header is in the station) and its two date-range texts.
    virtual void showServerStorage(const std::string& /*dataRange*/, const std::string& /*alarmRange*/) {}
    /// The serial number of the server's current block.
    virtual void showServerSerialNumber(const std::string& /*serialNumber*/) {}
    /// A switch or storage command arrived from the peer and has taken effect (`on`: the new state).
    virtual void changedByPeer(PeerChange /*change*/, bool /*on*/) {}

    // --- digital inputs ----------------------------------------------------------------------------------
    /// The serial number goes up by one, stored like a typed one.
    virtual void incrementSerialNumber() {}
    /// The peak-hold pointers are shown ...
    virtual bool peakHoldShown() const { return false; }
    /// ... and their reset for the shown gauge set.
    virtual void resetPeakHold() {}
};

} // namespace varnek
