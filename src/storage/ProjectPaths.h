#pragma once

#include <filesystem>
#include <string>

namespace varnek {

/// File of a project: the base path plus ".vnk" and the file number (1 -> "BASE.vnk1").
inline std::filesystem::path projectFile(const std::filesystem::path& base, int number) {
    return std::filesystem::path(base.string() + ".vnk" + std::to_string(number));
}

/// The configuration files (copied and deleted as a group).
inline constexpr int kFirstConfigFile = 2;
inline constexpr int kLastConfigFile = 5;
/// The data files (history, alarm log, side files).
inline constexpr int kFirstDataFile = 6;
inline constexpr int kLastDataFile = 20;

} // namespace varnek
