#pragma once
// What the relay module asks of the rest of the station: the actions a digital input starts and the
// station file that remembers the digital I/O switch. The main window (or the headless station)
// implements it; every method does nothing by default, so a caller implements only what it has.

namespace varnek {

class RelayActions {
public:
    virtual ~RelayActions() = default;

    // --- input actions (InputAction 0..5) ------------------------------------------------------
    /// 0: the main window's save-continuously command (the click of cmdSaveALL).
    virtual void storeContinuously() {}
    /// 1: the snapshot storage command (the click of cmdStore).
    virtual void storeSnapshot() {}
    /// 2: runs the acquisition switch's change handling with the switch's present state; the switch
    /// itself is not toggled.
    virtual void changeAcquisitionState() {}
    /// 3: runs the limit-check switch's change handling with the switch's present state; the switch
    /// itself is not toggled.
    virtual void changeLimitCheckState() {}
    /// 4 and 5: the serial number goes up by 1.
    virtual void incrementSerialNumber() {}
    /// 5: whether the peak-hold pointers are shown (gPeakHoldShown) ...
    virtual bool peakHoldShown() const { return false; }
    /// ... and, when they are, the peak-hold reset of the selected tach's gauge set.
    virtual void resetPeakHold() {}

    // --- station file -----------------------------------------------------------------------------
    /// Writes varnek.ini after the module has copied the digital I/O switch into StationIni.DioWasOn.
    virtual void saveStationIni() {}
};

} // namespace varnek
