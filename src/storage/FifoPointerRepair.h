#pragma once
// The history's only persistent pointer, FifoPointer in the project header, checked against the slots of
// the index file, and rebuilt from the slots' time stamps when they contradict it. A pointer the slots
// contradict would make the next append overwrite a stored record, or list empty slots as records.

#include "model/ProjectHeader.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace varnek {

/// Why the header's FifoPointer cannot be right for the index file of `projectBase`: a pointer of 0 (an
/// empty history) while slot 1 holds a record, or a pointer at a slot that holds none. Nothing when the
/// slots agree. Throws StorageError when the index file cannot be read.
std::optional<std::string> fifoPointerContradiction(const std::filesystem::path& projectBase,
                                                    const ProjectHeader& header);

/// The slot (1..fifoRecords) of the newest record by time stamp and milliseconds; records that cannot be
/// right (recordDamage) are passed over. 0 when no slot holds a record.
int32_t fifoPointerFromSlots(const std::filesystem::path& projectBase, int32_t fifoRecords);

struct FifoPointerRepair {
    std::filesystem::path header; // the project's .vnk1
    int32_t before = 0;
    int32_t after = 0;
    std::filesystem::path keptHeader; // the copy of the old header; empty when nothing was changed
};

/// Rebuilds FifoPointer from the slots' time stamps (fifoPointerFromSlots, over the configured history).
/// When it differs from the stored one, the old header is first copied beside it (".vnk1.before-repair",
/// numbered when that name is taken) and then the new header is written beside and renamed over the old;
/// only the pointer's four bytes change. Throws DamagedProjectError when the header or the configuration
/// in force cannot be read, StorageError when a file cannot be written (the header is then unchanged).
FifoPointerRepair repairFifoPointer(const std::filesystem::path& projectBase);

} // namespace varnek
