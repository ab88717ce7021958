#pragma once
// Where a project copy goes: the name chosen in the save dialog and the overwrite and open-project
// checks. The copy itself is staged (storage/StagedProject.h).

#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/StagedProject.h"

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

/// The staging of a project copy to `destination`. Throws AnalysisError when its folder does not exist.
StagedProject stageProjectCopy(const std::filesystem::path& destination);

} // namespace varnek
