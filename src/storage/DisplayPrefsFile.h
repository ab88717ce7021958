#pragma once
// The display preference file (.vnk18): one DisplayPrefs record at offset 0, its defaults and the
// repairs applied when it is read.

#include "model/DisplayPrefs.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace varnek {

/// Values older programs kept elsewhere (project header, acquisition settings); they move into new
/// display preferences.
struct LegacyDisplayValues {
    int32_t trendMinutes = 0;
    int16_t preAlarmRecords = 0;
    int16_t postAlarmRecords = 0;
    std::array<uint8_t, 20> machineName{};
};

/// Display preferences built from nothing, stamped with the running version: default colours and plot
/// settings, TrendMinutes from the legacy value (2 when outside 2..480), the legacy machine name (else
/// "Machine Name"), the legacy pre- and post-alarm counts (else 9 and 5).
DisplayPrefs defaultDisplayPrefs(const LegacyDisplayValues& legacy = {});

/// Repairs out-of-range values in memory: DisplayOption outside 0..2 becomes 0, the ninth plot setting
/// outside 1..200 becomes 60, the seventh (a Single) outside 0..75 and the eighth outside 0..60 become
/// 45.0. Returns whether anything changed.
bool repairDisplayPrefs(DisplayPrefs& prefs);

struct DisplayPrefsLoad {
    enum class State {
        Missing, // no file or an empty one: create defaults and write them
        Read,    // a current record (repairs still to apply)
        Old,     // written by a program before version 4: rebuild from defaults and write them
        Damaged, // unusable: defaults in memory, the file is left alone; `problem` says why
        Failed,  // the file could not be read: defaults in memory; `problem` is the operator's message
    };
    State state = State::Missing;
    DisplayPrefs prefs; // the record read (Read only)
    std::string problem;
};

/// Reads and classifies the file without writing anything.
DisplayPrefsLoad readDisplayPrefs(const std::filesystem::path& file);

/// Stamps the running version into `prefs` and writes it at offset 0. Throws StorageError.
void writeDisplayPrefs(const std::filesystem::path& file, DisplayPrefs& prefs);

} // namespace varnek
