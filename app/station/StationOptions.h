#pragma once
// Command line of the headless station.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

struct StationOptions {
    std::optional<std::filesystem::path> project; // base path; a trailing ".vnk1" is dropped
    std::optional<std::filesystem::path> home;    // station folder
    bool acquire = false;
    bool fast = false;
    std::optional<int64_t> blocks;        // stop after this many processed blocks
    bool limitCheck = false;              // switch limit checking on
    bool continuous = false;              // start continuous storage when acquisition starts
    std::optional<int64_t> snapshotEvery; // ask for a snapshot store of every N-th block
    bool serve = false;                   // serve one network client
    std::optional<std::string> connect;   // run as a network client of this host
    std::optional<std::string> key;       // station key (instead of the station setting)
    std::optional<uint16_t> port;         // base port (instead of the station setting)
    bool help = false;
};

struct OptionsParse {
    StationOptions options;
    std::string error; // empty when the command line was understood
};

/// Parses the arguments after the program name. Options take their value as the next argument or
/// after "=" ("--blocks 100", "--blocks=100").
OptionsParse parseStationOptions(const std::vector<std::string>& args);

/// The --help text.
std::string stationUsage();

} // namespace varnek
