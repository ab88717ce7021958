#pragma once
// Overlap processing as one stepped operation: the scan of the chosen range, then, when a usable pair
// was found, the step processing of every step record. The window and the command line both run it;
// the file is written afterwards, whole or not at all.

#include "analysis/HistoryFileReader.h"
#include "analysis/OverlapScan.h"
#include "analysis/OverlapStepProcessor.h"
#include "analysis/SteppedOperation.h"
#include "model/Station.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

class OverlapProcessing final : public SteppedOperation {
public:
    static constexpr const char* kScanStatus = "Setting up Overlap...";
    static constexpr const char* kNoPairMessage =
        "No Consecutive Records found. Overlapping is Not Possible.";

    /// Overlap of the records from index position gSelStartPos to gSelEndPos (wrapping past the end of
    /// the FIFO when the end lies before the start) for tach reference gRefTach with the speed step
    /// gBoxcarRPM. Clears gSelCancelled. Throws AnalysisError for a position outside the FIFO or a tach
    /// reference the project does not have.
    explicit OverlapProcessing(Station& st);

    /// Scans a chunk of records or processes one step. Done after the scan when no usable pair was found.
    State step() override;
    int percent() const override;
    std::string statusText() const override;

    bool pairFound() const { return scan_.plan().pairFound(); }
    const OverlapPlan& plan() const { return scan_.plan(); }

    /// Writes the steps as an overlap file, replacing `file` only once the new one is complete. Throws
    /// std::logic_error unless the processing is done with a pair, std::runtime_error when the file
    /// cannot be written (nothing is left behind then).
    void save(const std::filesystem::path& file) const;

private:
    void processStep(OverlapStep& s, const OverlapSource& source);
    void loadSources(const OverlapStep& s, const OverlapSource& source);

    Station& st_;
    HistoryFileReader files_;
    int refTach_;
    OverlapScan scan_;
    bool scanned_ = false;
    bool done_ = false;
    std::size_t next_ = 0; // step to process next
    OverlapStepProcessor processor_;
    int32_t loadedSlot_ = 0;
    std::optional<int32_t> loadedPosition_;
    std::vector<float> first_;
    std::vector<float> second_;
};

} // namespace varnek
