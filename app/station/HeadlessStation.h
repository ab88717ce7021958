#pragma once
// The station without a window: opens the boot project (or the one asked for), starts acquisition on
// the built-in front end when it is switched on, checks limits when that switch is on, stores blocks by
// the project's storage triggers (and the continuous and snapshot options), prints a status line a
// second and a line per alarm, and stops cleanly on SIGINT, SIGTERM or after a number of blocks. With
// --serve it serves one network client while it acquires; with --connect it is a client and acquires
// nothing (NetworkMode).

#include "StationHooks.h"
#include "StationOptions.h"
#include "StopSignals.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/FrontEndFactory.h"
#include "acquisition/ProcessingStage.h"
#include "model/Clock.h"
#include "model/ConsoleMessages.h"
#include "model/Station.h"
#include "monitor/BlockMonitor.h"
#include "storage/Project.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <ostream>

namespace varnek {

class NetworkMode;

/// Exit statuses of the station.
inline constexpr int kExitOk = 0;
inline constexpr int kExitAcquisitionFailed = 1;
inline constexpr int kExitUsage = 2;

class HeadlessStation : public QObject {
    Q_OBJECT

public:
    HeadlessStation(StationOptions options, std::ostream& out, std::ostream& err);
    ~HeadlessStation() override;

    /// Opens the project and schedules the acquisition start. Returns an exit status when the station
    /// cannot run (the reason is already printed); nothing when the event loop should run until
    /// finished() is emitted.
    std::optional<int> start();

signals:
    /// Everything is stopped and closed; the process should exit with this status.
    void finished(int exitStatus);

private:
    bool openProject();
    void createAcquisition();
    void startAcquisitionTick();
    void onBlockCompleted();
    void onAlarmLogged(const AlarmRecord& alarm);
    void requestSnapshotFor(int64_t block);
    void onRunEnded();
    bool startServing();
    void startClient();
    void setAcquisitionFromNetwork(bool on);
    void requestStop(int exitStatus);
    void finish(int exitStatus);

    StationOptions options_;
    std::ostream& out_;
    std::ostream& err_;

    Station st_;
    ConsoleMessages messages_;
    SystemClock clock_;
    std::unique_ptr<Project> project_;
    FrontEnd frontEnd_;
    std::unique_ptr<BlockProcessor> processor_;
    std::unique_ptr<BlockProcessorStage> stage_;
    std::unique_ptr<ConsoleEngineHooks> hooks_;
    std::unique_ptr<BlockMonitor> monitor_;
    std::unique_ptr<AcquisitionEngine> engine_;
    std::unique_ptr<NetworkMode> network_;
    StopSignals stopSignals_;

    QTimer startAcquisition_; // the 500 ms delay between loading a project and starting acquisition
    QElapsedTimer sinceStatusLine_;
    int64_t blocksDone_ = 0;
    int64_t alarmsLogged_ = 0;
    bool stopping_ = false;
    bool switchedOffByClient_ = false; // a network client switched acquisition off: not a failure
    bool finished_ = false;
    int exitStatus_ = kExitOk;
};

} // namespace varnek
