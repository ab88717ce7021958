/*
 * Wraps a POSIX file descriptor in positioned reads and writes that either complete or throw a
 * StorageError. Reads past the end are filled with zeros, which lets callers treat slots never
 * written as empty. An object is in one of three states: closed, open with a descriptor, or
 * absent, where a missing file is read as an empty one.
 */
#include "storage/BinaryFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace varnek {

BinaryFile::BinaryFile(const std::filesystem::path& path, Mode mode) : path_(path) {
    const int flags = mode == Mode::ReadWrite ? (O_RDWR | O_CREAT | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC);
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0) {
        // Only a file that does not exist counts as absent; other errors, such as a denied
        // permission, still throw.
        if (mode == Mode::ReadIfExists && errno == ENOENT) {
            absent_ = true;
            return;
        }
        fail("open", errno);
    }
}

BinaryFile::~BinaryFile() {
    close();
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : fd_(other.fd_), absent_(other.absent_), path_(std::move(other.path_)) {
    // The source gives up the descriptor, or its destructor would close the file under the new
    // owner.
    other.fd_ = -1;
    other.absent_ = false;
}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        // Releases the descriptor held so far, which would otherwise leak when a log is reopened
        // by assignment.
        close();
        fd_ = other.fd_;
        absent_ = other.absent_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
        other.absent_ = false;
    }
    return *this;
}

// Can be called repeatedly. It also ends the absent state, so isOpen turns false, while the path
// is kept.
void BinaryFile::close() {
    absent_ = false;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::vector<uint8_t> BinaryFile::read(uint64_t offset, std::size_t n) const {
    std::vector<uint8_t> out(n);
    readInto(offset, out);
    return out;
}

void BinaryFile::readInto(uint64_t offset, std::span<uint8_t> out) const {
    const std::size_t n = out.size();
    if (absent_) {
        std::fill(out.begin(), out.end(), uint8_t{0});
        return;
    }
    if (fd_ < 0)
        fail("read", EBADF);
    std::size_t done = 0;
    while (done < n) {
        // pread may deliver less than asked, so the loop continues from where it stopped. It
        // leaves the file position alone, so reads do not depend on one another.
        const ssize_t got = ::pread(fd_, out.data() + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("read", errno);
        }
        if (got == 0)
            break; // end of file: the rest reads as zero
        done += static_cast<std::size_t>(got);
    }
    // Overwrites whatever the caller's buffer held from an earlier read.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), uint8_t{0});
}

void BinaryFile::write(uint64_t offset, std::span<const uint8_t> bytes) {
    if (absent_)
        fail("write", EROFS);
    if (fd_ < 0)
        fail("write", EBADF);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail("write", errno);
        }
        // Without progress the loop would never end, so a write of zero bytes is reported as a
        // full disk.
        if (put == 0)
            fail("write", ENOSPC);
        done += static_cast<std::size_t>(put);
    }
}

void BinaryFile::flush() {
    if (absent_)
        return;
    if (fd_ < 0)
        fail("flush", EBADF);
    // EINVAL and EROFS come from descriptors that do not support syncing and are not taken as a
    // loss of data.
    if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        fail("flush", errno);
}

uint64_t BinaryFile::size() const {
    if (absent_)
        return 0;
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        fail("stat", fd_ < 0 ? EBADF : errno);
    return static_cast<uint64_t>(st.st_size);
}

// Takes the error number as an argument, so building the message cannot change it through errno.
void BinaryFile::fail(const char* action, int err) const {
    throw StorageError(std::string("Cannot ") + action + " " + path_.string() + ": " + std::strerror(err),
                       path_, err);
}

} // namespace varnek
