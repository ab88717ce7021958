#pragma once
// The part of StationActions that the open project answers: storing received configurations, erasing
// the history, saving the entire project for a client, and the storage texts sent in "$TP". The window
// and the headless station derive from it and add the live tables, the switches and the commands.

#include "network/StationActions.h"
#include "storage/Project.h"
#include "storage/ProjectFileCopy.h"

#include <filesystem>
#include <functional>

namespace varnek {

/// What a backup needs from the disk; tests replace it to fill the disk without filling it.
struct BackupDisk {
    std::function<std::filesystem::space_info(const std::filesystem::path&)> space;
    ChunkWriter writer;
};

class ProjectActions : public StationActions {
public:
    /// `exportFolder`: where backups asked for by clients go (created when needed).
    ProjectActions(Project& project, std::filesystem::path exportFolder)
        : project_(project), exportFolder_(std::move(exportFolder)) {}

    std::string dataRangeText() const override;
    std::string alarmRangeText() const override;
    /// The level of the newest alarm (1..4), 0 with an empty alarm log.
    int16_t alarmColorIndex() const override;

    /// Project::StoreConfigSet, then the tach list and triggers derived again.
    void storeConfigSet() override;
    /// Project::EraseHistory.
    void eraseHistory() override;
    /// Replaces any earlier copy at `destinationBase` with the entire project files (.vnk1, the
    /// configuration files and the data files that exist). The copy is staged beside the destination
    /// and replaces an earlier copy only when complete; a failure leaves the earlier copy and nothing
    /// else. Refused (std::runtime_error) for the open project's own base path and when the copy would
    /// leave less than "network/backupMinFreePercent" of the export folder's disk free. Throws
    /// StorageError with the system's text when a write fails.
    void saveEntireProject(const std::filesystem::path& destinationBase) override;
    void setBackupDisk(BackupDisk disk) { disk_ = std::move(disk); }
    std::filesystem::path exportFolder() const override { return exportFolder_; }

protected:
    Project& project() { return project_; }

private:
    Project& project_;
    std::filesystem::path exportFolder_;
    BackupDisk disk_;
};

} // namespace varnek
