#pragma once
// A station folder for the fleet tests: the template project with a HI limit that a run-up crosses,
// the simulator's run-up, and the broker settings; and the station program run on it.

#include "support/TestSupport.h"

#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace varnek::test {

/// The built varnek-station and varnek-cli.
std::filesystem::path stationProgram();
std::filesystem::path cliProgram();

class StationHome {
public:
    /// A station folder publishing as `node` of `group` to the broker on `port`.
    StationHome(uint16_t port, const std::string& group, const std::string& node);

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path projectBase() const { return dir_ / "VARNEK"; }
    /// The newest alarm-log entry of the template project (nothing logged: TimeStamp 0).
    struct AlarmRecordView {
        double timeStamp = 0.0;
        int milliseconds = 0;
        int channel = 0;
        int level = 0;
        float value = 0.0f;
    };
    AlarmRecordView firstAlarm() const;

    /// Starts varnek-station on this folder, acquiring fast with limit checking, until stopped.
    bool startStation();
    /// Kills the station without letting it say goodbye.
    void killStation();
    /// What the station printed so far.
    std::string stationOutput();

private:
    TempDir dir_;
    std::unique_ptr<QProcess> station_;
};

} // namespace varnek::test
