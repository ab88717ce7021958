#pragma once
// ExportGaugeData: the gauge values of a record range as a text file, one line per record.

#include "analysis/ExportSpan.h"
#include "analysis/HistoryFileReader.h"
#include "analysis/RecordChunkReader.h"
#include "analysis/SteppedOperation.h"
#include "analysis/TextFileOutput.h"
#include "model/ConfigSet.h"
#include "model/Station.h"

#include <filesystem>

namespace varnek {

class ExportGaugeData final : public SteppedOperation {
public:
    /// Checks the range `from`..`to` (positions from the oldest record) and the tach reference
    /// (gRefTach), reads the configuration set stored with the last record of the first run (it heads the
    /// file: channel list, units and which channels are unused) and writes the header lines. Throws
    /// AnalysisError for a bad range or tach, a damaged record or an unreadable configuration slot;
    /// nothing is written then.
    ExportGaugeData(Station& st, int64_t from, int64_t to, const std::filesystem::path& file);

    /// Writes the lines of the next chunk of records; after the last one the file is put in place.
    State step() override;
    int percent() const override;
    std::string statusText() const override { return "Exporting Data..."; }

private:
    void writeHeader();
    /// One line per record; a record whose index is impossible gets one "Damaged ..." line instead.
    void appendRecordLine(int32_t record, const HistoryIndex& index, const GaugeValues& values);

    Station& st_;
    HistoryFileReader files_;
    ExportSpan span_;
    int tach_;
    ConfigSet set_;
    RecordChunkReader reader_;
    RecordChunk chunk_;
    TextFileOutput out_;
};

} // namespace varnek
