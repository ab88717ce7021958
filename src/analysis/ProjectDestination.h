#pragma once
// Where a project copy goes: the name chosen in the save dialog, the overwrite and open-project checks,
// and the staging that keeps an existing destination intact until the copy is complete.

#include "model/Station.h"
#include "model/UserMessages.h"

#include <filesystem>
#include <optional>
#include <string>

namespace varnek {

/// The destination base for a name chosen in the save dialog of a project copy: the name without
/// ".vnk1" (compared in lower case), or the name itself when it has no extension at all; a name with
/// another extension shows "File Name extension must be...  " + ".vnk1" and returns nothing.
std::optional<std::filesystem::path> projectCopyDestination(const std::string& chosenName,
                                                            UserMessages& messages);

/// ConfirmProjectDestination: removes a trailing separator; when destination + ".vnk1" exists asks
/// whether to overwrite it (No, the default, cancels) and refuses the open project itself with "The
/// Project you want to Overwrite is currently open." CR LF "Save Aborted.". Returns the destination to
/// copy to, or nothing when cancelled. The destination's old project files are removed only when the
/// copy is complete (StagedProject::commit), so a failed copy leaves them as they were.
std::optional<std::filesystem::path> ConfirmProjectDestination(const Station& st,
                                                               const std::filesystem::path& destination,
                                                               UserMessages& messages);

/// The files of a project copy, written under a temporary base beside the destination and moved into
/// place when the copy is complete.
class StagedProject {
public:
    /// Throws AnalysisError when the destination's folder does not exist.
    explicit StagedProject(std::filesystem::path destination);
    /// Removes the staged files unless committed.
    ~StagedProject();
    StagedProject(const StagedProject&) = delete;
    StagedProject& operator=(const StagedProject&) = delete;

    const std::filesystem::path& destination() const { return destination_; }
    /// Staged file `number` (".vnk" + number under the temporary base).
    std::filesystem::path file(int number) const;

    /// Deletes the destination's project files (base + ".vnk" + a number) and moves the staged files in
    /// their place, the main file .vnk1 last. Throws StorageError.
    void commit();
    /// Removes the staged files.
    void discard();

private:
    std::filesystem::path destination_;
    std::filesystem::path staging_;
    bool committed_ = false;
};

} // namespace varnek
