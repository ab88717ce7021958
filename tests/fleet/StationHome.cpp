/*
 * Prepares a temporary station folder and runs the station program on it as a child process. The
 * constructor opens the template project, stores one limit, closes the project and then writes the
 * simulator and broker settings, so the folder is complete before startStation is called. The
 * alarm log is read straight from the project's file, not from the process. Killing the station or
 * reading its output before a start does nothing or gives an empty text.
 */
#include "StationHome.h"

#include "model/AlarmRecord.h"
#include "model/ByteCodec.h"
#include "model/LimitTable.h"
#include "model/Numbering.h"
#include "model/Station.h"
#include "storage/Project.h"
#include "storage/StationFolder.h"

#include <stdexcept>
#include <vector>

namespace varnek::test {

namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
    writeAll(file, std::vector<unsigned char>(text.begin(), text.end()));
}

} // namespace

std::filesystem::path cliProgram() {
    return VARNEK_CLI_PATH;
}

// Only the path of varnek-cli is compiled in, so both programs have to lie in the same directory.
std::filesystem::path stationProgram() {
    return std::filesystem::path(VARNEK_CLI_PATH).parent_path() / "varnek-station";
}

StationHome::StationHome(uint16_t port, const std::string& group, const std::string& node) {
    {
        // A HI limit on channel 1's overall, which grows with the square of the speed.
        Station st;
        RecordingMessages messages;
        Project project(st, StationFolder(dir_.path()), messages);
        if (!project.StartStation())
            throw std::runtime_error("the template project did not open");
        // This changes the table in memory only. SaveLimits must follow before the close, because
        // the station program sees just what is in the folder.
        st.limits.table.limit(1, 1, Hi, 1) = 0.2f;
        project.SaveLimits();
        project.close();
    }
    writeText(dir_ / "simulator.ini", "[machine]\nprofile = runup\nmin_rpm = 300\nmax_rpm = 3600\n"
                                      "runup_seconds = 8\nspeed_rpm = 3600\n");
    writeText(dir_ / "settings.ini", "[mqtt]\nhost = 127.0.0.1\nport = " + std::to_string(port) +
                                         "\ngroup = " + group + "\nnode = " + node +
                                         "\nminIntervalMs = 200\n");
}

StationHome::AlarmRecordView StationHome::firstAlarm() const {
    const std::vector<unsigned char> bytes = readAll(projectBase().string() + ".vnk19");
    // The slot is cut to the file's size, so an empty or short log does not move the end iterator
    // past the data.
    const std::vector<uint8_t> slot(
        bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(
                                           std::min<std::size_t>(bytes.size(), AlarmRecord::kSlotSize)));
    ByteReader reader(slot);
    const AlarmRecord a = decodeAlarmRecord(reader);
    return {a.TimeStamp, a.Milliseconds, a.Channel, a.Level, a.Value};
}

// Standard error is merged into standard output, so stationOutput sees both. False means that the
// program did not start within ten seconds.
bool StationHome::startStation() {
    station_ = std::make_unique<QProcess>();
    station_->setProcessChannelMode(QProcess::MergedChannels);
    station_->start(QString::fromStdString(stationProgram().string()),
                    {QStringLiteral("--home"), QString::fromStdString(path().string()),
                     QStringLiteral("--acquire"), QStringLiteral("--fast"), QStringLiteral("--limit-check")});
    return station_->waitForStarted(10000);
}

// The process gets no chance to disconnect. The object is kept after the wait, so output can still
// be read from it.
void StationHome::killStation() {
    if (!station_)
        return;
    station_->kill();
    station_->waitForFinished(10000);
}

// readAll consumes what it returns, so a second call gives only what arrived after the first.
std::string StationHome::stationOutput() {
    return station_ ? station_->readAll().toStdString() : std::string();
}

} // namespace varnek::test
