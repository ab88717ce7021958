#pragma once
// Reads a stored project into a Station without creating, changing or deleting any of its files.

#include "model/Station.h"
#include "storage/AlarmLog.h"
#include "storage/HeaderFile.h"
#include "storage/HistoryFifo.h"

#include <filesystem>
#include <memory>

namespace varnek::cli {

class ProjectInspection {
public:
    /// Throws DamagedProjectError or StorageError with a message for the operator.
    ProjectInspection(const std::filesystem::path& projectBase, UserMessages& messages);

    Station& station() { return st_; }
    HistoryFifo& history() { return history_; }
    AlarmLog& alarmLog() { return alarms_; }

private:
    Station st_;
    HeaderFile header_; // never opened: inspection writes nothing
    HistoryFifo history_;
    AlarmLog alarms_;
};

/// Reports the exception being handled as every command does ("varnek-cli: " and its text; a record that
/// cannot be decoded as a damaged project) and returns the failure status. Call it in a catch block.
int reportFailure();

} // namespace varnek::cli
