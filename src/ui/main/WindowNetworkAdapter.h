#pragma once
// The main window's answers to the station-to-station session: what a received frame does to the
// window's controls (StationActions) and what the session shows in it (NetworkView). The project's
// part (stored configurations, erase, backups, storage texts) is ProjectActions', shared with the
// station without a window.

#include "network/LiveTables.h"
#include "network/NetworkSession.h"
#include "network/NetworkView.h"
#include "network/ProjectActions.h"
#include "ui/main/frmGraphics.h"

#include <deque>
#include <string>

namespace varnek {

class frmGraphics::NetworkAdapter final : public ProjectActions, public NetworkView {
public:
    /// Log lines kept for the status label's tool tip.
    static constexpr std::size_t kLogLines = 20;

    explicit NetworkAdapter(frmGraphics& w);

    // StationActions
    LiveResults& live() override { return tables_.live(); }
    bool continuousStoreOn() const override;
    void allocateBuffers() override;
    void rebuildGauges() override;
    void redrawLimitPointers() override;
    void showProjectStatus(const std::string& dataRange, const std::string& alarmRange) override;
    void setAlarmColorIndex(int16_t index) override { alarmColorIndex_ = index; }
    void moveGaugePointers() override;
    void showSerialNumber(const std::string& serialNumber) override;
    void removeMachinePicture() override;
    void setAcquisitionSwitch(bool on) override;
    void setLimitCheckSwitch(bool on) override;
    void setRelaysSwitch(bool on) override;
    void setContinuousStore(bool on) override;
    void snapshotStore() override;
    void toggleContinuousStore() override;
    void eraseHistory() override;
    std::filesystem::path exportFolder() const override;
    void clientRoleEnded() override;

    // NetworkView
    void showNetStatus(const std::string& text) override;
    void showClientName(const std::string& name) override;
    void showConnected(bool connected) override;
    void showNodes(const std::vector<NodeRow>& rows) override;
    void setNodeMark(int row, const std::string& mark) override;
    void selectNodeRow(int row) override;
    void setClientMenus(bool client) override;
    void setCaption(const std::string& caption) override;
    void setContinuousButtonColour(int colour) override;
    void logLine(const std::string& line) override;

    const LiveTables& tables() const { return tables_; }
    LiveTables& tables() { return tables_; }
    /// Colour index (0..4) of the server's newest alarm, while a client.
    int16_t serverAlarmColorIndex() const { return alarmColorIndex_; }
    const std::deque<std::string>& log() const { return log_; }

private:
    frmGraphics& w_;
    LiveTables tables_;
    int16_t alarmColorIndex_ = 0;
    std::deque<std::string> log_;
};

} // namespace varnek
