#pragma once
// SaveEntireFiles: a copy of every file of the project ("Entire Project"), and ReOpenMainVarnekFiles,
// which reopens the open project's files after it.

#include "analysis/ProjectDestination.h"
#include "analysis/SteppedOperation.h"
#include "model/Station.h"
#include "storage/ProjectFileCopy.h"

#include <filesystem>
#include <vector>

namespace varnek {

class Project;

/// Reopens the open project's main file, history files and alarm log and rescans the history.
/// Throws StorageError.
void ReOpenMainVarnekFiles(Project& project);

class SaveEntireFiles final : public SteppedOperation {
public:
    /// Copies gProjectBase's .vnk1, its configuration files .vnk2 to .vnk5 and its data files .vnk6 to
    /// .vnk20 (those that exist) to `destination` (checked by ConfirmProjectDestination). With
    /// `openProject`, that project's main, history and alarm files are closed for the copy and reopened
    /// when it ends, however it ends. Throws StorageError when the destination folder does not exist.
    SaveEntireFiles(Station& st, const std::filesystem::path& destination, Project* openProject = nullptr);
    ~SaveEntireFiles() override;

    /// Copies the next chunk; after the last one the copy replaces the destination's project files.
    State step() override;
    int percent() const override;
    std::string statusText() const override { return "Exporting Data..."; }

private:
    void reopen();

    Station& st_;
    Project* openProject_;
    StagedProject staged_;
    ProjectFileCopy copy_;
};

} // namespace varnek
