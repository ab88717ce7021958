/*
 * Judges the vibration severity of each record in a range from its stored waveforms and condenses
 * the readings into one line per channel. step() passes records to judge(), which adds to
 * per-channel sums or notes why the record was skipped, and after the last record finish() turns
 * the sums into the result. The functions at the end run this in one call and lay the result out
 * as a title, a grid and a report section.
 */
#include "analysis/SeverityStatistics.h"

#include "analysis/AnalysisError.h"
#include "analysis/RecordConfig.h"
#include "analysis/SteppedOperation.h"
#include "model/ByteCodec.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "model/TextHelpers.h"
#include "model/TextReport.h"
#include "storage/HistoryFifo.h"
#include "storage/MachineFile.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <stdexcept>

namespace varnek {

namespace {

// Records judged per step: each is a read of its waveforms and a transform per channel.
constexpr int64_t kRecordsPerStep = 16;

} // namespace

// A tach reference outside 1..3 is moved to the nearest valid one, which keeps the speed index in
// judge() within bounds.
ComputeSeverityStatistics::ComputeSeverityStatistics(const std::filesystem::path& projectBase,
                                                     const RecordRange& range, int refTach,
                                                     const MachineClass& machine)
    : base_(projectBase), files_(projectBase), range_(range), refTach_(std::clamp(refTach, 1, kMaxTachs)) {
    result_.machine = machine;
}

// A range of 40 records takes three steps of 16, 16 and 8 records; the third also finishes the
// result. An empty range is done at the first step.
SteppedOperation::State ComputeSeverityStatistics::step() {
    const int64_t total = range_.count();
    for (int64_t n = 0; n < kRecordsPerStep && done_ < total; ++n)
        judge(range_.record(++done_));
    if (done_ < total)
        return State::Running;
    finish();
    return State::Done;
}

int ComputeSeverityStatistics::percent() const {
    return percentOf(done_, range_.count());
}

// Works in two stages: everything that can find the record unusable happens inside the try, and
// the sums are touched only afterwards. A skipped record therefore leaves no partial contribution
// in any channel.
void ComputeSeverityStatistics::judge(int32_t record) {
    HistoryIndex index;
    std::vector<ChannelSeverity> readings;
    try {
        files_.readIndexes(record, std::span<HistoryIndex>(&index, 1));
        if (const auto why = recordDamage(index))
            throw DamagedRecordError(record, *why);
        // Successive records with the same slot share one loaded configuration; 0 means none is
        // loaded yet. The slot number is set only after the load succeeds, so a failed load cannot
        // pair it with another slot's configuration.
        if (index.ConfigSlot != configSlot_ || configSlot_ == 0) {
            config_ = recordConfigSet(base_, index.ConfigSlot, record);
            configSlot_ = index.ConfigSlot;
        }
        const std::vector<uint8_t> bytes = files_.readTimeData(index, record);
        const int32_t blockSize = blockSizeOfTimeBytes(index.TimeBytes);
        // The samples are split into channel blocks by this size, so the record and its
        // configuration must agree before any reading is computed.
        if (blockSize != config_.acq.BlockSize)
            throw DamagedRecordError(record, "blocks of " + std::to_string(blockSize) +
                                                 " samples, but its configuration says " +
                                                 std::to_string(config_.acq.BlockSize));
        ByteReader r(bytes, "time data");
        // Each sample is stored as a 4-byte float. The buffer is a member so that its memory is
        // reused from record to record.
        samples_.resize(bytes.size() / 4);
        for (float& v : samples_)
            v = r.f32();
        if (const auto why = sampleDamage(samples_, blockSize))
            throw DamagedRecordError(record, *why);
        const double speed = index.Speed[static_cast<std::size_t>(refTach_ - 1)];
        readings = severity_.read(config_, samples_, speed, result_.machine);
    } catch (const AnalysisError& e) {
        skipped_.push_back(e.what());
        return;
    } catch (const std::invalid_argument& e) {
        // This exception's text does not go in as it is: the line is built here so that it names
        // the record.
        skipped_.push_back(damagedRecordLine("history record", record, e.what()));
        return;
    }
    for (const ChannelSeverity& reading : readings) {
        Sums& s = sums_[static_cast<std::size_t>(reading.channel)];
        const double v = reading.shownVelocity();
        // The first reading sets both ends. Starting from the initial 0.0 instead would keep the
        // minimum at 0 for readings of 2.0 and 3.0.
        s.minimum = s.records == 0 ? v : std::min(s.minimum, v);
        s.maximum = s.records == 0 ? v : std::max(s.maximum, v);
        s.sum += v;
        ++s.records;
        // Records come in time order, so the last one judged decides the unit shown.
        s.inchesPerSecond = reading.inchesPerSecond;
        // Relies on the zones being declared from best to worst.
        s.worst = std::max(s.worst, reading.zone);
    }
}

void ComputeSeverityStatistics::finish() {
    result_.channels.clear();
    for (int c = 1; c <= kChannels; ++c) {
        const Sums& s = sums_[static_cast<std::size_t>(c)];
        // Leaves out channels without a reading, which also keeps the mean below from dividing by
        // zero.
        if (s.records == 0)
            continue;
        result_.channels.push_back(
            {c, s.records, s.minimum, s.sum / s.records, s.maximum, s.inchesPerSecond, s.worst});
    }
}

// Storage failures are rethrown as AnalysisError, so callers have one error type to handle.
MachineClass projectMachineClass(const Station& st) {
    try {
        return MachineFile(st.gProjectBase).load();
    } catch (const StorageError& e) {
        throw AnalysisError(e.what());
    }
}

SeverityRangeResult severityStatistics(const std::filesystem::path& projectBase, const RecordRange& range,
                                       int refTach, const MachineClass& machine,
                                       std::vector<std::string>* skipped) {
    ComputeSeverityStatistics computation(projectBase, range, refTach, machine);
    ProgressReport none;
    runToEnd(computation, none);
    if (skipped)
        *skipped = computation.skippedRecords();
    return computation.result();
}

std::string severityTitle(const MachineClass& machine) {
    return std::string("Severity (group ") + groupText(machine.group) + ", " + supportText(machine.support) +
           "): velocity RMS 10-1000 Hz, worst zone over the range";
}

std::vector<std::vector<std::string>> severityRows(const SeverityRangeResult& result,
                                                   const ChannelConfig& chan) {
    std::vector<std::vector<std::string>> rows;
    // No header row either: severityReportText takes an empty grid to mean there is no section to
    // write.
    if (result.channels.empty())
        return rows;
    rows.push_back({"Chnl", "Name", "Units", "Records", "Minimum", "Average", "Maximum", "Worst Zone"});
    // severityReportText picks these cells by position, so a change in their order or number must
    // be made there too.
    for (const ChannelSeverityRange& ch : result.channels)
        rows.push_back(
            {std::to_string(ch.channel), trimRight(chan.ChannelName[static_cast<std::size_t>(ch.channel)]),
             std::string(ch.velocityUnit()) + " RMS", std::to_string(ch.records), FormatValue(ch.minimum),
             FormatValue(ch.mean), FormatValue(ch.maximum), std::string(1, zoneLetter(ch.worst))});
    return rows;
}

std::string severityReportText(const SeverityRangeResult& result, const ChannelConfig& chan) {
    const auto rows = severityRows(result, chan);
    if (rows.empty())
        return {};
    TextReport r;
    r.line(severityTitle(result.machine));
    r.line();
    const std::string gap(5, ' ');
    // The header row is recognised by its address, so the loop must go by reference; a copied row
    // would never match.
    for (const auto& row : rows) {
        // The bin rows' own header word for the channel column.
        r.tab(1)
            .text(&row == &rows.front() ? "Ch" : row[0])
            .tab(5)
            .text(row[1])
            .tab(25)
            .text(row[2])
            .tab(37)
            .text(row[3]);
        // Only the minimum has a fixed column. The cells after it follow at five spaces each, so
        // their place depends on the width of the values before them.
        r.tab(46).text(row[4] + gap + row[5] + gap + row[6] + gap + row[7]).endLine();
    }
    r.line();
    r.line();
    return r.str();
}

} // namespace varnek
