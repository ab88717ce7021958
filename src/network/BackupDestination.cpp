/*
 * Turns a path requested by a client into a destination directly inside the export folder, or into
 * a refusal with its reason. The requested directories are dropped, so only the final name
 * influences where the copy goes.
 */
#include "network/BackupDestination.h"

namespace varnek {

namespace {

BackupDestination refused(std::string why) {
    return {{}, std::move(why)};
}

std::string lastComponent(const std::string& path) {
    // Paths of either convention: a Windows client sends backslashes. A trailing separator leaves an
    // empty name, which is refused.
    const auto cut = path.find_last_of("/\\");
    // "C:\data\run7" gives "run7"; a path without a separator is already the name.
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool sameLocation(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    // When the file system cannot resolve a path, the comparison falls back to the spelling of
    // both, with "." and ".." folded.
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    if (ec)
        return a.lexically_normal() == b.lexically_normal();
    return ca == cb;
}

} // namespace

BackupDestination backupDestination(const std::filesystem::path& exportFolder,
                                    const std::string& requestedPath,
                                    const std::filesystem::path& projectBase) {
    if (exportFolder.empty())
        return refused("no export folder is set");
    const std::string name = lastComponent(requestedPath);
    if (name.empty() || name == "." || name == "..")
        return refused("\"" + requestedPath + "\" names no project");
    const std::filesystem::path base = exportFolder / name;
    // An empty projectBase skips this comparison.
    if (!projectBase.empty() && sameLocation(base, projectBase))
        return refused("\"" + base.string() + "\" is the open project");
    return {base, {}};
}

} // namespace varnek
