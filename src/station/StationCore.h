#pragma once
// The running station without any window: it owns the open project, the acquisition chain (front end,
// block processing, the monitor's limit checking and storage step, the engine), the relay module, the
// security levels and the station-to-station session, wires them to each other once, and reports what
// happens as Qt signals. The station window and the station without a window are views of it; plot
// windows attach to its signals and read its tables.
//
// The road of one block: the engine polls the front end and hands the block to the processing stage
// (BlockProcessor, with the monitor's limit checking attached); alarms go to the alarm log and the relay
// module (alarmLogged); the storage step may append a record (recordStored); the engine then reports the
// block (blockProcessed) and its live tables (shownLive()) hold the new gauge values and waveforms. A
// server's session sends them to its client, whose mirror takes them (remoteBlockReceived).
//
//     StationCore core(services);
//     core.setView(view);                 // the window or the console
//     core.startStation();                // boot project; a saved acquisition-on state starts it soon
//     core.startNetwork(core.defaultSessionSettings());
//     connect(&core, &StationCore::blockProcessed, ...);

#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AcquisitionNotice.h"
#include "acquisition/LiveResults.h"
#include "model/Clock.h"
#include "model/MachineClass.h"
#include "model/Station.h"
#include "model/TextViewer.h"
#include "model/UserMessages.h"
#include "network/NetworkSettings.h"
#include "station/StationView.h"
#include "station/TickMeter.h"
#include "storage/Project.h"
#include "storage/StationFolder.h"

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace varnek {

class BlockMonitor;
class BlockProcessor;
class FleetPublisher;
class BlockProcessorStage;
class MeteredStage;
class LiveSeverity;
class LiveTables;
class NetworkSession;
class RelayModule;
class SecurityLevels;
struct FrontEnd;
struct FrontEndSettingsRead;
class DriverSlot;

/// Asked before a window closes while acquisition runs (default No).
inline constexpr const char* kStopMonitoringQuestion = "Monitoring is running. Stop it and exit?";

/// What the core works with. The references must outlive the core.
struct StationServices {
    Station& station;
    StationFolder folder;
    UserMessages& messages;
    const Clock& clock;
    TextViewer& textViewer;
    /// The built-in front end hands out blocks as fast as they are fetched instead of pacing them on
    /// the clock.
    bool fastFrontEnd = false;
    /// Poll delay of the engine while the front end has no new block (milliseconds).
    int enginePollMs = AcquisitionEngine::kDefaultPollMs;
    /// Alarms pulse the relay outputs and the digital I/O switch drives the serial module.
    bool driveRelays = true;
    /// A project load restores a saved acquisition-on state and starts acquisition soon after.
    bool startSavedAcquisition = true;
};

class StationCore : public QObject {
    Q_OBJECT

public:
    /// Delay between switching acquisition on (or loading a project that had it on) and the engine start.
    static constexpr int kStartAcquisitionDelayMs = 500;

    explicit StationCore(StationServices services, QObject* parent = nullptr);
    ~StationCore() override;
    StationCore(const StationCore&) = delete;
    StationCore& operator=(const StationCore&) = delete;

    /// The view that presents the station; without one nothing is shown. Set it before startStation().
    void setView(StationView& view);
    /// Nothing is shown any more (the view goes before the core).
    void detachView() { view_ = &noView_; }

    // --- project --------------------------------------------------------------------------------------
    /// Station start: the master passwords, then the boot project (or the template).
    OpenResult startStation();
    /// New (newProject) or existing project at `base`; the open one stays open on failure.
    OpenResult openProject(const std::filesystem::path& base, bool newProject);
    /// A recent or function-key project: opened when its .vnk1 exists.
    OpenResult openExistingProject(const std::filesystem::path& base);
    /// Empties the history and the alarm log (a client asks its server). The caller asked first.
    void eraseHistory();
    /// Writes the header / the station file; a failure is shown, not thrown.
    void saveHeader();
    void saveStationIni();
    /// Stops acquisition at once, ends a session this station serves and closes the project (exit).
    void close();

    // --- switches and commands ----------------------------------------------------------------------------
    /// The acquisition switch: on starts acquisition after the start delay, off ends the run at the
    /// engine's next check. Saved for the next start; a client's switch only mirrors its server's.
    void switchAcquisition(bool on);
    /// The limit-checking switch: the latches clear when it goes off.
    void switchLimitChecking(bool on);
    /// The digital I/O switch.
    void switchRelays(bool on);
    /// The state of the acquisition switch (gAcqOn follows it, except while a run ends).
    bool acquisitionSwitch() const { return acquisitionSwitch_; }
    /// The start-delay timer's step: creates the acquisition chain the first time and starts a run.
    void startAcquisitionTick();
    /// Creates the acquisition chain now (it is otherwise made at the first start). Throws when it
    /// cannot be made.
    void prepareAcquisition();
    /// Ends acquisition for good (exit of the station without a window): no start is taken any more.
    /// Returns true while a run is still ending; acquisitionEnded() follows.
    bool stopAcquisition();
    /// The snapshot button (a client asks its server).
    void snapshot();
    /// The save-continuously button (a client asks its server).
    void toggleContinuousStore();

    // --- limits and security
    // --------------------------------------------------------------------------------
    /// The one way new limits take effect (the Limits dialog, limit generation): `config` (the
    /// configuration with what the editor changed beside the limits: the alarm log size, the channels'
    /// overall-change triggers) and `limits` are stored as a new configuration set with the limits file,
    /// the next checking pass only latches, the peer gets the limit sets (and the channels when they
    /// changed), the view redraws the limit pointers and limitsChanged() is emitted. A client's records
    /// are its server's: they are sent, not stored. On a write failure the records in force come back
    /// and the error is passed on.
    void applyNewLimits(const ConfigSet& config, const LimitTable& limits);
    /// Stores the project's machine class (BASE.vnk21) and has the live severity judge the next block
    /// by it. Throws StorageError, leaving the class in force as it was.
    void applyMachineClass(const MachineClass& machine);
    /// A limit pointer (3..6) of gauge `channel` dragged to `value` for the selected bin and tach.
    void moveLimitPointer(int channel, int pointer, double value, int selectedBin, int selectedTach);
    /// The security level in force as applied to the view (Permissions.h).
    int16_t securityLevel() const { return appliedLevel_; }
    /// Applies `level` to the view without changing gSecurityLevel (the permission table depends on
    /// acquisition and the client role too: the view applies it again when they change).
    void applySecurityLevel(int16_t level);
    SecurityLevels& security();

    // --- network
    // ----------------------------------------------------------------------------------------------
    /// The session settings of the station folder.
    SessionSettings defaultSessionSettings() const;
    /// Creates the session: listens (unless the settings say not to) and fills the node grid.
    void startNetwork(const SessionSettings& settings);
    /// The session, from startNetwork() on (else null).
    NetworkSession* session() { return network_.get(); }
    /// Colour index (0..4) of the server's newest alarm while a client.
    int16_t serverAlarmColorIndex() const { return serverAlarmColorIndex_; }

    // --- plant broker
    // ---------------------------------------------------------------------------------------------
    /// The publisher to the plant broker, from the first project opened on when the station settings
    /// name a broker (else null).
    FleetPublisher* fleet() { return fleet_.get(); }

    // --- what views read -----------------------------------------------------------------------------------
    Station& station() { return st_; }
    const Station& station() const { return st_; }
    Project& project() { return project_; }
    const StationFolder& folder() const { return folder_; }
    UserMessages& messages() { return messages_; }
    const Clock& clock() const { return clock_; }
    TextViewer& textViewer() { return textViewer_; }
    RelayModule& relays() { return *relays_; }
    BlockMonitor& monitor() { return *monitor_; }
    /// The engine, from the first acquisition start (or prepareAcquisition()) on.
    AcquisitionEngine* engine() { return engine_.get(); }
    /// The front end in use, or null before the engine exists.
    const FrontEnd* frontEnd() const { return frontEnd_.get(); }
    /// The live tables the gauges and live plots show: the engine's, a client's mirror of its server,
    /// or null before either exists.
    LiveResults* shownLive();
    /// Severity zones and condition indicators of the newest block's bearing-housing channels.
    LiveSeverity& severity() { return *severity_; }
    const LiveSeverity& severity() const { return *severity_; }
    /// Time spent processing blocks.
    const TickMeter& processingMeter() const { return processingMeter_; }
    /// The start-delay timer (single shot, kStartAcquisitionDelayMs).
    QTimer& startAcquisitionTimer() { return startAcquisition_; }

signals:
    /// The engine processed a block and its storage step is over; shownLive() holds its values.
    void blockProcessed(qint32 blockNumber);
    /// A client received its server's gauge sets (the mirror in shownLive() holds them). The waveforms
    /// of the wanted channels follow in session()->frameApplied(kMsgTimeSegment) frames.
    void remoteBlockReceived();
    /// The block just processed was appended to the history as record `fifoPointer`.
    void recordStored(qint32 fifoPointer);
    /// Limit checking logged an alarm.
    void alarmLogged(const varnek::AlarmRecord& alarm);
    /// The acquisition switch changed (by the operator, the peer, a digital input, a project load or
    /// the engine when the front end failed), or the state it allows changed.
    void acquisitionSwitched(bool on);
    /// A run is about to start (after the start delay).
    void acquisitionStarting();
    /// A run ended; `failed`: the front end or the processing failed, the switch went off by itself.
    void acquisitionEnded(bool failed);
    void limitCheckingSwitched(bool on);
    void relaysSwitched(bool on);
    /// New limits are in force (applied here, received from the peer, or moved on a gauge).
    void limitsChanged();
    /// The security level applied to the views changed.
    void securityLevelChanged(int level);
    /// The session's state changed: a client accepted or gone, connected to a server or back.
    void sessionStatusChanged();
    /// A project was opened and loaded (also when a client goes back to its own project).
    void projectOpened();
    /// The project was closed (exit).
    void projectClosed();
    /// The link to the plant broker came up or went down (fleet() tells how it stands).
    void fleetLinkChanged();
    /// A replay played once has delivered its last block; acquisition is switched off.
    void replayEnded();

private:
    class ProjectSteps;
    class EngineSide;
    class SecuritySide;
    class RelaySide;
    class SessionSide;

    void ensureEngine();
    void buildFrontEnd();
    /// Shows a notice from the event loop, unless its subject was shown in this run already.
    void queueNotice(const AcquisitionNotice& notice);
    void showQueuedNotices();
    void endReplay();
    void onBlockCompleted(qint32 blockNumber);
    void onRunEnded();
    void setAcquisitionShown(bool on);
    void restoreSwitches(bool acquisition, bool limitCheck, bool relays);
    void endClientRole();
    OpenResult opened(OpenResult result);
    void startFleet();

    Station& st_;
    StationFolder folder_;
    UserMessages& messages_;
    const Clock& clock_;
    TextViewer& textViewer_;
    bool fastFrontEnd_;
    int enginePollMs_;
    bool driveRelays_;
    bool startSavedAcquisition_;

    StationView noView_;
    StationView* view_ = &noView_;

    std::unique_ptr<ProjectSteps> projectSteps_;
    std::unique_ptr<EngineSide> engineSide_;
    std::unique_ptr<SecuritySide> securitySide_;
    std::unique_ptr<RelaySide> relaySide_;
    Project project_;
    std::unique_ptr<RelayModule> relays_;
    std::unique_ptr<BlockMonitor> monitor_;
    std::unique_ptr<SecurityLevels> security_;
    std::unique_ptr<LiveSeverity> severity_;

    // The acquisition chain exists from the first start until the core goes.
    TickMeter processingMeter_;
    std::unique_ptr<FrontEnd> frontEnd_;
    std::unique_ptr<FrontEndSettingsRead> frontEndBuiltWith_;
    std::unique_ptr<DriverSlot> driverSlot_;
    std::unique_ptr<BlockProcessor> processor_;
    std::unique_ptr<BlockProcessorStage> stage_;
    std::unique_ptr<MeteredStage> meteredStage_;
    std::unique_ptr<AcquisitionEngine> engine_;

    // The session goes first: it reads the engine's tables.
    std::unique_ptr<LiveTables> tables_;
    std::unique_ptr<SessionSide> sessionSide_;
    std::unique_ptr<NetworkSession> network_;
    // Goes before the engine: it reads the engine's tables.
    std::unique_ptr<FleetPublisher> fleet_;
    bool fleetTried_ = false;

    QTimer startAcquisition_;
    // Notices are shown from the event loop: they arise deep inside the front end's calls.
    QTimer noticeTimer_;
    std::vector<std::string> noticesPending_;
    std::set<std::string> noticeSubjects_; // shown in this run

    bool acquisitionSwitch_ = false;
    bool runFailed_ = false;
    bool stopped_ = false;
    int16_t appliedLevel_ = 0;
    int16_t serverAlarmColorIndex_ = 0;
    int64_t recordsBefore_ = 0;
};

} // namespace varnek
