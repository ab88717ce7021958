#pragma once
// SavePartialProject: a new project holding a range of the history ("Partial Project"): the records in
// time order from slot 1, the alarms strictly inside the range's time span, the configuration files of
// the source and a header pointing at all of it. It opens like any other project.

#include "analysis/ExportSpan.h"
#include "analysis/HistoryFileReader.h"
#include "analysis/ProjectDestination.h"
#include "analysis/RecordChunkReader.h"
#include "analysis/SteppedOperation.h"
#include "model/ProjectHeader.h"
#include "model/Station.h"
#include "storage/BinaryFile.h"

#include <filesystem>
#include <string>

namespace varnek {

class SavePartialProject final : public SteppedOperation {
public:
    /// Checks the range `from`..`to` (positions from the oldest record) and the destination folder.
    /// Throws AnalysisError; nothing is written then. `destination` has passed
    /// ConfirmProjectDestination.
    SavePartialProject(Station& st, int64_t from, int64_t to, const std::filesystem::path& destination);

    /// Copies the next chunk of records; then the alarm entries, the configuration files (one per step,
    /// each with its status text) and the header, and finally puts the new project in place of the
    /// destination's files. A damaged record stops the copy with AnalysisError and leaves the
    /// destination as it was.
    State step() override;
    int percent() const override;
    std::string statusText() const override { return status_; }

    /// Records and alarm entries copied so far.
    int32_t recordsCopied() const { return header_.FifoPointer; }
    int32_t alarmsCopied() const { return header_.AlarmCount; }

private:
    enum class Phase { Records, Alarms, ConfigFiles, Header, Finished };

    void copyRecords();
    void copyAlarms();
    void skipMissingConfigFiles();
    bool copyNextConfigFile();
    void writeHeader();
    void abandon();

    Station& st_;
    HistoryFileReader files_;
    ExportSpan span_;
    int tachs_;
    StagedProject staged_;
    RecordChunkReader reader_;
    RecordChunk chunk_;
    BinaryFile index_;
    BinaryFile time_;
    BinaryFile gauges_[3];
    BinaryFile alarms_;
    ProjectHeader header_;
    int64_t nextTimePosition_ = 1;
    Phase phase_ = Phase::Records;
    std::size_t configFile_ = 0;
    std::string status_ = "Exporting Data...";
};

} // namespace varnek
