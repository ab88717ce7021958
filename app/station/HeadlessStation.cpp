/*
 * Runs a station core from the command line, without a window. start() opens the project, merges
 * the options with the saved switches and then either connects as a network client or prepares
 * acquisition, serving clients if asked. After that the core's signals drive everything: they
 * print lines, count blocks, request snapshots and detect the end of a run. A stop is asked for
 * through requestStop(), and the endings meet in finish(), which closes network and core once and
 * emits the exit status.
 */
#include "HeadlessStation.h"

#include "NetworkMode.h"
#include "StatusLine.h"
#include "acquisition/FrontEndFactory.h"
#include "fleet/FleetPublisher.h"
#include "monitor/BlockMonitor.h"
#include "monitor/StorageTriggers.h"
#include "station/LiveSeverity.h"

#include <exception>
#include <string>
#include <utility>

namespace varnek {

namespace {

constexpr qint64 kStatusIntervalMs = 1000;

/// "1 record", "26 records".
std::string counted(int64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

} // namespace

// Turns a stop signal into an ordinary stop with a good exit status. This works before start()
// too, since requestStop() allows for a core that does not exist yet.
HeadlessStation::HeadlessStation(StationOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), messages_(err), view_(st_, out, err) {
    connect(&stopSignals_, &StopSignals::stopRequested, this, [this](int signalNumber) {
        out_ << "Stop requested (signal " << signalNumber << ")." << std::endl;
        requestStop(kExitOk);
    });
}

HeadlessStation::~HeadlessStation() {
    // The network goes first, then the core: it stops the engine and closes the project.
    network_.reset();
    core_.reset();
}

// A value is the exit status of a station that cannot run; an empty result means that the event
// loop should carry on.
std::optional<int> HeadlessStation::start() {
    if (!openProject())
        return kExitUsage;
    out_ << "Project " << st_.gProjectBase.string() << std::endl;
    // A client leaves here, so the acquisition, limit and block options below have no effect on
    // it.
    if (options_.connect) {
        startClient();
        return std::nullopt;
    }

    const bool acquisitionWanted = options_.acquire || st_.stationIni.AcqWasOn;
    if (!acquisitionWanted) {
        // These options act on processed blocks. Without acquisition "--blocks 100" would wait for
        // a count that is not moving, so the combination is refused, for a server as well.
        for (const auto& [given, name] :
             {std::pair{options_.blocks.has_value(), "--blocks"},
              std::pair{options_.continuous, "--continuous"},
              std::pair{options_.snapshotEvery.has_value(), "--snapshot-every"}}) {
            if (given) {
                err_ << "varnek-station: " << name << " needs acquisition switched on (add --acquire)."
                     << std::endl;
                return kExitUsage;
            }
        }
    }
    // Switches set from the command line are remembered like the switches themselves.
    bool rememberSwitches = false;
    // The saved switch is touched only when it differs, so a start that changes nothing does not
    // write the settings.
    if (options_.acquire && !st_.stationIni.AcqWasOn) {
        st_.stationIni.AcqWasOn = true;
        rememberSwitches = true;
    }
    if (options_.limitCheck && !st_.stationIni.LimitCheckWasOn) {
        st_.stationIni.LimitCheckWasOn = true;
        rememberSwitches = true;
    }
    // Applied to the running state even when the saved switch was on already and nothing has to be
    // remembered.
    if (options_.limitCheck) {
        st_.gLimitCheckOn = true;
        st_.gLimitsPrimed = false;
    }
    // A failed save costs a warning and no more: the switches are set in memory and this run goes
    // on with them.
    if (rememberSwitches) {
        try {
            core_->project().SaveStationIni();
        } catch (const std::exception& e) {
            err_ << "warning: " << e.what() << std::endl;
        }
    }
    if (st_.gLimitCheckOn)
        out_ << "Limit checking on." << std::endl;
    if (!acquisitionWanted) {
        out_ << "Acquisition is off (start with --acquire); waiting for SIGINT or SIGTERM." << std::endl;
        if (!options_.serve)
            return std::nullopt; // a server prepares acquisition all the same: its client may switch it on
    }
    try {
        core_->prepareAcquisition();
    } catch (const std::exception& e) {
        err_ << "varnek-station: cannot prepare acquisition: " << e.what() << std::endl;
        return kExitAcquisitionFailed;
    }
    // Comes after the preparation, so a client that switches acquisition on finds it prepared, and
    // before the timer that starts the station's own run.
    if (options_.serve && !startServing())
        return kExitAcquisitionFailed;
    if (acquisitionWanted)
        core_->startAcquisitionTimer().start();
    return std::nullopt;
}

bool HeadlessStation::startServing() {
    // The empty first option makes this a server; startClient() passes the address to connect to
    // in its place.
    network_ = std::make_unique<NetworkMode>(*core_, out_,
                                             NetworkMode::Options{std::nullopt, options_.port, options_.key});
    if (network_->startServing())
        return true;
    err_ << "varnek-station: cannot listen for network clients." << std::endl;
    return false;
}

void HeadlessStation::startClient() {
    network_ = std::make_unique<NetworkMode>(
        *core_, out_, NetworkMode::Options{options_.connect, options_.port, options_.key});
    // Connected before the client starts, so that an early end of the session is not missed.
    connect(network_.get(), &NetworkMode::ended, this, [this](int status) { requestStop(status); });
    network_->startClient();
}

bool HeadlessStation::openProject() {
    std::optional<StationFolder> folder;
    try {
        folder = options_.home ? StationFolder(*options_.home) : StationFolder::fromEnvironment();
    } catch (const std::exception& e) {
        err_ << "varnek-station: no station folder: " << e.what() << std::endl;
        return false;
    }
    // No relay module is driven from here: alarms go to the log and the history only. Acquisition
    // starts as the command line and the saved switch say, never on its own at the load.
    core_ = std::make_unique<StationCore>(StationServices{st_, *folder, messages_, clock_, textViewer_,
                                                          options_.fast, AcquisitionEngine::kDefaultPollMs,
                                                          /*driveRelays=*/false,
                                                          /*startSavedAcquisition=*/false});
    // View and signals are attached before a project is opened, so that what the core reports
    // while opening is printed too.
    core_->setView(view_);
    connect(core_.get(), &StationCore::acquisitionStarting, this, &HeadlessStation::onAcquisitionStarting);
    connect(core_.get(), &StationCore::blockProcessed, this, &HeadlessStation::onBlockCompleted);
    connect(core_.get(), &StationCore::acquisitionEnded, this, &HeadlessStation::onRunEnded);
    connect(core_.get(), &StationCore::alarmLogged, this, &HeadlessStation::onAlarmLogged);
    connect(core_.get(), &StationCore::fleetLinkChanged, this, &HeadlessStation::onFleetLinkChanged);
    connect(core_.get(), &StationCore::replayEnded, this, [this] { requestStop(kExitOk); });
    connect(&core_->severity(), &LiveSeverity::zoneChanged, this,
            [this](int, char, char) { out_ << core_->severity().status() << std::endl; });

    // Without a named project the core starts the station by itself. For a named one the folder
    // and the station settings are prepared below, before the project opens; start() reads the
    // saved switches from them afterwards.
    if (!options_.project) {
        if (const OpenResult opened = core_->startStation(); !opened) {
            err_ << "varnek-station: cannot open the boot project: " << opened.problem << std::endl;
            return false;
        }
        return true;
    }

    try {
        folder->ensureExists();
    } catch (const std::exception& e) {
        err_ << "varnek-station: " << e.what() << std::endl;
        return false;
    }
    const StationIniLoad ini = loadStationIni(folder->stationIniFile());
    if (!ini.problem.empty())
        messages_.warning(ini.problem);
    st_.stationIni = ini.ini;
    if (const OpenResult opened = core_->openExistingProject(*options_.project); !opened) {
        err_ << "varnek-station: cannot open project " << options_.project->string() << std::endl;
        return false;
    }
    return true;
}

// Prints a line only when its text differs from the last one, so repeated signals with the same
// state and problem stay silent.
void HeadlessStation::onFleetLinkChanged() {
    const FleetPublisher* fleet = core_->fleet();
    if (fleet == nullptr)
        return;
    const std::string line =
        fleet->stateText().toStdString() +
        (fleet->lastProblem().isEmpty() ? "" : " (" + fleet->lastProblem().toStdString() + ")");
    if (line != lastFleetLine_)
        out_ << line << std::endl;
    lastFleetLine_ = line;
}

void HeadlessStation::onAcquisitionStarting() {
    out_ << "Acquisition on" << (options_.fast ? " (fast)" : "") << "." << std::endl;
    // As the acquisition switch does: continuous storage stops (the core clears the latches).
    TriggeredStorage& triggers = core_->monitor().triggers();
    // Stopping first gives the toggle a known state: from off it can only switch on.
    triggers.stopContinuousStore();
    if (options_.continuous) {
        triggers.toggleContinuousStore();
        out_ << "Continuous storage on." << std::endl;
    }
    // Block 1 has no earlier block to ask for it, so its request is made here. Later ones come
    // from onBlockCompleted(): with a snapshot every 10 blocks, the end of block 9 asks for block
    // 10.
    requestSnapshotFor(1);
}

void HeadlessStation::requestSnapshotFor(int64_t block) {
    // A request made between blocks is taken by the storage decision of the next block.
    if (options_.snapshotEvery && block % *options_.snapshotEvery == 0)
        SnapshotStore(st_);
}

void HeadlessStation::onAlarmLogged(const AlarmRecord& alarm) {
    ++alarmsLogged_;
    out_ << alarmLine(st_, alarm) << std::endl;
}

void HeadlessStation::onBlockCompleted() {
    ++blocksDone_;
    requestSnapshotFor(blocksDone_ + 1);
    // The first block gets a line at once; later ones wait until a second has passed. The count is
    // tested first because the timer starts with the first line.
    if (blocksDone_ == 1 || sinceStatusLine_.elapsed() >= kStatusIntervalMs) {
        out_ << statusLine(st_, *core_->shownLive()) << std::endl;
        sinceStatusLine_.start();
    }
    if (options_.blocks && blocksDone_ >= *options_.blocks)
        requestStop(kExitOk);
}

// Tells three endings apart: a stop asked for here, a switch-off by a network client, after which
// the station stays up, and a failed front end.
void HeadlessStation::onRunEnded(bool failed) {
    if (blocksDone_ > 0) {
        out_ << "Acquisition off after " << blocksDone_ << " blocks." << std::endl;
        out_ << "Stored " << counted(core_->monitor().triggers().recordsStored(), "record") << ", logged "
             << counted(alarmsLogged_, "alarm") << "." << std::endl;
    }
    if (stopping_) {
        // Only a good status can be turned into a failure by the storage check; any other status
        // is kept and the check's message is not printed.
        finish(exitStatus_ == kExitOk && storedNothingForImplausibleValues() ? kExitAcquisitionFailed
                                                                             : exitStatus_);
        return;
    }
    if (!failed)
        return; // a network client switched acquisition off
    // The switch went off without being asked: the front end failed.
    const FrontEnd* front = core_->frontEnd();
    const std::string reason = front ? front->errorText() : std::string();
    // No block at all means the run did not get going, which has its own exit status; a failure
    // after the first block counts as a broken run.
    if (blocksDone_ == 0) {
        err_ << "varnek-station: acquisition cannot start" << (reason.empty() ? "" : ": " + reason)
             << std::endl;
        finish(kExitCannotStart);
        return;
    }
    err_ << "varnek-station: acquisition ended" << (reason.empty() ? "" : ": " + reason) << std::endl;
    finish(kExitAcquisitionFailed);
}

// True when blocks were dropped and not one record was stored: three drops and one record still
// count as success. Prints the reason itself.
bool HeadlessStation::storedNothingForImplausibleValues() const {
    const AcquisitionEngine* engine = core_->engine();
    if (engine == nullptr || engine->storesDropped() == 0 || core_->monitor().triggers().recordsStored() > 0)
        return false;
    err_ << "varnek-station: nothing was stored: every block to be stored held implausible values."
         << std::endl;
    return true;
}

// The first request decides the exit status; later ones, such as further blocks beyond the limit,
// are ignored.
void HeadlessStation::requestStop(int exitStatus) {
    if (stopping_)
        return;
    stopping_ = true;
    exitStatus_ = exitStatus;
    if (core_ && core_->stopAcquisition())
        return; // the engine ends its run at the next cycle and reports it
    // Nothing runs: finish from the event loop, like every other ending.
    QTimer::singleShot(0, this, [this, exitStatus] { finish(exitStatus); });
}

// More than one path can lead here, so the flag lets the first through. The signal comes last,
// when network and project are closed.
void HeadlessStation::finish(int exitStatus) {
    if (finished_)
        return;
    finished_ = true;
    if (network_)
        network_->shutdown();
    if (core_)
        core_->close();
    emit finished(exitStatus);
}

} // namespace varnek
