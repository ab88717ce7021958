/*
 * Picks the station's data folder from three environment values and creates it on request.
 * Choosing a folder does not touch the disk, so ensureExists() must run before files are written
 * to a folder that may be missing.
 */
#include "storage/StationFolder.h"

#include "storage/StorageError.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace varnek {

namespace {

std::optional<std::string> variable(const char* name) {
    // The text is copied because the pointer from getenv may go stale when the environment
    // changes.
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

bool isSet(const std::optional<std::string>& v) {
    return v.has_value() && !v->empty();
}

} // namespace

StationEnvironment StationEnvironment::fromProcess() {
    return {variable("VARNEK_HOME"), variable("XDG_DATA_HOME"), variable("HOME")};
}

StationFolder StationFolder::fromEnvironment(const StationEnvironment& env) {
    if (isSet(env.varnekHome))
        return StationFolder(std::filesystem::path(*env.varnekHome));
    // This folder is shared between applications, so "varnek" is appended; VARNEK_HOME is used as
    // it stands.
    if (isSet(env.xdgDataHome) && std::filesystem::path(*env.xdgDataHome).is_absolute())
        return StationFolder(std::filesystem::path(*env.xdgDataHome) / "varnek");
    if (isSet(env.home))
        return StationFolder(std::filesystem::path(*env.home) / ".local" / "share" / "varnek");
    throw std::runtime_error("No station folder: set VARNEK_HOME or HOME.");
}

void StationFolder::ensureExists() const {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // The path may turn out not to be a folder even without an error code; ENOTDIR then supplies
    // the error number.
    if (ec || !std::filesystem::is_directory(folder_))
        throw StorageError("Cannot create the station folder " + folder_.string() +
                               (ec ? ": " + ec.message() : std::string()),
                           folder_, ec ? ec.value() : ENOTDIR);
}

} // namespace varnek
