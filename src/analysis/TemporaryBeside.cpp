/*
 * Writes a file under a temporary name in the destination's folder and renames it into place. The
 * temporary is held by an object whose destructor removes it, so a failure at any point cleans up
 * by unwinding.
 */
#include "analysis/TemporaryBeside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace varnek {

std::filesystem::path temporaryBeside(const std::filesystem::path& destination) {
    // For report.txt in process 42 this gives .report.txt.part-42.
    auto name = "." + destination.filename().string() + ".part-" + std::to_string(::getpid());
    return destination.parent_path() / name;
}

TemporaryFileBeside::TemporaryFileBeside(const std::filesystem::path& destination)
    : path_(temporaryBeside(destination)) {
    errno = 0;
    if (!std::ofstream(path_, std::ios::binary | std::ios::trunc)) {
        // A bare file name has an empty parent path, so the message names the current folder as a
        // dot.
        const std::filesystem::path folder = path_.parent_path().empty() ? "." : path_.parent_path();
        const int error = errno;
        throw std::runtime_error("no file can be created in " + folder.string() + " (" +
                                 (error != 0 ? std::strerror(error) : "unknown reason") + ")");
    }
}

TemporaryFileBeside::~TemporaryFileBeside() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void writeFileBeside(const std::filesystem::path& destination, std::span<const uint8_t> bytes) {
    const TemporaryFileBeside temporary(destination);
    const auto fail = [&](int error) {
        throw std::runtime_error(destination.string() + " cannot be written (" + std::strerror(error) + ")");
    };
    std::FILE* file = std::fopen(temporary.path().c_str(), "wb");
    if (!file)
        fail(errno);
    // The order matters: fflush hands the C library's buffer to the system, and only then can
    // fsync force it to the disk.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // Saved before fclose, which may overwrite errno.
    const int error = errno;
    // fclose stands first in the condition so that the file is closed even after a failed write.
    if (std::fclose(file) != 0 || !written)
        fail(written ? errno : error);
    std::error_code ec;
    std::filesystem::rename(temporary.path(), destination, ec);
    if (ec)
        fail(ec.value());
}

} // namespace varnek
