#pragma once
// The lock a program holds on the project it has open: a file beside the project (BASE.vnklock)
// locked with flock while the project is open. A running station holds it for as long as its project
// is open, so a tool that changes the stored configuration can tell that another program is using the
// project and leave it alone. The system drops the lock when the holder ends, however it ends.
//
// The lock keeps other processes out; holders within one process share it (a second station object
// in the same process, a tool reopening its own project).

#include <filesystem>
#include <stdexcept>
#include <string>

namespace varnek {

/// Another process holds the project's lock. what() names the project and, when known, the holder.
class ProjectInUseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The lock file of a project: the base path plus ".vnklock".
std::filesystem::path projectLockFile(const std::filesystem::path& projectBase);

class ProjectLock {
public:
    /// Takes the lock of the project at `projectBase`. Throws ProjectInUseError while another process
    /// holds it, StorageError when the lock file cannot be made (no such folder, no permission).
    explicit ProjectLock(const std::filesystem::path& projectBase);
    ~ProjectLock();
    ProjectLock(ProjectLock&& other) noexcept;
    ProjectLock& operator=(ProjectLock&& other) noexcept;
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    const std::filesystem::path& file() const { return file_; }

private:
    void release() noexcept;

    std::filesystem::path file_; // empty once moved from
};

} // namespace varnek
