#pragma once
// The "Trevlin Configuration" dialog: acquisition settings, the eight channels, the spectral bands of
// every channel and tach reference, the storage triggers and the machine class severity is judged by. It
// edits copies; Save checks the tachs, replaces the live configuration, derives what depends on it, writes a
// new configuration slot and has the main window show it. Modeless: acquisition goes on with the live
// configuration until Save.

#include "config/ChannelGrid.h"
#include "config/MachineClassRules.h"
#include "model/AcqConfig.h"
#include "model/LimitTable.h"
#include "ui/dialogs/ConfigDialogContext.h"

#include <QDialog>
#include <array>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace varnek {

class CheckedLineEdit;

class frmConfig : public QDialog {
    Q_OBJECT

public:
    enum Tab { AcquisitionTab, ChannelTab, BandTab, StorageTab, MachineTab };

    frmConfig(ConfigDialogContext context, QWidget* parent = nullptr);
    ~frmConfig() override;

    const AcqConfig& acqCopy() const { return acq_; }
    const ChannelGrid& channelCopy() const { return channels_; }
    const LimitTable& bandCopy() const { return bands_; }
    const MachineClass& machineCopy() const { return machine_.machine(); }

    /// Save: checks the open entry and the tachs, then stores. False (dialog still open) when something
    /// was refused.
    bool save();

    /// An entry in a grid cell as the in-place editors make it (tests drive the grids through this).
    bool enterChannelCell(int row, int column, const QString& text);
    bool enterBandCell(int row, int column, const QString& text);
    bool enterOverallCell(int row, int column, const QString& text);

    QTabWidget* tabs() const { return tabs_; }
    QTableWidget* channelGrid() const { return gridCHNL; }
    QTableWidget* bandGrid() const { return gridBands; }
    QTableWidget* overallGrid() const { return gridOverall; }
    QLabel* bandCaption() const { return lblBands; }
    QComboBox* bandChannelList() const { return cboBandChannel; }
    QComboBox* bandTachList() const { return cboBandTach; }
    QComboBox* blockSizeList() const { return cboBlockSize; }
    QComboBox* analysisFreqList() const { return cboAnalysisFreq; }
    QComboBox* averagesList() const { return cboAverages; }
    QComboBox* fftWindowList() const { return cboWindow; }
    CheckedLineEdit* recordsBox() const { return txtRecords; }
    QLabel* noteLabel() const { return lblNote; }
    QLabel* diskSpaceLabel() const { return lblDiskSpace; }
    QComboBox* groupList() const { return cboGroup; }
    QComboBox* supportList() const { return cboSupport; }
    QListWidget* bearingChannelList() const { return lstBearing; }
    QPushButton* defaultChannelsButton() const { return cmdBearingDefault; }
    QAction* action(const char* name) const;
    QPushButton* saveButton() const { return cmdSave; }

private:
    // Layout and the acquisition and storage tabs (frmConfig.cpp).
    void buildMenu();
    QWidget* buildAcquisitionTab();
    QWidget* buildStorageTab();
    CheckedLineEdit* checkedBox(const char* name, std::function<bool(const QString&)> check);
    QComboBox* editableList(const char* name, const QStringList& choices, CheckedLineEdit** box);
    void showAcquisition();
    /// The acquisition lists and the record count are locked while acquisition is on.
    void showAcquisitionLock();
    void refreshNote();
    void refreshDiskSpace();
    void blockSizeChosen(int index);
    bool analysisFreqEntered(const QString& text);
    bool averagesEntered(const QString& text);
    bool recordsEntered(const QString& text);
    void tabChanged();
    void setDefaults();
    void copyChannel();
    void pasteChannel();
    void fill(bool down);
    bool message(const std::string& text);

    // The channel, band and overall-change grids (frmConfigGrids.cpp).
    QWidget* buildChannelTab();
    QWidget* buildBandTab();
    QWidget* buildOverallGrid(QWidget* parent);
    void loadChannelRows();
    void loadBandRows();
    void loadOverallRows();
    void fillBandTachList();
    int bandChannel() const;
    int bandTach() const;
    /// Gauge bin names 1..10 for the tach channels and analysis frequency being edited.
    std::array<std::string, kBins + 1> binNames() const;

    // The machine class tab (frmConfigMachine.cpp).
    QWidget* buildMachineTab();
    void loadMachineClass();
    void showMachineClass();
    void bearingChannelTicked(QListWidgetItem* item);
    /// Stores the edited class when it differs from the one read; false after a refusal.
    bool saveMachineClass();

    ConfigDialogContext ctx_;
    AcqConfig acq_;
    ChannelGrid channels_;
    LimitTable bands_;
    MachineClassEdit machine_{MachineClass{}};
    MachineClass machineRead_;
    int bandCopySource_ = 0;
    std::vector<CheckedLineEdit*> boxes_;

    QTabWidget* tabs_ = nullptr;
    QComboBox* cboBlockSize = nullptr;
    QComboBox* cboAnalysisFreq = nullptr;
    QComboBox* cboAverages = nullptr;
    QComboBox* cboWindow = nullptr;
    std::array<CheckedLineEdit*, 3> txtCutoff{};
    QLabel* lblNote = nullptr;
    QTableWidget* gridCHNL = nullptr;
    QTableWidget* gridBands = nullptr;
    QLabel* lblBands = nullptr;
    QComboBox* cboBandChannel = nullptr;
    QComboBox* cboBandTach = nullptr;
    QTableWidget* gridOverall = nullptr;
    CheckedLineEdit* txtRpmMin = nullptr;
    CheckedLineEdit* txtRpmMax = nullptr;
    QComboBox* cboRpmApplies = nullptr;
    CheckedLineEdit* txtDeltaTime = nullptr;
    QComboBox* cboTimeUnits = nullptr;
    CheckedLineEdit* txtDeltaSpeed = nullptr;
    QComboBox* cboSpeedUnits = nullptr;
    CheckedLineEdit* txtContStore = nullptr;
    CheckedLineEdit* txtRecords = nullptr;
    QLabel* lblDiskSpace = nullptr;
    QComboBox* cboGroup = nullptr;
    QComboBox* cboSupport = nullptr;
    QListWidget* lstBearing = nullptr;
    QLabel* lblBearingDefault = nullptr;
    QPushButton* cmdBearingDefault = nullptr;
    QPushButton* cmdSave = nullptr;
};

} // namespace varnek
