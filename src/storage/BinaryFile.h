#pragma once

#include "storage/StorageError.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace varnek {

/// A byte-addressed file: positioned reads that return zeros beyond the end, positioned writes and an
/// explicit flush to the disk. Owns its descriptor; moving transfers it.
class BinaryFile {
public:
    /// ReadWrite creates a missing file; ReadOnly requires it; ReadIfExists opens an existing file
    /// read-only and treats a missing one as empty (it reads as zeros and refuses writes), for
    /// inspecting a project without creating anything.
    enum class Mode { ReadWrite, ReadOnly, ReadIfExists };

    BinaryFile() = default;
    /// Opens the file, creating it empty when it does not exist (ReadWrite). Throws StorageError.
    explicit BinaryFile(const std::filesystem::path& path, Mode mode = Mode::ReadWrite);
    ~BinaryFile();
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool isOpen() const { return fd_ >= 0 || absent_; }
    const std::filesystem::path& path() const { return path_; }
    void close();

    /// Reads n bytes at offset; bytes beyond the end of the file read as zero.
    std::vector<uint8_t> read(uint64_t offset, std::size_t n) const;
    /// Fills `out` from offset, like read, into a buffer the caller keeps between reads.
    void readInto(uint64_t offset, std::span<uint8_t> out) const;
    /// Writes all bytes at offset or throws StorageError (disk full, read-only ...).
    void write(uint64_t offset, std::span<const uint8_t> bytes);
    /// Forces written data to the disk.
    void flush();
    uint64_t size() const;

private:
    [[noreturn]] void fail(const char* action, int err) const;

    int fd_ = -1;
    bool absent_ = false; // ReadIfExists on a missing file
    std::filesystem::path path_;
};

} // namespace varnek
