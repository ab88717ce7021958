#pragma once
// ComputeStatistics: the statistics of every bin of every channel over a range of history records, for
// the statistical report and the statistics export.

#include "analysis/BinStatistics.h"
#include "analysis/HistoryFileReader.h"
#include "analysis/RecordChunkReader.h"
#include "analysis/SteppedOperation.h"
#include "model/Station.h"

#include <string>
#include <vector>

namespace varnek {

class ComputeStatistics final : public SteppedOperation {
public:
    /// Converts both index-file positions into record numbers in place ((position - 1) / 156 + 1), so
    /// that after the report gSelFirstPos and gSelLastPos hold record numbers when passed. The range runs
    /// first..last, or first..FifoRecords then 1..last when first > last. The gauge file read is that of
    /// gRefTach. Throws AnalysisError when a record lies outside 1..FifoRecords.
    ComputeStatistics(Station& st, int32_t& firstPosition, int32_t& lastPosition);

    /// Reads and counts the next chunk of records. After the last one the statistics are complete (the 1x
    /// phase bin as angles: see PhaseStatistics) and
    /// the range's records are the selection (gSelIndex, gSelGauges, gSelCount).
    State step() override;
    int percent() const override;

    const BinStatistics& result() const { return stats_; }
    /// Records of the range left out of every count because their index or gauge values cannot be
    /// right (recordDamage); they stay in the selection. One "Damaged history record N (why)" line each.
    const std::vector<std::string>& skippedRecords() const { return skipped_; }

private:
    void accumulate(const GaugeValues& values);
    void finish();
    /// The 1x phase bin of a channel: circular mean and deviation, ends of the smallest arc.
    void finishPhase(int channel);

    Station& st_;
    HistoryFileReader files_;
    RecordChunkReader reader_;
    BinStatistics stats_;
    BinStatistics::Table<double> sum_{};
    BinStatistics::Table<double> sumOfSquares_{};
    // The range bounds as the comparisons use them (a Single compared with a Double bound).
    BinStatistics::Table<double> lowerBound_{};
    BinStatistics::Table<double> upperBound_{};
    std::vector<HistoryIndex> index_;
    std::vector<GaugeValues> gauges_;
    std::vector<bool> damaged_; // per slot of the range
    std::vector<std::string> skipped_;
};

/// Runs ComputeStatistics to the end in one call; the lines of the records it skipped go to `skipped`.
BinStatistics computeStatistics(Station& st, int32_t& firstPosition, int32_t& lastPosition,
                                std::vector<std::string>* skipped = nullptr);

} // namespace varnek
