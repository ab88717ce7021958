/*
 * Turns the name chosen in the save dialog into the base path of a project copy, settles whether
 * an existing project there may be overwritten, and opens the staging for the copy. The base path
 * is the thread between the steps: projectCopyDestination yields it without extension,
 * ConfirmProjectDestination checks it against the disk and the open project, and stageProjectCopy
 * takes the confirmed one. An empty optional from either of the first two means the copy stops
 * there.
 */
#include "analysis/ProjectDestination.h"

#include "analysis/AnalysisError.h"
#include "model/TextHelpers.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace varnek {

namespace {

// When both header files exist they are compared as files on disk, so a link or another spelling
// of the path still counts as the same project. Otherwise the two base paths are compared after
// resolving as much of them as exists.
bool sameProject(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const auto fileA = projectFile(a, kHeaderFile);
    const auto fileB = projectFile(b, kHeaderFile);
    if (std::filesystem::exists(fileA, ec) && std::filesystem::exists(fileB, ec))
        return std::filesystem::equivalent(fileA, fileB, ec);
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

} // namespace

std::optional<std::filesystem::path> projectCopyDestination(const std::string& chosenName,
                                                            UserMessages& messages) {
    const std::string ext = kProjectExtension;
    // A name typed without any extension means the project of that name.
    const std::filesystem::path chosen(chosenName);
    // "pump" passes as it stands, while "pump.2" counts as having the extension ".2" and goes on
    // to the check below.
    if (!chosen.filename().empty() && !chosen.has_extension())
        return chosen;
    if (!endsWithNoCase(chosenName, ext)) {
        messages.warning(std::string("File Name extension must be...  ") + ext);
        return std::nullopt;
    }
    // Cutting by length keeps the user's spelling of the rest: "Pump.VNK1" gives "Pump".
    return std::filesystem::path(chosenName.substr(0, chosenName.size() - ext.size()));
}

std::optional<std::filesystem::path> ConfirmProjectDestination(const Station& st,
                                                               const std::filesystem::path& destination,
                                                               UserMessages& messages) {
    std::string text = destination.string();
    // The size test leaves a lone "/" in place.
    while (text.size() > 1 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    const std::filesystem::path base(text);
    std::error_code ec;
    if (!std::filesystem::exists(projectFile(base, kHeaderFile), ec))
        return base;
    if (!messages.question(text + " already exists in this directory." + kNewLine +
                               "Do you want to OVERWRITE the existing project?",
                           "Confirm OVERWRITE", false))
        return std::nullopt;
    if (sameProject(base, st.gProjectBase)) {
        messages.warning(std::string("The Project you want to Overwrite is currently open.") + kNewLine +
                         "Save Aborted.");
        return std::nullopt;
    }
    return base;
}

StagedProject stageProjectCopy(const std::filesystem::path& destination) {
    // A bare name such as "pump" has no parent path and means the current directory.
    const auto folder =
        destination.parent_path().empty() ? std::filesystem::path(".") : destination.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw AnalysisError("The folder " + folder.string() + " does not exist.");
    return StagedProject(destination);
}

} // namespace varnek
