#pragma once
// The configuration files: slot n of .vnk2 holds an AcqConfig at (n - 1) x 128, slot n of .vnk3 its
// ChannelConfig at (n - 1) x 2048. Both files are opened only around a read or a write.

#include "model/ConfigSet.h"

#include <cstdint>
#include <filesystem>

namespace varnek {

inline constexpr std::size_t kAcqSlotSize = 128;
inline constexpr std::size_t kChannelSlotSize = 2048;
/// Highest slot number a reader accepts: beyond it the .vnk2 offset would pass 2.1e9 bytes.
inline constexpr int32_t kMaxConfigSlot = 2100000000 / 128;

/// Reads configuration slot `slot` (1-based). A slot beyond the end of the files reads as zeros.
/// Throws StorageError for a bad slot number or an I/O failure, DecodeError for a damaged slot.
ConfigSet readConfigSlot(const std::filesystem::path& projectBase, int32_t slot);

/// Writes `set` into slot `slot` of both files and flushes them. Throws StorageError, or
/// std::length_error when the channel texts do not fit the 2048-byte slot.
void writeConfigSlot(const std::filesystem::path& projectBase, int32_t slot, const ConfigSet& set);

/// The configuration step of storing a changed configuration: stamps the running version into
/// `set.acq`, gives a ConfigSlots of 0 the history's length, and writes `set` into the slot after
/// `currentConfig` (after the last slot, slot 1). Returns the slot written, which the caller stores in
/// the header. Throws as writeConfigSlot.
int32_t writeNextConfigSlot(const std::filesystem::path& projectBase, int32_t currentConfig, ConfigSet& set);

} // namespace varnek
