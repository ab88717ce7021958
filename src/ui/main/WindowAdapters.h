/*
 * Translates the calls of four interfaces into calls on one frmGraphics. The adapters are nested
 * classes of the window, which lets them reach its private members, and each holds nothing but a
 * reference to it. They therefore keep no state that could differ from the window's, and the
 * window has to outlive them.
 */
#pragma once
// The main window's answers to the project load, the acquisition engine, the security levels and the
// relay module. Each adapter forwards to the window; they are separate objects so the window does not
// inherit four interfaces whose names clash with QWidget's.

#include "ui/main/frmGraphics.h"
#include "ui/widgets/SwitchButton.h"

namespace varnek {

class frmGraphics::ViewAdapter final : public ProjectView {
public:
    explicit ViewAdapter(frmGraphics& w) : w_(w) {}

    void setBusy(bool busy) override { w_.setBusy(busy); }
    void setCaption(const std::string& caption) override;
    void setStatusText(const std::string& text) override;
    void repaint() override;
    void showMachinePicture(const std::optional<std::filesystem::path>& file) override {
        w_.showMachinePicture(file);
    }
    void showSerialNumber(const std::string& serial) override;
    void prepareAcquisition() override;
    void buildTachButtons() override { w_.BuildTachButtons(); }
    void buildGauges() override { w_.InitializeGraphics(); }
    // Goes to the security object rather than to a method of the window.
    void askForManagerPassword() override { w_.security_.askForManagerPassword(); }
    void selectSecurityLevel(int level) override;
    void restoreSwitches(bool acquisition, bool limitCheck, bool relays, bool startAcquisitionSoon) override;
    void colourGauges() override;
    void setUpDigitalIo() override { w_.relays_.RefreshDio(); }
    void showRecentProjects(const std::vector<std::string>& projects) override {
        w_.showRecentProjects(projects);
    }
    void refreshRecordLabels() override { w_.updateDataStorage(); }
    void refreshAlarmLabels() override { w_.UpdateAlarmLabels(); }
    void clearStorageColour() override;
    void clearRecordRange() override;
    // Read from the window at each call. A double click on a gauge sets lastGauge_ to that gauge's
    // number, counted from 1.
    int currentChannel() const override { return w_.lastGauge_; }

private:
    frmGraphics& w_;
};

class frmGraphics::HooksAdapter final : public EngineHooks {
public:
    explicit HooksAdapter(frmGraphics& w) : w_(w) {}

    void showStatus(const std::string& text) override;
    // Ends in the same window method as ViewAdapter's setBusy, so the project load and the engine
    // drive one shared busy display.
    void setBusy(bool busy) override { w_.setBusy(busy); }
    void setAcquisitionSwitch(bool on) override;
    void saveStationIni() override { w_.saveStationIni(); }
    void setStoreButtonColour(int32_t colour) override { w_.setStoreButtonColour(colour); }
    void refreshGauges() override { w_.UpdateGauges(); }

private:
    frmGraphics& w_;
};

class frmGraphics::SecurityAdapter final : public SecurityHost {
public:
    explicit SecurityAdapter(frmGraphics& w) : w_(w) {}

    bool isWindowOpen(std::string_view windowName) const override;
    void selectLevelButton(int16_t level) override;
    void showPasswordDialog(PasswordDialogModel& dialog) override;
    void ApplySecurityLevel(int16_t level) override { w_.ApplySecurityLevel(level); }
    // Saving the header is the project's work; the window only lends its project_ member here.
    void SaveHeader() override { w_.project_.SaveHeader(); }

private:
    frmGraphics& w_;
};

class frmGraphics::RelayActionsAdapter final : public RelayActions {
public:
    explicit RelayActionsAdapter(frmGraphics& w) : w_(w) {}

    void storeContinuously() override { w_.toggleContinuousStore(); }
    void storeSnapshot() override { w_.snapshotStore(); }
    // Passes on the position the switch has at this moment and does not move it. A caller that
    // wants another state has to set the switch first.
    void changeAcquisitionState() override { w_.AcqSwitchChanged(w_.cwbACQ->isChecked()); }
    void changeLimitCheckState() override { w_.LcSwitchChanged(w_.cwbLC->isChecked()); }
    void incrementSerialNumber() override { w_.incrementSerialNumber(); }
    // Reads the window's flag on every call instead of keeping a copy, so the answer follows the
    // Peak Hold button at once.
    bool peakHoldShown() const override { return w_.gPeakHoldShown; }
    void resetPeakHold() override { w_.resetPeakHold(); }
    void saveStationIni() override { w_.saveStationIni(); }

private:
    frmGraphics& w_;
};

} // namespace varnek
