#include "analysis/TemporaryBeside.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace varnek {

std::filesystem::path temporaryBeside(const std::filesystem::path& destination) {
    auto name = "." + destination.filename().string() + ".part-" + std::to_string(::getpid());
    return destination.parent_path() / name;
}

TemporaryFileBeside::TemporaryFileBeside(const std::filesystem::path& destination)
    : path_(temporaryBeside(destination)) {
    errno = 0;
    if (!std::ofstream(path_, std::ios::binary | std::ios::trunc)) {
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

} // namespace varnek
