#pragma once
// ExportStatistics: the statistical report of a record range as a text file. The severity of the
// bearing-housing channels follows the bin rows as a section of its own, so a reader of the bin rows
// finds them as they always were.

#include "analysis/BinStatistics.h"
#include "analysis/ExportSpan.h"
#include "analysis/SeverityStatistics.h"
#include "analysis/Statistics.h"
#include "analysis/SteppedOperation.h"
#include "analysis/TextFileOutput.h"
#include "model/Clock.h"
#include "model/Station.h"

#include <filesystem>
#include <memory>

namespace varnek {

/// The text of the statistics export for `stats` over the span (the report's time is `now`).
std::string statisticsReportText(const Station& st, const ExportSpan& span, const BinStatistics& stats,
                                 double now);

class ExportStatistics final : public SteppedOperation {
public:
    /// Checks the range `from`..`to` (positions from the oldest record) and the tach reference (gRefTach)
    /// and prepares ComputeStatistics over the range's first and last records, then the severity over
    /// the same records by the project's machine class. Throws AnalysisError (also for a damaged
    /// machine description); nothing is written then.
    ExportStatistics(Station& st, int64_t from, int64_t to, const std::filesystem::path& file,
                     const Clock& clock);

    /// Counts the next chunk of records; after the last one writes the report and puts it in place. The
    /// statistics leave the range's records as the selection, as the report window's do.
    State step() override;
    int percent() const override;
    std::string statusText() const override { return "Exporting Data..."; }

    const BinStatistics& statistics() const { return computation_->result(); }
    const SeverityRangeResult& severity() const { return severity_->result(); }

private:
    Station& st_;
    const Clock& clock_;
    ExportSpan span_;
    int32_t firstPosition_ = 0;
    int32_t lastPosition_ = 0;
    std::unique_ptr<ComputeStatistics> computation_;
    std::unique_ptr<ComputeSeverityStatistics> severity_;
    bool countsDone_ = false;
    std::unique_ptr<TextFileOutput> out_;
};

} // namespace varnek
