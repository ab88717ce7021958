#pragma once
// The two station files of the station folder: varnek.ini (the binary StationIni record: switch states
// and recent projects) and varnekfkeys.ini (the text file that binds function keys to actions).

#include "model/Numbering.h"
#include "model/StationIni.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace varnek {

// ---- varnek.ini ------------------------------------------------------------------------------

struct StationIniLoad {
    StationIni ini;       // defaults unless read successfully
    bool existed = false; // the file was there
    bool damaged = false; // it was read but does not hold a StationIni
    /// Empty when the file was missing or read cleanly; otherwise the message for the operator. The
    /// record then holds defaults; the file itself is not touched here.
    std::string problem;
};

/// Reads StationIni from offset 0 of `file`. Never throws: a damaged or unreadable file yields
/// defaults and a problem text naming the file.
StationIniLoad loadStationIni(const std::filesystem::path& file);

/// Writes StationIni at offset 0 of `file` and flushes it. Throws StorageError.
void saveStationIni(const std::filesystem::path& file, const StationIni& ini);

/// Puts `projectBase` at the front of the recent list: when it is listed at position k, entries
/// 0..k-1 move down one place; otherwise entries 0..3 move down and entry 4 is dropped.
void updateRecentProjects(std::array<std::string, kRecentProjects>& recent, const std::string& projectBase);

// ---- varnekfkeys.ini -------------------------------------------------------------------------

enum class FunctionKeyAction : int16_t {
    None = 0,
    Help = 1,         // "HELP"
    Acquisition = 2,  // "ACQ"
    LimitCheck = 3,   // "LC"
    Print = 4,        // "PRINT"
    OpenProject = 5,  // project base path + ".vnk1"
    Snapshot = 6,     // "SAVE"
    SerialNumber = 7, // "SN"
};

struct FunctionKey {
    FunctionKeyAction action = FunctionKeyAction::None;
    std::string projectBase; // OpenProject only: the path without ".vnk1"
};

inline constexpr int kFunctionKeys = 12;
/// Keys 1..12; element 0 is unused.
using FunctionKeyTable = std::array<FunctionKey, kFunctionKeys + 1>;

/// Parses the text of varnekfkeys.ini. A line is "F", the key number in the second and third character,
/// a separator, and the action from the fifth character on. Lines with a key number outside 1..12 or
/// an unknown action are ignored; a later line for the same key replaces an earlier one.
FunctionKeyTable parseFunctionKeys(std::string_view text);

struct FunctionKeyLoad {
    FunctionKeyTable keys;
    /// Empty when read (or absent); else "Error Reading Varnekfkeys.ini   " + error number.
    std::string problem;
};

/// Reads varnekfkeys.ini when it exists. Never throws.
FunctionKeyLoad loadFunctionKeys(const std::filesystem::path& file);

/// The key file a new station folder gets, so the keys do something before anyone edits it.
inline constexpr std::string_view kDefaultFunctionKeys = "F01 HELP\r\nF02 ACQ\r\nF03 LC\r\nF04 SAVE\r\n";
/// Writes kDefaultFunctionKeys into `file`. Throws StorageError.
void writeDefaultFunctionKeys(const std::filesystem::path& file);

} // namespace varnek
