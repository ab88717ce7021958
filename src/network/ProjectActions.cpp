/*
 * Answers station requests from the open project: range texts, the newest alarm's level, storing,
 * erasing and a full backup. The backup needs its order: refuse the open project, create the
 * folder, check free space, copy chunk by chunk into a staged set, then commit. Each refusal is an
 * exception.
 */
#include "network/ProjectActions.h"

#include "model/ConfigDerivation.h"
#include "network/NetworkSettings.h"
#include "storage/AlarmLog.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"
#include "storage/StorageLabels.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace varnek {

std::string ProjectActions::dataRangeText() const {
    return recordRangeText(project_.station());
}

std::string ProjectActions::alarmRangeText() const {
    return alarmLabelText(project_.station());
}

int16_t ProjectActions::alarmColorIndex() const {
    const AlarmRecord& newest = project_.station().LastAlarm;
    // A time stamp of 0 counts as no alarm, and a level outside HiHi to LoLo also gives 0.
    if (newest.TimeStamp == 0.0 || newest.Level < HiHi || newest.Level > LoLo)
        return 0;
    return newest.Level;
}

void ProjectActions::storeConfigSet() {
    project_.StoreConfigSet();
    // These run after the store; if it throws, they are not reached.
    InitTachs(project_.station());
    DeriveTriggers(project_.station());
}

void ProjectActions::eraseHistory() {
    project_.EraseHistory();
}

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;

std::string megabytes(double bytes) {
    return std::to_string(static_cast<long long>(bytes / kMegabyte)) + " MB";
}

/// Refuses a copy of `bytes` that would leave less than `percent` of the disk free, so that a client
/// cannot fill the server's disk.
void checkFreeSpace(const std::filesystem::space_info& disk, uint64_t bytes, int percent,
                    const std::filesystem::path& folder) {
    const double keep = static_cast<double>(disk.capacity) * percent / 100.0;
    // Doubles let this go negative when the copy exceeds the free space, where unsigned
    // subtraction would wrap to a huge value and pass. With 1000 MB capacity, 10 percent and 150
    // MB available, a copy of 60 MB leaves 90, below 100, and is refused; one of 50 MB leaves
    // exactly 100 and passes.
    const double left = static_cast<double>(disk.available) - static_cast<double>(bytes);
    if (left < keep)
        throw std::runtime_error("the backup of " + megabytes(static_cast<double>(bytes)) + " would leave " +
                                 megabytes(std::max(left, 0.0)) + " free on the disk of " + folder.string() +
                                 ", less than " + std::to_string(percent) + " % of it");
}

} // namespace

void ProjectActions::saveEntireProject(const std::filesystem::path& destinationBase) {
    const std::filesystem::path from = project_.station().gProjectBase;
    std::error_code ec;
    // Compares the files themselves, so another spelling of the same path is caught too. With no
    // header file at the destination the call sets `ec` and returns false, and the backup goes on.
    if (std::filesystem::equivalent(projectFile(from, kHeaderFile), projectFile(destinationBase, kHeaderFile),
                                    ec))
        throw std::runtime_error(destinationBase.string() + " is the open project");
    const std::filesystem::path folder = destinationBase.parent_path();
    std::filesystem::create_directories(folder);
    const auto space = disk_.space ? disk_.space(folder) : std::filesystem::space(folder);
    const int percent = backupMinFreePercent(StationSettings::inFolder(project_.stationFolder().path()));
    checkFreeSpace(space, projectBytes(from), percent, folder);

    StagedProject staged(destinationBase);
    ProjectFileCopy copy(from, staged, disk_.writer);
    try {
        while (copy.copyChunk()) {
        }
    } catch (...) {
        copy.close();
        throw; // the staged files go with `staged`; an earlier copy stays as it was
    }
    // An earlier copy may hold files this project does not have: commit removes them all.
    staged.commit();
}

} // namespace varnek
