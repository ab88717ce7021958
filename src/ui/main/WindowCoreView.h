#pragma once
// How the main window presents its station core: the steps of a project load, the engine's texts and
// colours, the security level buttons and password dialog, the session's frame and what the peer sent.
// It forwards to the window's controls; the core keeps the state.

#include "station/StationView.h"
#include "ui/main/frmGraphics.h"

#include <deque>
#include <string>

namespace varnek {

class frmGraphics::CoreView final : public StationView {
public:
    /// Log lines kept for the network status label's tool tip.
    static constexpr std::size_t kLogLines = 20;

    explicit CoreView(frmGraphics& w) : w_(w) {}

    // ProjectView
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
    void colourGauges() override;
    void showRecentProjects(const std::vector<std::string>& projects) override {
        w_.showRecentProjects(projects);
    }
    void refreshRecordLabels() override { w_.updateDataStorage(); }
    void refreshAlarmLabels() override { w_.UpdateAlarmLabels(); }
    void clearStorageColour() override;
    void clearRecordRange() override;
    int currentChannel() const override { return w_.lastGauge_; }

    // NetworkView
    void showNetStatus(const std::string& text) override;
    void showClientName(const std::string& name) override;
    void showConnected(bool connected) override;
    void showNodes(const std::vector<NodeRow>& rows) override;
    void setNodeMark(int row, const std::string& mark) override;
    void selectNodeRow(int row) override;
    void setClientMenus(bool client) override;
    void setContinuousButtonColour(int colour) override { w_.setSaveAllColour(colour); }
    void logLine(const std::string& line) override;

    // StationView
    void showEngineStatus(const std::string& text) override;
    void setStoreButtonColour(int32_t colour) override { w_.setStoreButtonColour(colour); }
    void refreshGauges() override { w_.UpdateGauges(); }
    void showFrontEndProblems(const std::vector<std::string>& errors,
                              const std::vector<std::string>& warnings) override;
    /// One message for the notices that came together, and the engine's status panel shows the newest
    /// whenever the engine has no text of its own there.
    void showAcquisitionNotices(const std::vector<std::string>& texts) override;
    void clearAcquisitionNotices() override;
    bool isWindowOpen(std::string_view windowName) const override;
    void selectLevelButton(int16_t level) override;
    void showPasswordDialog(PasswordDialogModel& dialog) override;
    void rebuildGauges() override;
    void redrawLimitPointers() override { w_.ShowLimitPointers(); }
    void showServerStorage(const std::string& dataRange, const std::string& alarmRange) override {
        w_.showServerStorage(dataRange, alarmRange);
    }
    void showServerSerialNumber(const std::string& serialNumber) override;
    void incrementSerialNumber() override { w_.incrementSerialNumber(); }
    bool peakHoldShown() const override { return w_.gPeakHoldShown; }
    void resetPeakHold() override { w_.resetPeakHold(); }

    const std::deque<std::string>& log() const { return log_; }

private:
    void showEnginePanel();

    frmGraphics& w_;
    std::deque<std::string> log_;
    std::string engineStatus_;
    std::string notice_;
};

} // namespace varnek
