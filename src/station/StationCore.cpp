/*
 * Runs one station: the project, switches, acquisition engine, monitoring, network session and
 * fleet publisher all work on one shared Station record. Switching acquisition on arms a
 * single-shot timer, whose tick builds the engine on first use and starts a run; finished blocks
 * and the end of the run come back as engine signals and are passed on to views, severity and
 * publisher. Many paths branch on clientConnected, because the records in memory are then the
 * server's: commands are sent to it and the local files are left alone.
 */
#include "station/StationCore.h"

#include "acquisition/BlockProcessor.h"
#include "acquisition/DriverSlot.h"
#include "acquisition/FrontEndFactory.h"
#include "acquisition/ProcessingStage.h"
#include "fleet/FleetPublisher.h"
#include "model/ConfigDerivation.h"
#include "monitor/AlarmEvents.h"
#include "monitor/BlockMonitor.h"
#include "monitor/LimitPointers.h"
#include "monitor/MasterPasswords.h"
#include "monitor/RelayModule.h"
#include "monitor/SecurityLevels.h"
#include "monitor/StorageTriggers.h"
#include "network/LiveTables.h"
#include "network/NetworkSession.h"
#include "network/ProjectActions.h"
#include "station/LiveSeverity.h"
#include "station/MeteredStage.h"
#include "station/StationParts.h"
#include "storage/MachineFile.h"
#include "storage/Project.h"
#include "storage/StationSettings.h"

#include <QSysInfo>
#include <exception>

namespace varnek {

StationCore::StationCore(StationServices services, QObject* parent)
    : QObject(parent), st_(services.station), folder_(std::move(services.folder)),
      messages_(services.messages), clock_(services.clock), textViewer_(services.textViewer),
      fastFrontEnd_(services.fastFrontEnd), enginePollMs_(services.enginePollMs),
      driveRelays_(services.driveRelays), startSavedAcquisition_(services.startSavedAcquisition),
      projectSteps_(std::make_unique<ProjectSteps>(*this)), engineSide_(std::make_unique<EngineSide>(*this)),
      securitySide_(std::make_unique<SecuritySide>(*this)), relaySide_(std::make_unique<RelaySide>(*this)),
      project_(st_, folder_, messages_, *projectSteps_) {
    relays_ = std::make_unique<RelayModule>(st_, messages_, *relaySide_,
                                            DioPortNames(StationSettings::inFolder(folder_.path())), this);
    monitor_ = std::make_unique<BlockMonitor>(st_, project_, driveRelays_ ? relays_.get() : nullptr);
    security_ = std::make_unique<SecurityLevels>(st_, *securitySide_, messages_);
    // The engine is built only when acquisition is first prepared, so the tables look it up at
    // each call and get null until then.
    tables_ = std::make_unique<LiveTables>(
        st_, [this]() -> LiveResults* { return engine_ ? &engine_->live() : nullptr; });

    // The labels are refreshed before alarmLogged goes out, so listeners run with the window
    // already up to date.
    monitor_->alarms().setLoggedHandler([this](const AlarmRecord& alarm) {
        view_->refreshAlarmLabels();
        emit alarmLogged(alarm);
    });
    monitor_->triggers().setSaveAllColourSink(
        [this](int32_t colour) { view_->setContinuousButtonColour(colour); });

    // Created here so that its slots are connected before the publisher's. Direct connections run
    // in the order they were made, so the readings and the machine class are already renewed when
    // the publisher handles the same block or project.
    severity_ = std::make_unique<LiveSeverity>(*this);

    startAcquisition_.setSingleShot(true);
    startAcquisition_.setInterval(kStartAcquisitionDelayMs);
    connect(&startAcquisition_, &QTimer::timeout, this, &StationCore::startAcquisitionTick);
    noticeTimer_.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, so notices queued during one
    // block's work are shown together and not from inside the engine's call.
    noticeTimer_.setInterval(0);
    connect(&noticeTimer_, &QTimer::timeout, this, &StationCore::showQueuedNotices);
}

StationCore::~StationCore() {
    startAcquisition_.stop();
    // The session and the publisher go first (they read the engine's tables), then the engine: it stops
    // the front end it still holds.
    fleet_.reset();
    network_.reset();
    if (engine_)
        engine_->halt();
    engine_.reset();
    // Closed last: the monitor was built on project_, and the engine uses the monitor's storage
    // until it has been halted.
    project_.close();
}

void StationCore::setView(StationView& view) {
    // Only the address is kept, so the view must outlive the calls made through it.
    view_ = &view;
}

SecurityLevels& StationCore::security() {
    return *security_;
}

// --- project ----------------------------------------------------------------------------------------------

OpenResult StationCore::opened(OpenResult result) {
    if (result) {
        // Started before projectOpened is emitted: the publisher's own connection to that signal
        // then hears this very opening and announces its devices with the machine class just
        // loaded.
        startFleet();
        emit projectOpened();
    }
    return result;
}

void StationCore::startFleet() {
    if (fleetTried_)
        return;
    // Set before the settings are read, so a faulty settings file is warned about once and not at
    // every project opening.
    fleetTried_ = true;
    const FleetSettingsRead read = readFleetSettings(StationSettings::inFolder(folder_.path()),
                                                     QSysInfo::machineHostName().toStdString());
    if (!read.problem.empty())
        messages_.warning(read.problem + "\r\nThe station does not publish to the plant broker.");
    if (!read.settings)
        return;
    fleet_ = std::make_unique<FleetPublisher>(
        st_, *read.settings, folder_.path() / kFleetStoreFile,
        [this]() -> const LiveResults* { return engine_ ? &engine_->live() : nullptr; });
    fleet_->setSeveritySource([this](int c) {
        return ChannelSeverityState{isBearingChannel(severity_->machine(), st_.gConfig.chan, c),
                                    severity_->reading(c)};
    });
    connect(fleet_.get(), &FleetPublisher::stateChanged, this, &StationCore::fleetLinkChanged);
    connect(fleet_.get(), &FleetPublisher::problem, this,
            [this](const QString& text) { messages_.warning(text.toStdString()); });
    // The publisher is the context object of these connections, so fleet_.reset() removes them too
    // and no later block or alarm reaches an empty fleet_.
    connect(this, &StationCore::blockProcessed, fleet_.get(), [this] { fleet_->blockProcessed(); });
    connect(this, &StationCore::alarmLogged, fleet_.get(),
            [this](const AlarmRecord& alarm) { fleet_->alarmLogged(alarm); });
    // New channels, names or limits: the devices are born again.
    for (auto changed : {&StationCore::projectOpened, &StationCore::limitsChanged})
        connect(this, changed, fleet_.get(), [this] { fleet_->rebirth(); });
    // Started after the connections are made, so a problem or state change it reports at once is
    // already heard.
    fleet_->start();
    emit fleetLinkChanged();
}

OpenResult StationCore::startStation() {
    StationSettings settings = StationSettings::inFolder(folder_.path());
    st_.gMasterPasswords = loadMasterPasswords(settings, messages_);
    return opened(project_.StartStation());
}

OpenResult StationCore::openProject(const std::filesystem::path& base, bool newProject) {
    return opened(project_.OpenProject(base, newProject));
}

OpenResult StationCore::openExistingProject(const std::filesystem::path& base) {
    return opened(project_.OpenExistingProject(base));
}

void StationCore::eraseHistory() {
    if (st_.clientConnected) {
        if (network_)
            network_->requestEraseHistory(); // the history is the server's
        return;
    }
    try {
        project_.EraseHistory();
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
    view_->refreshAlarmLabels();
    view_->refreshRecordLabels();
}

void StationCore::saveHeader() {
    if (st_.clientConnected)
        return; // the header in memory is the server's; the local file keeps the local one
    try {
        project_.SaveHeader();
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
}

void StationCore::saveStationIni() {
    try {
        project_.SaveStationIni();
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
}

void StationCore::close() {
    // A start still waiting in the timer would otherwise fire after the project has been closed
    // and begin a run without one.
    startAcquisition_.stop();
    if (engine_ && !engine_->isIdle()) {
        // The switch state stays saved as it is, so the next start resumes acquisition.
        st_.gAcqOn = false;
        engine_->halt();
    }
    if (network_ && st_.serving)
        network_->closeSession(); // the client goes back to its own project
    // The node says goodbye before its project goes.
    fleet_.reset();
    if (project_.isOpen()) {
        project_.close();
        emit projectClosed();
    }
}

// --- switches and commands --------------------------------------------------------------------------------

void StationCore::setAcquisitionShown(bool on) {
    acquisitionSwitch_ = on;
    emit acquisitionSwitched(on);
}

void StationCore::switchAcquisition(bool on) {
    st_.gAcqOn = on;
    if (on) {
        // A client only records and passes on the state, without a run of its own. Once
        // stopAcquisition() has set stopped_, no new run is armed either. Starting the timer again
        // while it is pending begins the delay anew, so quick repeated switching leads to one
        // start.
        if (!st_.clientConnected && !stopped_)
            startAcquisition_.start();
    } else {
        // A run in progress is not halted here: the engine sees gAcqOn cleared, ends at its next
        // cycle and reports runEnded.
        startAcquisition_.stop();
        view_->showEngineStatus({});
    }
    monitor_->triggers().stopContinuousStore();
    setAcquisitionShown(on);
    // As a client the switch shows the server's state, which must not overwrite what this station
    // saves for its own next start.
    if (!st_.clientConnected) {
        st_.stationIni.AcqWasOn = on;
        saveStationIni();
    }
    if (network_)
        network_->sendSwitchStatus();
}

void StationCore::switchLimitChecking(bool on) {
    st_.gLimitCheckOn = on;
    // Unprimed, the next checking pass only latches, so a limit already exceeded when checking is
    // switched on is not reported as a new crossing.
    st_.gLimitsPrimed = false;
    if (!on)
        ClearAlarmLatches(st_);
    emit limitCheckingSwitched(on);
    if (!st_.clientConnected) {
        st_.stationIni.LimitCheckWasOn = on;
        saveStationIni();
    }
    if (network_)
        network_->sendSwitchStatus();
}

void StationCore::switchRelays(bool on) {
    if (driveRelays_)
        relays_->relaysSwitchChanged(on);
    else
        st_.gRelaysOn = on; // no module here: the state is kept for the peer's view
    emit relaysSwitched(on);
    if (network_)
        network_->sendSwitchStatus();
}

// Shows saved states without going through the switch functions, so nothing is saved again, sent
// to a peer or taken out of continuous storage. The limit-check and relay flags of the Station are
// not written here, only announced. Without startSavedAcquisition_ the acquisition argument has no
// effect.
void StationCore::restoreSwitches(bool acquisition, bool limitCheck, bool relays) {
    if (startSavedAcquisition_) {
        st_.gAcqOn = acquisition;
        if (acquisition && !stopped_)
            startAcquisition_.start();
        setAcquisitionShown(acquisition);
    }
    emit limitCheckingSwitched(limitCheck);
    emit relaysSwitched(relays);
}

void StationCore::startAcquisitionTick() {
    startAcquisition_.stop();
    // Checked again although the places that arm the timer check it too, because stopped_ may have
    // been set in between.
    if (stopped_)
        return;
    st_.gAcqOn = true;
    setAcquisitionShown(true);
    runFailed_ = false;
    // Each run says what it has to say once, however often the front end is set up again within it.
    showQueuedNotices();
    // The subjects are forgotten before the engine is prepared, so a notice already given in the
    // last run can appear once more in this one.
    noticeSubjects_.clear();
    view_->clearAcquisitionNotices();
    emit acquisitionStarting();
    ClearAlarmLatches(st_);
    try {
        ensureEngine();
    } catch (const std::exception& e) {
        messages_.warning(std::string("Acquisition could not be started: ") + e.what());
        // Only the running state is taken back. The saved AcqWasOn is not touched, so a start that
        // failed does not change what the operator chose.
        st_.gAcqOn = false;
        setAcquisitionShown(false);
        return;
    }
    // A run the operator starts replays the file from its start; the engine's restarts go on.
    if (frontEnd_->replay)
        frontEnd_->replay->rewind();
    engine_->wwStart();
}

void StationCore::prepareAcquisition() {
    ensureEngine();
}

void StationCore::buildFrontEnd() {
    // Read before the front end is created and kept beside it. Should the settings file change in
    // between, the kept copy differs from the file and the next ensureEngine() on an idle engine
    // builds the front end again.
    auto settings = std::make_unique<FrontEndSettingsRead>(
        readFrontEndSettings(StationSettings::inFolder(folder_.path())));
    auto frontEnd = std::make_unique<FrontEnd>(createStationFrontEnd(
        folder_.path(), clock_, [this] { return st_.gConfig; }, fastFrontEnd_));
    if (!frontEnd->errors.empty() || !frontEnd->warnings.empty())
        view_->showFrontEndProblems(frontEnd->errors, frontEnd->warnings);
    // The engine holds a reference to the slot, not to a driver, so the slot object stays and is
    // only pointed at the new driver. This must happen before frontEnd_ is replaced below, which
    // destroys the old driver's owner.
    if (driverSlot_)
        driverSlot_->use(*frontEnd->driver);
    else
        driverSlot_ = std::make_unique<DriverSlot>(*frontEnd->driver);
    frontEnd->setNoticeHandler([this](const AcquisitionNotice& notice) { queueNotice(notice); });
    frontEnd_ = std::move(frontEnd);
    // Replaced together with the front end and only at the end: if creating it throws, the old
    // front end and the settings it was built with still belong together.
    frontEndBuiltWith_ = std::move(settings);
}

void StationCore::ensureEngine() {
    // An existing engine is kept for the life of the station, and only its front end may be
    // exchanged. That is done when the engine is idle; changed settings found during a run wait
    // for a later start.
    if (engine_) {
        // Front end settings changed since the last start (Edit, Front End...) take effect now.
        if (engine_->isIdle() && !(readFrontEndSettings(StationSettings::inFolder(folder_.path())).settings ==
                                   frontEndBuiltWith_->settings))
            buildFrontEnd();
        return;
    }
    buildFrontEnd();
    // Built from the inside out: processor, stage, meter, engine. MeteredStage keeps plain
    // references to the stage and the meter, so the inner objects must live as long as the engine
    // uses them.
    processor_ = std::make_unique<BlockProcessor>(st_);
    monitor_->attach(*processor_);
    stage_ = std::make_unique<BlockProcessorStage>(*processor_);
    meteredStage_ = std::make_unique<MeteredStage>(*stage_, processingMeter_);
    engine_ = std::make_unique<AcquisitionEngine>(EngineServices{
        st_, *driverSlot_, *meteredStage_, clock_, messages_, *engineSide_, monitor_->storage()});
    engine_->setAnnounceInitialisation(true);
    engine_->setPollInterval(enginePollMs_);
    connect(engine_.get(), &AcquisitionEngine::blockCompleted, this, &StationCore::onBlockCompleted);
    connect(engine_.get(), &AcquisitionEngine::runEnded, this, &StationCore::onRunEnded);
    // The baseline is taken now, so records stored before this engine existed are not announced
    // with its first block.
    recordsBefore_ = monitor_->triggers().recordsStored();
}

void StationCore::onBlockCompleted(qint32 blockNumber) {
    const int64_t stored = monitor_->triggers().recordsStored();
    // Compares the running count with the one after the previous block. If it goes from 7 to 9,
    // one recordStored is emitted, with the current FifoPointer, not one per record; if it stays
    // at 7, none is.
    const bool newRecord = stored != recordsBefore_;
    recordsBefore_ = stored;
    if (newRecord)
        emit recordStored(st_.header.FifoPointer);
    emit blockProcessed(blockNumber);
    // The replay stays ended while the engine finishes its run, so gAcqOn is tested as well:
    // endReplay() clears it, and a further block does not end the replay a second time.
    if (frontEnd_->replay && frontEnd_->replay->ended() && st_.gAcqOn)
        endReplay();
}

void StationCore::endReplay() {
    const FileTrevlin& replay = *frontEnd_->replay;
    // Queued before the run is over, so it is shown at the latest by onRunEnded(), ahead of
    // acquisitionEnded.
    queueNotice({"replay ended", "The replay file \"" + replay.file().string() + "\" has been played once (" +
                                     std::to_string(replay.blocksPerPass()) +
                                     (replay.blocksPerPass() == 1 ? " block" : " blocks") +
                                     "); acquisition is switched off."});
    // The run ends as if the operator had switched off, but the saved switch state stays as the
    // operator left it.
    startAcquisition_.stop();
    // Done by hand because switchAcquisition(false) would also save the switch state, stop
    // continuous storage and send the status to the peer.
    st_.gAcqOn = false;
    setAcquisitionShown(false);
    emit replayEnded();
}

void StationCore::queueNotice(const AcquisitionNotice& notice) {
    // The insert fails for a subject already seen in this run, so a condition that repeats at
    // every block gives one text. Different texts under the same subject count as repeats too.
    if (!noticeSubjects_.insert(notice.subject).second)
        return;
    noticesPending_.push_back(notice.text);
    noticeTimer_.start();
}

void StationCore::showQueuedNotices() {
    noticeTimer_.stop();
    if (noticesPending_.empty())
        return;
    // Taken out before the view is called: if showing them lets the event loop run, a notice
    // queued meanwhile goes into the emptied list and is shown in the next batch.
    const std::vector<std::string> pending = std::move(noticesPending_);
    noticesPending_.clear();
    view_->showAcquisitionNotices(pending);
}

void StationCore::onRunEnded() {
    showQueuedNotices(); // before the views hear that the run is over
    // Repeats the current switch state for the views. A run that ended by itself does not turn the
    // switch off at this point.
    setAcquisitionShown(acquisitionSwitch_);
    emit acquisitionEnded(runFailed_);
    // Switched off and on again before the last run had ended: start the new one now.
    if (st_.gAcqOn && acquisitionSwitch_ && !startAcquisition_.isActive() && !stopped_)
        startAcquisition_.start();
}

bool StationCore::stopAcquisition() {
    // Set before anything else: it keeps the start timer, a restored switch and the restart in
    // onRunEnded() from beginning another run.
    stopped_ = true;
    startAcquisition_.stop();
    if (engine_ && !engine_->isIdle()) {
        st_.gAcqOn = false; // the engine ends its run at the next cycle and reports runEnded
        // True means a run is still winding down, so the caller has to wait for acquisitionEnded;
        // false means there is nothing to wait for.
        return true;
    }
    return false;
}

void StationCore::snapshot() {
    if (st_.clientConnected) {
        if (network_)
            network_->requestSnapshot(); // the server stores its block
        return;
    }
    view_->setStoreButtonColour(SnapshotStore(st_));
}

void StationCore::toggleContinuousStore() {
    if (st_.clientConnected) {
        if (network_)
            network_->requestContinuousStore();
        return;
    }
    monitor_->triggers().toggleContinuousStore();
}

// --- limits and security
// ------------------------------------------------------------------------------------

void StationCore::applyMachineClass(const MachineClass& machine) {
    // Saved first: if this throws, the class in force and its readings stay as they were. Once the
    // new class is set, there are no readings until the next block.
    MachineFile(st_.gProjectBase).save(machine);
    severity_->setMachine(machine);
}

void StationCore::applyNewLimits(const ConfigSet& config, const LimitTable& limits) {
    const ConfigSet oldConfig = st_.gConfig;
    const LimitTable oldLimits = st_.limits.table;
    const int32_t slot = st_.header.CurrentConfig;
    const bool channelsChanged = !(config.chan == oldConfig.chan);
    // The new set goes into the Station before it is stored, because StoreConfigSet() takes no
    // arguments and works from there. The copies above are what a failed store is rolled back to.
    st_.gConfig = config;
    st_.limits.table = limits;
    if (!st_.clientConnected) {
        try {
            project_.StoreConfigSet();
        } catch (...) {
            st_.gConfig = oldConfig;
            st_.limits.table = oldLimits;
            if (st_.header.CurrentConfig != slot) {
                // The header may already name the new slot: point it back at the set still in force.
                st_.header.CurrentConfig = slot;
                // Both places that name the slot are set back. If slot 4 was in force and the
                // store failed after moving the header to 5, header and index name 4 again,
                // matching the restored configuration.
                st_.CurrentIndex.ConfigSlot = slot;
                try {
                    // A second failure is swallowed here, so the caller gets the exception that
                    // explains why the store failed.
                    project_.SaveHeader();
                } catch (const std::exception&) {
                }
            }
            // Leaves before the triggers, the peer and the views have been touched, so after a
            // failure nobody has seen the rejected limits. Reporting it is up to the caller.
            throw;
        }
    }
    // Waits until the store has succeeded, since the rollback restores only the configuration, the
    // limits and the slot, not derived triggers.
    if (channelsChanged)
        DeriveTriggers(st_); // the overall-change triggers follow the channels
    // The next checking pass only latches: a lasting condition under the new limits is not reported as
    // a new crossing, and the latches follow the new limits.
    st_.gLimitsPrimed = false;
    if (network_) {
        if (channelsChanged)
            network_->sendConfiguration();
        // Channels and tachs are numbered from 1, so both loops include their upper bound. Limits
        // are sent for every pair, not just those that differ.
        for (int c = 1; c <= kChannels; ++c)
            for (int t = 1; t <= kMaxTachs; ++t)
                network_->sendLimits(c, t);
    }
    emit limitsChanged();
    view_->redrawLimitPointers();
    view_->refreshAlarmLabels();
}

void StationCore::moveLimitPointer(int channel, int pointer, double value, int selectedBin,
                                   int selectedTach) {
    if (st_.clientConnected) {
        // The limits in memory are the server's: they must not reach the local project's files.
        view_->redrawLimitPointers();
        return;
    }
    try {
        // The move comes first in the condition so that it is applied without a session too;
        // network_ only decides whether the result is sent on.
        if (LimitPointerMoved(st_, project_, channel, pointer, static_cast<float>(value), selectedBin,
                              selectedTach) &&
            network_)
            for (int t = 1; t <= kMaxTachs; ++t)
                network_->sendLimits(channel, t);
    } catch (const std::exception& e) {
        messages_.warning(e.what());
    }
    // Also reached after a refused or failed move, so the pointer is drawn again from the limits
    // in memory and does not stay where it was dragged.
    emit limitsChanged();
    view_->redrawLimitPointers();
}

void StationCore::applySecurityLevel(int16_t level) {
    appliedLevel_ = level;
    emit securityLevelChanged(level);
}

// --- network
// ------------------------------------------------------------------------------------------------

SessionSettings StationCore::defaultSessionSettings() const {
    return sessionSettings(StationSettings::inFolder(folder_.path()));
}

void StationCore::startNetwork(const SessionSettings& settings) {
    if (network_)
        return;
    // Held as a member and created first, because the session receives references to it. The one
    // object serves as two of the session's interfaces.
    sessionSide_ = std::make_unique<SessionSide>(*this);
    network_ =
        std::make_unique<NetworkSession>(st_, *sessionSide_, *sessionSide_, clock_, messages_, settings);
    for (auto changed : {&NetworkSession::clientAccepted, &NetworkSession::connectedToServer,
                         &NetworkSession::connectionClosed})
        connect(network_.get(), changed, this, [this] { emit sessionStatusChanged(); });
    connect(network_.get(), &NetworkSession::clientRoleEnded, this, [this] { emit sessionStatusChanged(); });
    // Listening begins after the signals are connected, so the first client accepted already
    // updates the shown status.
    if (settings.listen)
        network_->SetUpNetNodes();
    view_->selectNodeRow(1);
}

LiveResults* StationCore::shownLive() {
    // With a session, or as a client, the live tables decide what is shown. Otherwise it is the
    // engine's own results, or null before an engine exists, which callers must check.
    if (tables_ && (network_ || st_.clientConnected))
        return &tables_->live();
    return engine_ ? &engine_->live() : nullptr;
}

void StationCore::endClientRole() {
    // Nothing of the server's stays on show: its values, its alarm colours and latches.
    serverAlarmColorIndex_ = 0;
    // Mirror and latches are cleared before the local project is opened, so the server's values do
    // not appear under the local channels.
    tables_->clearMirror();
    ClearAlarmLatches(st_);
    // The server's records were only held in memory: the local project comes back from its files.
    const std::string recent = st_.stationIni.RecentProjects.front();
    if (!recent.empty())
        openExistingProject(recent);
    // Built again before being refreshed, since the local channels may differ from the server's.
    // This runs even when there was no recent project to reopen.
    view_->buildGauges();
    view_->refreshGauges();
    view_->refreshRecordLabels();
    view_->refreshAlarmLabels();
}

} // namespace varnek
