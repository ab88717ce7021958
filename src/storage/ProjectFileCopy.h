#pragma once
// Copying the files of a project into a staged destination, a chunk at a time, so that long copies can
// show progress and a failure part way leaves only staged files to discard.

#include "storage/BinaryFile.h"
#include "storage/StagedProject.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace varnek {

/// Writes one chunk of a copied file: BinaryFile::write unless a test needs the disk to fill.
using ChunkWriter = std::function<void(BinaryFile& to, uint64_t offset, std::span<const uint8_t> bytes)>;

/// Bytes of the project files (.vnk1 to .vnk20) that exist under `base`.
uint64_t projectBytes(const std::filesystem::path& base);

class ProjectFileCopy {
public:
    /// Copies the project files of `fromBase` that exist now to the files of `staged`. Nothing is read
    /// before the first chunk.
    ProjectFileCopy(std::filesystem::path fromBase, const StagedProject& staged, ChunkWriter writer = {});

    /// Copies the next chunk; false once every file is copied and flushed. Throws StorageError.
    bool copyChunk();
    /// Closes the file being copied (after a failure or a cancel).
    void close();

    uint64_t copied() const { return copied_; }
    uint64_t total() const { return total_; }

private:
    std::filesystem::path fromBase_;
    const StagedProject& staged_;
    ChunkWriter writer_;
    std::vector<int> files_;
    std::size_t current_ = 0;
    uint64_t offset_ = 0;
    uint64_t copied_ = 0;
    uint64_t total_ = 0;
    BinaryFile from_;
    BinaryFile to_;
};

} // namespace varnek
