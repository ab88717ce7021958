#pragma once
// A project's stored configuration read for the configuration text, and an accepted text stored the
// way the configuration dialogs store their changes. The caller holds the project's lock around both,
// so no station changes the files in between.

#include "config/ProjectConfiguration.h"
#include "model/ProjectHeader.h"

#include <cstdint>
#include <filesystem>

namespace varnek {

struct StoredConfiguration {
    ProjectHeader header;
    ProjectConfiguration config; // as a load of the project would hold it (default bands, repairs)
    int tachs = 0;               // tach channels of the configuration in force
    bool historyExists = false;
};

/// Reads the project at `projectBase` without writing anything. Throws DamagedProjectError for a
/// missing or damaged project, StorageError when a file cannot be read or the machine description is
/// damaged.
StoredConfiguration readStoredConfiguration(const std::filesystem::path& projectBase);

/// Stores `accepted` as the dialogs do: the values derived from the configuration are derived again
/// (probe pairs, tachs), the configuration set goes into a new slot, the header names it, and the limits
/// are written; the display preferences and the node list only when they changed. Returns the slot
/// written; the machine class only when it changed, before anything else. Throws StorageError; a
/// configuration slot is written before the header names it.
int32_t storeConfiguration(const std::filesystem::path& projectBase, const StoredConfiguration& stored,
                           const ProjectConfiguration& accepted);

} // namespace varnek
