#pragma once
// The severity of a range of history records: for every bearing-housing channel the velocity RMS
// (minimum, mean, maximum) and the worst zone over the range, computed from each record's stored
// waveforms with its own configuration. Nothing is stored; damaged records are skipped and named.

#include "acquisition/BlockSeverity.h"
#include "analysis/HistoryFileReader.h"
#include "analysis/RecordRange.h"
#include "analysis/SteppedOperation.h"
#include "model/MachineClass.h"
#include "model/Station.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varnek {

struct ChannelSeverityRange {
    int channel = 0;
    int32_t records = 0;  // records that judged the channel
    double minimum = 0.0; // velocity RMS in the shown unit
    double mean = 0.0;
    double maximum = 0.0;
    bool inchesPerSecond = false; // as the newest record of the range shows it
    SeverityZone worst = SeverityZone::A;

    /// "mm/s" or "in/s".
    const char* velocityUnit() const { return inchesPerSecond ? "in/s" : "mm/s"; }
};

struct SeverityRangeResult {
    MachineClass machine;
    /// One per channel judged in at least one record, in channel order.
    std::vector<ChannelSeverityRange> channels;
};

class ComputeSeverityStatistics final : public SteppedOperation {
public:
    /// The records of `range`, judged by `machine` with the speed of tach reference `refTach` (1..3).
    ComputeSeverityStatistics(const std::filesystem::path& projectBase, const RecordRange& range, int refTach,
                              const MachineClass& machine);

    State step() override;
    int percent() const override;

    /// Complete after the last step.
    const SeverityRangeResult& result() const { return result_; }
    /// "Damaged history record N (why)" for each record left out.
    const std::vector<std::string>& skippedRecords() const { return skipped_; }

private:
    struct Sums {
        int32_t records = 0;
        double sum = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        bool inchesPerSecond = false;
        SeverityZone worst = SeverityZone::A;
    };
    void judge(int32_t record);
    void finish();

    std::filesystem::path base_;
    HistoryFileReader files_;
    RecordRange range_;
    int refTach_ = 1;
    int64_t done_ = 0;
    BlockSeverity severity_;
    std::vector<float> samples_;
    int32_t configSlot_ = 0;
    ConfigSet config_;
    std::array<Sums, kChannelSlots> sums_{};
    SeverityRangeResult result_;
    std::vector<std::string> skipped_;
};

/// The open project's machine class. Throws AnalysisError naming the machine description when it is
/// damaged or cannot be read.
MachineClass projectMachineClass(const Station& st);

/// Runs ComputeSeverityStatistics to the end; the skipped records' lines go to `skipped` when given.
SeverityRangeResult severityStatistics(const std::filesystem::path& projectBase, const RecordRange& range,
                                       int refTach, const MachineClass& machine,
                                       std::vector<std::string>* skipped = nullptr);

/// The severity columns as a grid: a header row ("Chnl", "Name", "Units", "Records", "Minimum",
/// "Average", "Maximum", "Worst Zone") and a row per judged channel; empty when no channel was judged.
std::vector<std::vector<std::string>> severityRows(const SeverityRangeResult& result,
                                                   const ChannelConfig& chan);
/// Their title: "Severity (group 2, rigid): velocity RMS 10-1000 Hz, worst zone over the range".
std::string severityTitle(const MachineClass& machine);
/// The statistics export's severity section (CR LF lines) after the bin rows; empty when no channel was
/// judged, so that such a report stays as it always was.
std::string severityReportText(const SeverityRangeResult& result, const ChannelConfig& chan);

} // namespace varnek
