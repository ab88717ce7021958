#pragma once
// Files are written under a temporary name beside their destination and renamed over it only when whole:
// a failed write leaves the destination as it was.

#include <cstdint>
#include <filesystem>
#include <span>

namespace varnek {

/// The name a file takes beside `destination` while it is written: hidden, and this process's own.
std::filesystem::path temporaryBeside(const std::filesystem::path& destination);

/// An empty file under that name, made as any new file is (0666 less the umask), for writers that take
/// a path. Whatever stands under the name when it is dropped is removed: nothing once it was renamed
/// into place.
class TemporaryFileBeside {
public:
    /// Throws std::runtime_error naming the folder and the system's reason when no file can be made.
    explicit TemporaryFileBeside(const std::filesystem::path& destination);
    ~TemporaryFileBeside();
    TemporaryFileBeside(const TemporaryFileBeside&) = delete;
    TemporaryFileBeside& operator=(const TemporaryFileBeside&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Writes `bytes` whole under the temporary name, forces them to the disk and renames the file over
/// `destination`. Throws std::runtime_error naming the destination and the system's reason; the
/// destination is then as it was and no temporary is left.
void writeFileBeside(const std::filesystem::path& destination, std::span<const uint8_t> bytes);

} // namespace varnek
