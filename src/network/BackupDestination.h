#pragma once
// Where a client's request to save the project ("$PS") may write on the server: only inside the
// server's export folder, under the last component of the path the client sent.

#include <filesystem>
#include <string>

namespace varnek {

struct BackupDestination {
    std::filesystem::path base; // the destination base path (no extension); empty when refused
    std::string refusal;        // why the request was refused; empty when accepted
    explicit operator bool() const { return refusal.empty(); }
};

/// Keeps only the last component of `requestedPath` (after the last "/" or "\") as the name of the
/// copy inside `exportFolder`. Refuses an empty name, "." and "..", a missing export folder setting,
/// and a destination that is the open project `projectBase` itself.
BackupDestination backupDestination(const std::filesystem::path& exportFolder,
                                    const std::string& requestedPath,
                                    const std::filesystem::path& projectBase);

} // namespace varnek
