/*
 * Copies the project files found under one base path into a staged destination, at most 8 MiB per
 * call. The constructor fixes the file list and the total. The caller then repeats copyChunk until
 * it returns false, and close lets go of both files when a copy stops early.
 */
#include "storage/ProjectFileCopy.h"

#include "storage/ProjectPaths.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr std::size_t kChunkBytes = 8u << 20;

std::vector<int> existingFiles(const std::filesystem::path& base, uint64_t& totalBytes) {
    std::vector<int> numbers;
    totalBytes = 0;
    for (int k = 1; k <= kLastProjectFile; ++k) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(projectFile(base, k), ec);
        if (ec)
            continue;
        numbers.push_back(k);
        totalBytes += size;
    }
    return numbers;
}

} // namespace

uint64_t projectBytes(const std::filesystem::path& base) {
    uint64_t total = 0;
    existingFiles(base, total);
    return total;
}

ProjectFileCopy::ProjectFileCopy(std::filesystem::path fromBase, const StagedProject& staged,
                                 ChunkWriter writer)
    : fromBase_(std::move(fromBase)), staged_(staged), writer_(std::move(writer)) {
    if (!writer_)
        writer_ = [](BinaryFile& to, uint64_t offset, std::span<const uint8_t> bytes) {
            to.write(offset, bytes);
        };
    files_ = existingFiles(fromBase_, total_);
}

bool ProjectFileCopy::copyChunk() {
    if (current_ >= files_.size())
        return false;
    const int number = files_[current_];
    // Offset 0 means a new file starts, so both ends are opened here and stay open between calls.
    if (offset_ == 0) {
        from_ = BinaryFile(projectFile(fromBase_, number), BinaryFile::Mode::ReadOnly);
        to_ = BinaryFile(staged_.file(number));
    }
    const uint64_t size = from_.size();
    // The inner min keeps the unsigned subtraction from wrapping if offset_ exceeds size. A 20 MiB
    // file goes as 8, 8 and 4 MiB.
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(kChunkBytes, size - std::min(offset_, size)));
    if (n > 0) {
        writer_(to_, offset_, from_.read(offset_, n));
        offset_ += n;
        copied_ += n;
    }
    // An empty file arrives here with n at 0 and is finished in the same call.
    if (offset_ >= size) {
        to_.flush();
        to_.close();
        from_.close();
        offset_ = 0;
        ++current_;
    }
    return true;
}

void ProjectFileCopy::close() {
    from_.close();
    to_.close();
}

} // namespace varnek
