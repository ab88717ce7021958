#pragma once
// The station without a window: opens the boot project (or the one asked for), starts acquisition on
// the built-in front end when it is switched on, checks limits when that switch is on, stores blocks by
// the project's storage triggers (and the continuous and snapshot options), prints a status line a
// second and a line per alarm, and stops cleanly on SIGINT, SIGTERM or after a number of blocks. With
// --serve it serves one network client while it acquires; with --connect it is a client and acquires
// nothing (NetworkMode). When the station settings name a plant broker it publishes there and prints
// each change of the link.

#include "ConsoleView.h"
#include "StationOptions.h"
#include "StopSignals.h"
#include "model/Clock.h"
#include "model/ConsoleMessages.h"
#include "model/Station.h"
#include "model/TextViewer.h"
#include "station/StationCore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace varnek {

class NetworkMode;

/// Exit statuses of the station.
inline constexpr int kExitOk = 0;
inline constexpr int kExitAcquisitionFailed = 1;
inline constexpr int kExitUsage = 2;
/// The front end could not be started: nothing was acquired (a replay file that cannot be replayed, a
/// capture device that is missing or refuses the project's rate).
inline constexpr int kExitCannotStart = 2;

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
    void onAcquisitionStarting();
    void onBlockCompleted();
    void onAlarmLogged(const AlarmRecord& alarm);
    void onFleetLinkChanged();
    void requestSnapshotFor(int64_t block);
    void onRunEnded(bool failed);
    /// The run stored no record because its blocks held implausible values (says so).
    bool storedNothingForImplausibleValues() const;
    bool startServing();
    void startClient();
    void requestStop(int exitStatus);
    void finish(int exitStatus);

    StationOptions options_;
    std::ostream& out_;
    std::ostream& err_;

    Station st_;
    ConsoleMessages messages_;
    SystemClock clock_;
    NullTextViewer textViewer_;
    ConsoleView view_;
    std::unique_ptr<StationCore> core_;
    std::unique_ptr<NetworkMode> network_;
    StopSignals stopSignals_;

    QElapsedTimer sinceStatusLine_;
    int64_t blocksDone_ = 0;
    int64_t alarmsLogged_ = 0;
    std::string lastFleetLine_;
    bool stopping_ = false;
    bool finished_ = false;
    int exitStatus_ = kExitOk;
};

} // namespace varnek
