#pragma once
// The limits file (.vnk4): one LimitsRecord (LimitTable, then DioConfig) at offset 0.

#include "model/LimitsRecord.h"

#include <filesystem>
#include <string>

namespace varnek {

struct LimitsLoad {
    LimitsRecord limits;
    bool existed = false; // false also for an empty file: nothing was ever written
    /// Empty when read cleanly; otherwise why the file is unusable (message for the operator).
    std::string problem;
};

/// Reads the limits file without writing anything. A band-name count that is negative or runs past the
/// end, or a file that ends inside the limit table, is reported as damaged. A file that ends inside the
/// relay settings is an older one: they read as zeros and the DioConfig repair resets them.
LimitsLoad readLimits(const std::filesystem::path& file);

/// Stamps DioConfig.VersionStamp with the running version and writes the record at offset 0.
/// Throws StorageError.
void writeLimits(const std::filesystem::path& file, LimitsRecord& limits);

/// Relay settings written before version stamps existed are reset (port 1, channels off, 1 s pulses,
/// outputs, no alarm map); then IsInput outside 0..1 and InputAction outside 0..5 become 0.
/// Returns whether anything changed.
bool repairDioConfig(DioConfig& dio);

} // namespace varnek
