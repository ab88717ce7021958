#include "HeadlessStation.h"

#include "NetworkMode.h"
#include "StatusLine.h"
#include "monitor/AlarmEvents.h"
#include "monitor/StorageTriggers.h"

#include <exception>
#include <string>
#include <utility>

namespace varnek {

namespace {

constexpr int kStartDelayMs = 500;
constexpr qint64 kStatusIntervalMs = 1000;

/// "1 record", "26 records".
std::string counted(int64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

} // namespace

HeadlessStation::HeadlessStation(StationOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), messages_(err) {
    startAcquisition_.setSingleShot(true);
    startAcquisition_.setInterval(kStartDelayMs);
    connect(&startAcquisition_, &QTimer::timeout, this, &HeadlessStation::startAcquisitionTick);
    connect(&stopSignals_, &StopSignals::stopRequested, this, [this](int signalNumber) {
        out_ << "Stop requested (signal " << signalNumber << ")." << std::endl;
        requestStop(kExitOk);
    });
}

HeadlessStation::~HeadlessStation() {
    // The network goes first (it reads the engine's tables), then the engine: it stops the front end it
    // still holds.
    network_.reset();
    engine_.reset();
    if (project_)
        project_->close();
}

std::optional<int> HeadlessStation::start() {
    if (!openProject())
        return kExitUsage;
    out_ << "Project " << st_.gProjectBase.string() << std::endl;
    if (options_.connect) {
        startClient();
        return std::nullopt;
    }

    const bool acquisitionWanted = options_.acquire || st_.stationIni.AcqWasOn;
    if (!acquisitionWanted) {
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
    if (options_.acquire && !st_.stationIni.AcqWasOn) {
        st_.stationIni.AcqWasOn = true;
        rememberSwitches = true;
    }
    if (options_.limitCheck && !st_.stationIni.LimitCheckWasOn) {
        st_.stationIni.LimitCheckWasOn = true;
        rememberSwitches = true;
    }
    if (options_.limitCheck) {
        st_.gLimitCheckOn = true;
        st_.gLimitsPrimed = false;
    }
    if (rememberSwitches) {
        try {
            project_->SaveStationIni();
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
        createAcquisition();
    } catch (const std::exception& e) {
        err_ << "varnek-station: cannot prepare acquisition: " << e.what() << std::endl;
        return kExitAcquisitionFailed;
    }
    if (options_.serve && !startServing())
        return kExitAcquisitionFailed;
    if (acquisitionWanted)
        startAcquisition_.start();
    return std::nullopt;
}

bool HeadlessStation::startServing() {
    AcquisitionControl control{
        [this]() -> LiveResults* { return engine_ ? &engine_->live() : nullptr; },
        [this](bool on) { setAcquisitionFromNetwork(on); },
        [this] { monitor_->triggers().toggleContinuousStore(); },
    };
    network_ = std::make_unique<NetworkMode>(st_, *project_, std::move(control), messages_, clock_, out_,
                                             NetworkMode::Options{std::nullopt, options_.port, options_.key});
    if (network_->startServing())
        return true;
    err_ << "varnek-station: cannot listen for network clients." << std::endl;
    return false;
}

void HeadlessStation::startClient() {
    network_ =
        std::make_unique<NetworkMode>(st_, *project_, AcquisitionControl{}, messages_, clock_, out_,
                                      NetworkMode::Options{options_.connect, options_.port, options_.key});
    connect(network_.get(), &NetworkMode::ended, this, [this](int status) { requestStop(status); });
    network_->startClient();
}

void HeadlessStation::setAcquisitionFromNetwork(bool on) {
    if (stopping_ || !engine_)
        return;
    // As the acquisition switch does: the flag follows the switch at once, continuous storage stops, a
    // start waits for the start timer and the state is remembered.
    st_.gAcqOn = on;
    monitor_->triggers().stopContinuousStore();
    if (on) {
        if (engine_->isIdle())
            startAcquisition_.start();
    } else {
        startAcquisition_.stop();
        switchedOffByClient_ = !engine_->isIdle();
    }
    st_.stationIni.AcqWasOn = on;
    hooks_->saveStationIni();
}

bool HeadlessStation::openProject() {
    std::optional<StationFolder> folder;
    try {
        folder = options_.home ? StationFolder(*options_.home) : StationFolder::fromEnvironment();
    } catch (const std::exception& e) {
        err_ << "varnek-station: no station folder: " << e.what() << std::endl;
        return false;
    }
    project_ = std::make_unique<Project>(st_, *folder, messages_);

    if (!options_.project) {
        if (const OpenResult opened = project_->StartStation(); !opened) {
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
    if (const OpenResult opened = project_->OpenExistingProject(*options_.project); !opened) {
        err_ << "varnek-station: cannot open project " << options_.project->string() << std::endl;
        return false;
    }
    return true;
}

void HeadlessStation::createAcquisition() {
    const auto settingsFile = project_->stationFolder().path() / kSimulatorSettingsFile;
    frontEnd_ = createFrontEnd(
        settingsFile, clock_, [this] { return st_.gConfig; }, options_.fast);
    for (const std::string& e : frontEnd_.errors)
        err_ << "error: " << e << std::endl;
    for (const std::string& w : frontEnd_.warnings)
        err_ << "warning: " << w << std::endl;

    processor_ = std::make_unique<BlockProcessor>(st_);
    stage_ = std::make_unique<BlockProcessorStage>(*processor_);
    hooks_ = std::make_unique<ConsoleEngineHooks>(*project_, out_, err_);
    // No relay module is driven from here: alarms go to the log and the history only.
    monitor_ = std::make_unique<BlockMonitor>(st_, *project_);
    monitor_->attach(*processor_);
    monitor_->alarms().setLoggedHandler([this](const AlarmRecord& alarm) { onAlarmLogged(alarm); });
    engine_ = std::make_unique<AcquisitionEngine>(
        EngineServices{st_, *frontEnd_.driver, *stage_, clock_, messages_, *hooks_, monitor_->storage()});
    engine_->setAnnounceInitialisation(true);
    connect(engine_.get(), &AcquisitionEngine::blockCompleted, this, &HeadlessStation::onBlockCompleted);
    connect(engine_.get(), &AcquisitionEngine::runEnded, this, &HeadlessStation::onRunEnded);
}

void HeadlessStation::startAcquisitionTick() {
    if (stopping_)
        return;
    st_.gAcqOn = true;
    out_ << "Acquisition on" << (options_.fast ? " (fast)" : "") << "." << std::endl;
    // As the acquisition switch does: continuous storage stops, the latches start clear.
    monitor_->triggers().stopContinuousStore();
    ClearAlarmLatches(st_);
    if (options_.continuous) {
        monitor_->triggers().toggleContinuousStore();
        out_ << "Continuous storage on." << std::endl;
    }
    requestSnapshotFor(1);
    engine_->wwStart();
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
    if (blocksDone_ == 1 || sinceStatusLine_.elapsed() >= kStatusIntervalMs) {
        out_ << statusLine(st_, engine_->live()) << std::endl;
        sinceStatusLine_.start();
    }
    if (options_.blocks && blocksDone_ >= *options_.blocks)
        requestStop(kExitOk);
}

void HeadlessStation::onRunEnded() {
    if (blocksDone_ > 0) {
        out_ << "Acquisition off after " << blocksDone_ << " blocks." << std::endl;
        out_ << "Stored " << counted(monitor_->triggers().recordsStored(), "record") << ", logged "
             << counted(alarmsLogged_, "alarm") << "." << std::endl;
    }
    if (stopping_) {
        finish(exitStatus_);
        return;
    }
    if (switchedOffByClient_) {
        switchedOffByClient_ = false;
        return;
    }
    // The switch went off without being asked: the front end failed.
    const std::string reason = frontEnd_.errorText();
    err_ << "varnek-station: acquisition ended" << (reason.empty() ? "" : ": " + reason) << std::endl;
    finish(kExitAcquisitionFailed);
}

void HeadlessStation::requestStop(int exitStatus) {
    if (stopping_)
        return;
    stopping_ = true;
    exitStatus_ = exitStatus;
    startAcquisition_.stop();
    if (engine_ && !engine_->isIdle()) {
        st_.gAcqOn = false; // the engine ends its run at the next cycle and reports runEnded
        return;
    }
    // Nothing runs: finish from the event loop, like every other ending.
    QTimer::singleShot(0, this, [this, exitStatus] { finish(exitStatus); });
}

void HeadlessStation::finish(int exitStatus) {
    if (finished_)
        return;
    finished_ = true;
    if (network_)
        network_->shutdown();
    if (project_)
        project_->close();
    emit finished(exitStatus);
}

} // namespace varnek
