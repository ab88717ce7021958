#pragma once
// The station's main window: gauges, switches, storage frame, machine, tach, security and DIO frames,
// menus and status bar, and the display tick that moves the gauges. It is a view of a StationCore,
// which owns the project, the acquisition chain, the relay module, security and the network session:
// the window shows what the core reports and forwards the operator's commands to it. The rules it
// follows live in widget-free classes (GaugeDisplay, DisplayTiming, Permissions, LimitPointers,
// AlarmEvents, StorageTriggers).

#include "acquisition/AcquisitionEngine.h"
#include "display/DisplayHost.h"
#include "display/GaugeDisplay.h"
#include "model/Clock.h"
#include "model/PlotSet.h"
#include "model/Station.h"
#include "model/TextViewer.h"
#include "model/UserMessages.h"
#include "monitor/BlockMonitor.h"
#include "monitor/Permissions.h"
#include "monitor/RelayModule.h"
#include "station/StationCore.h"
#include "station/TickMeter.h"
#include "storage/Project.h"
#include "ui/dialogs/frmViewALog.h"
#include "ui/platform/FileChooser.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace varnek {

class ClickableLabel;
class frmDisplay;
class frmExport;
class GaugeFrame;
class NetworkSession;
class PointerBar;
class SerialNumberEdit;
class SwitchButton;
struct ConfigDialogContext;

/// What the window works with. All references must outlive the window.
struct StationWindowServices {
    Station& station;
    StationFolder folder;
    UserMessages& messages;
    TextViewer& textViewer;
    FileChooser& files;
    const Clock& clock;
    /// The built-in front end hands out blocks as fast as they are fetched instead of pacing them on
    /// the clock.
    bool fastFrontEnd = false;
    /// Poll delay of the engine while the front end has no new block (milliseconds).
    int enginePollMs = AcquisitionEngine::kDefaultPollMs;
    /// The station core to show, running on `station`; must outlive the window. Without one the window
    /// makes its own from the services above.
    StationCore* core = nullptr;
};

class frmGraphics : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kGaugeFrames = 16;

    explicit frmGraphics(StationWindowServices services, QWidget* parent = nullptr);
    ~frmGraphics() override;

    /// Start of the station: opens the boot project (or the template). Show the window first, so that
    /// the password dialog of a new project appears over it.
    void start();

    // --- the monitor cycle -----------------------------------------------------------------------
    void AcqSwitchChanged(bool on);
    void LcSwitchChanged(bool on);
    void StartAcquisitionTick();
    void DisplayTick();
    void UpdateGauges();
    /// The severity zone mark of a gauge frame from the newest block.
    void showZoneMark(GaugeFrame& frame);
    void updateDataStorage();
    void UpdateAlarmLabels();
    void InitializeGraphics();
    void BuildTachButtons();
    void SelectBin(int bin);
    void SelectTach(int tach);
    void ShowLimitPointers();
    void setGaugePointerColors();
    /// Peak hold: shows or hides pointer 2 of the gauges; the reset sets the selected set's peaks back.
    void togglePeakHold();
    void resetPeakHold();
    void toggleBinListMode();
    /// The snapshot button (function key SAVE, a digital input).
    void snapshotStore();
    /// The save-continuously button (a digital input).
    void toggleContinuousStore();
    /// The serial number one higher, stored like a typed one (a digital input).
    void incrementSerialNumber();
    /// Function key 1..12 as bound in varnekfkeys.ini.
    void functionKey(int key);

    /// Applies the permission table for `level` to the menus, buttons and gauges (gSecurityLevel is left
    /// alone).
    void ApplySecurityLevel(int16_t level);

    // --- for the station's tools and tests ---------------------------------------------------------
    StationCore& core() { return *core_; }
    Project& project() { return core_->project(); }
    Station& station() { return st_; }
    AcquisitionEngine* engine() { return core_->engine(); }
    BlockMonitor& monitor() { return core_->monitor(); }
    RelayModule& relays() { return core_->relays(); }
    int selectedBin() const { return gSelectedBin; }
    int selectedTach() const { return gSelectedTach; }
    bool peakHoldShown() const { return gPeakHoldShown; }
    bool binListMode() const { return BinListMode; }
    GaugeFrame* gaugeFrame(int number) const { return gauges_.at(static_cast<std::size_t>(number - 1)); }
    QTimer& displayTimer() { return Timer1; }
    QTimer& startAcquisitionTimer() { return core_->startAcquisitionTimer(); }
    /// Time spent in the display tick and in block processing.
    const TickMeter& displayTickMeter() const { return tickMeter_; }
    const TickMeter& processingMeter() const { return core_->processingMeter(); }
    /// The open recorded-data display, if any.
    frmDisplay* dataDisplay() const;
    /// The open alarm log viewer, if any.
    frmViewALog* alarmLogViewer() const { return alarmLog_; }
    /// The whole window's content as a picture (print, copy window, screenshots).
    QPixmap windowPicture();
    /// The station-to-station session (from start() on): the dialogs send their changes through it.
    NetworkSession* networkSession() { return core_->session(); }

    // Configuration dialogs, modeless (frmGraphicsConfig.cpp).
    void showConfiguration();
    void showLimitEditor();
    void showDisplayPreferences();
    void showFrontEnd();

signals:
    /// The window has closed for good: every window of the station is gone and the project is closed.
    void stationClosed();

public:
    /// The first time the window is shown it opens at the size its controls want, within the screen.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class CoreView;
    friend class CoreView;
    class DisplayAdapter;
    friend class DisplayAdapter;

    // Layout (frmGraphics.cpp).
    void buildWindow();
    // Closes the display, the dialogs and the help window; false when one of them refuses.
    bool closeStationWindows();
    void placeOnScreen();
    bool placed_ = false;
    void buildMenus();
    QWidget* buildGaugeArea();
    QGroupBox* buildMachineFrame();
    QGroupBox* buildStorageFrame();
    QGroupBox* buildSwitchFrame();
    QGroupBox* buildTachFrame();
    QGroupBox* buildSecurityFrame();
    QGroupBox* buildDioFrame();
    void buildStatusBar();
    QAction* addCommand(QMenu* menu, const QString& caption, std::function<void()> run,
                        std::optional<SecuredItem> item = std::nullopt);

    // Monitor cycle helpers (frmGraphicsMonitor.cpp).
    GaugeSelection selection() const;
    const GaugeSet& shownGaugeSet() const;
    GaugeSet* selectedGaugeSet();
    void updateClock();
    void showGaugeLabels();
    void showPeakLabels();
    void endPeakDisplay();
    void applyAcquisitionState();
    void connectCore();
    void showSecurityLevel(int16_t level);
    void limitPointerMoved(int channel, int pointer, double value);
    void setStoreButtonColour(int32_t colour);
    void setSaveAllColour(int32_t colour);

    // Project commands (frmGraphicsProject.cpp).
    void newProject();
    void openProject();
    void openRecentProject(int index);
    void openExisting(const std::filesystem::path& base);
    bool otherWindowsOpen() const;
    void eraseHistory();
    void printWindow();
    void copyWindow();
    void showAlarmLog();
    void showStatisticalReport();
    /// File > OverLap Data (frmGraphicsOverlap.cpp).
    void overlapData();
    void serialNumberEdited(const QString& text);
    void serialNumberLeft();
    void loadMachinePicture();
    void removeMachinePicture();
    void showMachinePicture(const std::optional<std::filesystem::path>& file);
    void showRecentProjects(const std::vector<std::string>& projects);
    void saveHeader();
    void saveStationIni();
    void setBusy(bool busy);

    // Configuration dialogs (frmGraphicsConfig.cpp).
    ConfigDialogContext configDialogContext();

    // Reports and exports (frmGraphicsReports.cpp).
    void showSaveAs();
    frmExport* openExportDialog();
    void showStatistics();
    void writeConfigReport();

    // The recorded-data display (frmGraphicsDisplay.cpp).
    /// Opens the display, or raises it (with a plot window of the current channel when asked).
    void showDisplay(bool anotherWindow = false);
    void showAlarmEvent(int32_t record, int channel);

    // Digital I/O (frmGraphicsDio.cpp).
    void RefreshDioButton(int channel);
    void showDioConfiguration();

    // Network (frmGraphicsNetwork.cpp).
    QGroupBox* buildNetworkFrame();
    void startNetwork();
    void netNodeSelected();
    void showNodeEditor();
    /// The live tables the gauges show: the engine's, a client's mirror, or none before the first run.
    LiveResults* shownLive() const;
    void showServerStorage(const std::string& dataRange, const std::string& alarmRange);

    Station& st_;
    UserMessages& messages_;
    TextViewer& textViewer_;
    FileChooser& files_;
    const Clock& clock_;

    std::unique_ptr<CoreView> view_;
    std::unique_ptr<StationCore> ownedCore_; // when the window made its own
    StationCore* core_ = nullptr;
    GaugeSet idleGauges_{}; // shown before the first run

    // Window state of the monitor cycle.
    int gSelectedBin = 1;
    int gSelectedTach = 1;
    bool gPeakHoldShown = false;
    bool BinListMode = false;
    bool peakDisplay_ = false; // the value labels show peaks while the right button is held
    double ClockShown = 0.0;
    int busyDepth_ = 0;
    bool started_ = false;
    // The plot windows the display had when it was closed, and the project they were open on.
    std::optional<PlotSet> lastDisplayWindows_;
    std::filesystem::path lastDisplayProject_;
    int lastGauge_ = 1; // the gauge last double-clicked: the channel a new display starts with
    TickMeter tickMeter_;

    QTimer Timer1;

    // Controls.
    std::array<GaugeFrame*, kGaugeFrames> gauges_{};
    SwitchButton* cwbACQ = nullptr;
    SwitchButton* cwbLC = nullptr;
    SwitchButton* cwbRelays = nullptr;
    QPushButton* cmdStore = nullptr;
    QPushButton* cmdSaveALL = nullptr;
    std::array<QPushButton*, 2> cmdPeakHold{};
    QPushButton* cmdShowBins = nullptr;
    PointerBar* cwsFTime = nullptr;
    PointerBar* cwsFAlarm = nullptr;
    ClickableLabel* LBLTrec = nullptr;
    ClickableLabel* LBLfTime = nullptr;
    ClickableLabel* LBLArec = nullptr;
    ClickableLabel* lblAtime = nullptr;
    ClickableLabel* colorLabel = nullptr;
    QLabel* lblMachineName = nullptr;
    SerialNumberEdit* txtSerialNo = nullptr;
    QLabel* picMachine = nullptr;
    std::optional<std::filesystem::path> pictureFile_;
    QGroupBox* frameTach = nullptr;
    std::array<QPushButton*, kMaxTachs> cmdTach{};
    QButtonGroup* tachGroup_ = nullptr;
    QGroupBox* frameSecurity = nullptr;
    std::array<QRadioButton*, 4> optLevel{};
    QGroupBox* frameDio = nullptr;
    std::array<QToolButton*, kDioChannels> cmdDio{};
    QLabel* dioIdle_ = nullptr;
    std::array<QLabel*, 3> statusPanels_{};

    // Menus.
    std::array<QAction*, kBins + 1> mnuBin{};
    std::array<QAction*, kRecentProjects> mnuRecent{};
    QAction* mnuRecentSeparator = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuReports = nullptr;
    QMenu* mnuSecurity = nullptr;
    QAction* mnuPlots = nullptr;
    QAction* mnuAlarmLog = nullptr;
    QAction* mnuPrint = nullptr;
    /// Every control the permission table decides, with the item that decides it.
    std::vector<std::pair<SecuredItem, QAction*>> securedActions_;

    QPointer<frmViewALog> alarmLog_;
    std::unique_ptr<DisplayHost> displayHost_; // a DisplayAdapter; closes the display when it goes
    QPointer<frmDisplay> display_;

    // Network frame.
    QTableWidget* NetNodes = nullptr;
    QLabel* lblNetStatus = nullptr;
    QLabel* lblNetCName = nullptr;
    QLabel* picNetConnect = nullptr;
    QPushButton* cmdNetClose = nullptr;
};

} // namespace varnek
