/*
 * Calls from the project load, the engine, the security levels, the relay module and the session
 * enter here and leave either to the core's own methods or to its view. The adapters declare no
 * state but a reference to the core, and look up view_ at each call, so setView() and detachView()
 * take effect at once. Where a call both changes the station and concerns the view, the change
 * comes first, so the view presents a state already in force.
 */
#pragma once
// The station core's answers to the parts it wires together: the project load's steps, the engine's
// hooks, the security levels' host, the relay module's input actions and the session's actions. Each
// does the station's part itself and passes what is only shown on to the core's view. They are
// separate objects so the core does not inherit five interfaces whose names clash.

#include "acquisition/EngineHooks.h"
#include "monitor/LimitChecker.h"
#include "monitor/RelayActions.h"
#include "monitor/RelayModule.h"
#include "monitor/SecurityLevels.h"
#include "network/LiveTables.h"
#include "network/NetworkSession.h"
#include "network/ProjectActions.h"
#include "station/StationCore.h"
#include "storage/ProjectView.h"
#include "storage/StationSettings.h"

namespace varnek {

class StationCore::ProjectSteps final : public ProjectView {
public:
    explicit ProjectSteps(StationCore& core) : c_(core) {}

    void setBusy(bool busy) override { c_.view_->setBusy(busy); }
    void setCaption(const std::string& caption) override { c_.view_->setCaption(caption); }
    void setStatusText(const std::string& text) override { c_.view_->setStatusText(text); }
    void repaint() override { c_.view_->repaint(); }
    void showMachinePicture(const std::optional<std::filesystem::path>& file) override {
        c_.view_->showMachinePicture(file);
    }
    void showSerialNumber(const std::string& serial) override { c_.view_->showSerialNumber(serial); }
    // This is the view's step of the same name, not StationCore::prepareAcquisition(), which
    // creates the acquisition chain and may throw.
    void prepareAcquisition() override { c_.view_->prepareAcquisition(); }
    void buildTachButtons() override { c_.view_->buildTachButtons(); }
    void buildGauges() override { c_.view_->buildGauges(); }
    void askForManagerPassword() override { c_.security_->askForManagerPassword(); }
    void selectSecurityLevel(int level) override { c_.security_->projectOpened(static_cast<int16_t>(level)); }
    void setUpNetworkNodes() override { c_.view_->setUpNetworkNodes(); }
    // The fourth flag is dropped: only the three switch states reach the core, which has its own
    // startSavedAcquisition_ setting.
    void restoreSwitches(bool acquisition, bool limitCheck, bool relays, bool /*startSoon*/) override {
        c_.restoreSwitches(acquisition, limitCheck, relays);
    }
    void colourGauges() override { c_.view_->colourGauges(); }
    // With driveRelays_ off the relay module is left alone, but the view still sets up its side.
    void setUpDigitalIo() override {
        if (c_.driveRelays_)
            c_.relays_->RefreshDio();
        c_.view_->setUpDigitalIo();
    }
    void showRecentProjects(const std::vector<std::string>& projects) override {
        c_.view_->showRecentProjects(projects);
    }
    void refreshRecordLabels() override { c_.view_->refreshRecordLabels(); }
    void refreshAlarmLabels() override { c_.view_->refreshAlarmLabels(); }
    void clearStorageColour() override { c_.view_->clearStorageColour(); }
    void clearRecordRange() override { c_.view_->clearRecordRange(); }
    int currentChannel() const override { return c_.view_->currentChannel(); }

private:
    // The core owns this object. projectSteps_ is declared before project_, relays_ and security_,
    // so in member order it is destroyed after them and can still be called while they go; keep
    // that order.
    StationCore& c_;
};

class StationCore::EngineSide final : public EngineHooks {
public:
    explicit EngineSide(StationCore& core) : c_(core) {}

    void showStatus(const std::string& text) override { c_.view_->showEngineStatus(text); }
    void setBusy(bool busy) override { c_.view_->setBusy(busy); }
    // This takes setAcquisitionShown(), not switchAcquisition(), which is the way for requests
    // from the operator or the peer. The failure flag is set before that call, so whatever the
    // call sets off already finds it; switching on leaves the flag as it was.
    void setAcquisitionSwitch(bool on) override {
        // The engine switches off by itself only when the front end or the processing failed.
        if (!on)
            c_.runFailed_ = true;
        c_.setAcquisitionShown(on);
    }
    void saveStationIni() override { c_.saveStationIni(); }
    void setStoreButtonColour(int32_t colour) override { c_.view_->setStoreButtonColour(colour); }
    void refreshGauges() override { c_.view_->refreshGauges(); }
    void showNotice(const AcquisitionNotice& notice) override { c_.queueNotice(notice); }

private:
    StationCore& c_;
};

class StationCore::SecuritySide final : public SecurityHost {
public:
    explicit SecuritySide(StationCore& core) : c_(core) {}

    bool isWindowOpen(std::string_view windowName) const override {
        return c_.view_->isWindowOpen(windowName);
    }
    void selectLevelButton(int16_t level) override { c_.view_->selectLevelButton(level); }
    // Blocks the caller until the dialog is closed. With the core's empty noView_ it returns at
    // once, which counts as cancelled.
    void showPasswordDialog(PasswordDialogModel& dialog) override { c_.view_->showPasswordDialog(dialog); }
    void ApplySecurityLevel(int16_t level) override { c_.applySecurityLevel(level); }
    // Calls the project directly, not StationCore::saveHeader(), which shows a failure instead of
    // throwing it; an exception from the project would pass through to the caller here.
    void SaveHeader() override { c_.project_.SaveHeader(); }

private:
    StationCore& c_;
};

// Both storage inputs run the same core methods as the operator's buttons, so on a client they ask
// the server too.
class StationCore::RelaySide final : public RelayActions {
public:
    explicit RelaySide(StationCore& core) : c_(core) {}

    void storeContinuously() override { c_.toggleContinuousStore(); }
    void storeSnapshot() override { c_.snapshot(); }
    void changeAcquisitionState() override { c_.switchAcquisition(c_.acquisitionSwitch_); }
    void changeLimitCheckState() override { c_.switchLimitChecking(c_.st_.gLimitCheckOn); }
    void incrementSerialNumber() override { c_.view_->incrementSerialNumber(); }
    bool peakHoldShown() const override { return c_.view_->peakHoldShown(); }
    void resetPeakHold() override { c_.view_->resetPeakHold(); }
    void saveStationIni() override { c_.saveStationIni(); }

private:
    StationCore& c_;
};

class StationCore::SessionSide final : public ProjectActions, public NetworkView {
public:
    // The ProjectActions base is constructed before c_ is bound, so overrides that use c_ must not
    // run until this constructor is through.
    explicit SessionSide(StationCore& core) : ProjectActions(core.project_, {}), c_(core) {}

    // NetworkView: whichever view the core has at the time.
    void showNetStatus(const std::string& text) override { c_.view_->showNetStatus(text); }
    void showClientName(const std::string& name) override { c_.view_->showClientName(name); }
    void showConnected(bool connected) override { c_.view_->showConnected(connected); }
    void showNodes(const std::vector<NodeRow>& rows) override { c_.view_->showNodes(rows); }
    void setNodeMark(int row, const std::string& mark) override { c_.view_->setNodeMark(row, mark); }
    void selectNodeRow(int row) override { c_.view_->selectNodeRow(row); }
    void setClientMenus(bool client) override { c_.view_->setClientMenus(client); }
    void setCaption(const std::string& caption) override { c_.view_->setCaption(caption); }
    void setContinuousButtonColour(int colour) override { c_.view_->setContinuousButtonColour(colour); }
    void logLine(const std::string& line) override { c_.view_->logLine(line); }

    // The core must have created tables_ before the session asks for them; the pointer is not
    // checked here.
    LiveResults& live() override { return c_.tables_->live(); }
    bool continuousStoreOn() const override { return c_.st_.gContStoreOn; }
    // The tables are allocated first, so the view prepares itself with the new ones in place.
    void allocateBuffers() override {
        c_.tables_->allocateBuffers();
        c_.view_->prepareAcquisition();
    }
    void rebuildGauges() override { c_.view_->rebuildGauges(); }
    // Slots connected directly to limitsChanged() run before the view redraws its pointers.
    void redrawLimitPointers() override {
        emit c_.limitsChanged();
        c_.view_->redrawLimitPointers();
    }
    void showProjectStatus(const std::string& dataRange, const std::string& alarmRange) override {
        c_.view_->showServerStorage(dataRange, alarmRange);
    }
    // Only stores the value, without a range check or a signal; readers fetch it through
    // serverAlarmColorIndex().
    void setAlarmColorIndex(int16_t index) override { c_.serverAlarmColorIndex_ = index; }
    // Latching must come before refreshGauges(), or the gauges would be drawn with the alarm state
    // of the block before. When limit checking is off, the values are still refreshed and the
    // signal is still emitted.
    void moveGaugePointers() override {
        if (c_.st_.clientConnected && c_.st_.gLimitCheckOn) {
            // The server sends values, not its latches: the client latches the same values against the
            // same limits, so its gauges take the server's alarm colours. Nothing is logged here.
            LatchOnly latchOnly;
            checkAllLimits(c_.st_, c_.tables_->live().gauges, latchOnly);
        }
        c_.view_->refreshGauges();
        emit c_.remoteBlockReceived();
    }
    void showSerialNumber(const std::string& serialNumber) override {
        c_.view_->showServerSerialNumber(serialNumber);
    }
    void removeMachinePicture() override { c_.view_->showMachinePicture(std::nullopt); }
    // The view hears of the change after the switch was handled, not after the run began:
    // switching on only starts the delay of kStartAcquisitionDelayMs (500 ms), so changedByPeer()
    // comes before the first block.
    void setAcquisitionSwitch(bool on) override {
        c_.switchAcquisition(on);
        c_.view_->changedByPeer(PeerChange::Acquisition, on);
    }
    void setLimitCheckSwitch(bool on) override {
        c_.switchLimitChecking(on);
        c_.view_->changedByPeer(PeerChange::LimitChecking, on);
    }
    void setRelaysSwitch(bool on) override {
        c_.switchRelays(on);
        c_.view_->changedByPeer(PeerChange::Relays, on);
    }
    // Takes over a given state where toggleContinuousStore() flips it, so receiving the same value
    // twice leaves the flag unchanged. No changedByPeer() is sent from here.
    void setContinuousStore(bool on) override {
        c_.st_.gContStoreOn = on;
        if (on)
            c_.view_->setContinuousButtonColour(kColourStoreGreen);
    }
    // A snapshot has no on or off state, so the flag passed to the view is a constant true.
    void snapshotStore() override {
        c_.snapshot();
        c_.view_->changedByPeer(PeerChange::Snapshot, true);
    }
    // gContStoreOn is read after the toggle, so the view gets the resulting state: a toggle that
    // turns storing from off to on reports true.
    void toggleContinuousStore() override {
        c_.toggleContinuousStore();
        c_.view_->changedByPeer(PeerChange::ContinuousStore, c_.st_.gContStoreOn);
    }
    // The base class is named explicitly because an unqualified call would recurse into this
    // override. The erase comes before both label refreshes, which would otherwise show the old
    // ranges.
    void eraseHistory() override {
        ProjectActions::eraseHistory();
        c_.view_->refreshAlarmLabels();
        c_.view_->refreshRecordLabels();
        c_.view_->changedByPeer(PeerChange::EraseHistory, true);
    }
    // The varnek:: qualifier is needed: inside the class the plain name finds this member and
    // hides the free function.
    std::filesystem::path exportFolder() const override {
        // The open project may change while the station runs: the folder follows it.
        return varnek::exportFolder(StationSettings::inFolder(c_.folder_.path()), c_.st_.gProjectBase);
    }
    void clientRoleEnded() override { c_.endClientRole(); }

private:
    // The limit check reports alarms to a sink; this one discards them, so only the latches in the
    // station remain. moveGaugePointers() can use the type above its declaration because member
    // bodies are compiled with the whole class known.
    struct LatchOnly final : AlarmEventSink {
        void LogAlarm(int, int, int, int, float) override {}
    };

    StationCore& c_;
};

} // namespace varnek
