#pragma once
// The first pass of overlap processing: walks a range of history records and plans one step record per
// record, or, where the next record continues the signal of a record, one per block to cut from the
// pair's joined time data. Reads only index entries and gauge values.

#include "analysis/HistoryFileReader.h"
#include "analysis/RecordChunkReader.h"
#include "model/ConfigSet.h"
#include "model/OverlapStep.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

/// Where an intermediate step's time data come from (kept in memory only): the first record of the pair
/// and its block number, to see that the records were not replaced meanwhile.
struct OverlapSource {
    int32_t record = 0;
    int32_t blockNumber = 0;
};

/// What the scan hands to the step processing.
struct OverlapPlan {
    std::vector<OverlapStep> steps;     // in scan order; copies already hold their stored values
    std::vector<OverlapSource> sources; // one per step
    int64_t records = 0;                // records scanned
    int64_t pairs = 0;                  // usable pairs
    std::vector<std::string> skipped;   // "Damaged history record N (why)" of each record left out
    bool pairFound() const { return pairs > 0; }
};

/// Time stamp of block j of n cut from records stamped (t1, ms1) and (t2, ms2).
struct StepStamp {
    double time = 0.0;
    int16_t ms = 0;
};
StepStamp overlapStepStamp(double t1, int16_t ms1, double t2, int16_t ms2, int j, int n);

/// Blocks to make from records a and b (speed steps of boxcarRpm, overall steps of OverallChangePct per
/// cent of RangeMax), at most 0.95 x BlockSize; 0 when neither changed by a whole step. `set` is the
/// configuration of a.
int overlapBlockCount(const HistoryIndex& a, const GaugeValues& ga, const HistoryIndex& b,
                      const GaugeValues& gb, const ConfigSet& set, int refTach, float boxcarRpm);

class OverlapScan {
public:
    static constexpr int32_t kChunkRecords = 256;

    OverlapScan(const std::filesystem::path& projectBase, const HistoryFileReader& files,
                const RecordRange& range, int refTach, float boxcarRpm);

    /// Scans the next chunk of records; false once the whole range is planned.
    bool step();
    int percent() const;
    OverlapPlan& plan() { return plan_; }
    const OverlapPlan& plan() const { return plan_; }

private:
    struct Held {
        int32_t record = 0;
        HistoryIndex index;
        GaugeValues gauges;
    };
    void visit(int32_t record, const HistoryIndex& index, const GaugeValues& gauges);
    void pair(const Held& a, const HistoryIndex& b, const GaugeValues& gb);
    void copy(const Held& a);
    const ConfigSet& configOf(const Held& a);

    std::filesystem::path base_;
    RecordChunkReader reader_;
    int refTach_;
    float boxcarRpm_;
    OverlapPlan plan_;
    std::optional<Held> held_; // the record waiting for its successor
    RecordChunk chunk_;
    int32_t loadedSlot_ = 0;
    ConfigSet config_;
};

} // namespace varnek
