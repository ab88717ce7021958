#include "storage/ProjectLock.h"

#include "storage/StorageError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnek {

namespace {

/// The locks this process holds: one descriptor per lock file, shared by every holder in the process.
struct HeldLock {
    int fd = -1;
    int holders = 0;
};

std::mutex& heldMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, HeldLock>& heldLocks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

std::string lockKey(const std::filesystem::path& file) {
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(file, ec);
    return (ec ? file : canonical).string();
}

/// What the holder wrote into the lock file: its program name and process number.
std::string holderText(int fd) {
    char buffer[256] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

void writeHolder(int fd) {
    const std::string text =
        std::string(program_invocation_short_name) + ", process " + std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        // Only a courtesy for the message of a refused program; the lock itself is the flock.
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
    }
}

/// Whether `fd` still is the file at `file`: a holder that released the lock removes the file, and a
/// descriptor opened on the removed file would lock nothing that others see.
bool isCurrentFile(int fd, const std::filesystem::path& file) {
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) != 0 || ::stat(file.c_str(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int lockFile(const std::filesystem::path& file, const std::filesystem::path& projectBase) {
    for (;;) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            throw StorageError("Cannot make the lock file " + file.string() + ": " + std::strerror(error),
                               file, error);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            const std::string holder = holderText(fd);
            ::close(fd);
            if (error == EWOULDBLOCK)
                throw ProjectInUseError("The project " + projectBase.string() +
                                        " is open in another program" +
                                        (holder.empty() ? std::string() : " (" + holder + ")") + ".");
            throw StorageError("Cannot lock " + file.string() + ": " + std::strerror(error), file, error);
        }
        if (isCurrentFile(fd, file))
            return fd;
        ::close(fd); // released and removed meanwhile: take the new one
    }
}

} // namespace

std::filesystem::path projectLockFile(const std::filesystem::path& projectBase) {
    return std::filesystem::path(projectBase.string() + ".vnklock");
}

ProjectLock::ProjectLock(const std::filesystem::path& projectBase) : file_(projectLockFile(projectBase)) {
    const std::lock_guard guard(heldMutex());
    HeldLock& held = heldLocks()[lockKey(file_)];
    if (held.holders == 0) {
        try {
            held.fd = lockFile(file_, projectBase);
        } catch (...) {
            heldLocks().erase(lockKey(file_));
            throw;
        }
        writeHolder(held.fd);
    }
    ++held.holders;
}

ProjectLock::~ProjectLock() {
    release();
}

ProjectLock::ProjectLock(ProjectLock&& other) noexcept : file_(std::move(other.file_)) {
    other.file_.clear();
}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept {
    if (this != &other) {
        release();
        file_ = std::move(other.file_);
        other.file_.clear();
    }
    return *this;
}

void ProjectLock::release() noexcept {
    if (file_.empty())
        return;
    const std::lock_guard guard(heldMutex());
    const auto key = lockKey(file_);
    const auto found = heldLocks().find(key);
    if (found != heldLocks().end() && --found->second.holders == 0) {
        // Removed while still locked, so that no other program takes the file being let go.
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
        ::close(found->second.fd);
        heldLocks().erase(found);
    }
    file_.clear();
}

} // namespace varnek
