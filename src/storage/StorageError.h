#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace varnek {

/// A project or station file could not be opened, read or written. Carries the system error number
/// shown to the operator ("Error = " + number).
class StorageError : public std::runtime_error {
public:
    StorageError(const std::string& what, std::filesystem::path file, int errorNumber)
        : std::runtime_error(what), file_(std::move(file)), errorNumber_(errorNumber) {}
    const std::filesystem::path& file() const { return file_; }
    int errorNumber() const { return errorNumber_; }

private:
    std::filesystem::path file_;
    int errorNumber_;
};

} // namespace varnek
