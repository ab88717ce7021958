/*
 * Makes an overlap file from a range of history records in small steps, so the caller can show
 * progress and cancel in between. step first drives the scan that fills the plan, then handles one
 * plan step per call, with `next_` indexing steps and sources alike. The configuration and source
 * records are reloaded only when a step needs different ones. save works only once all steps are
 * done and a pair was found.
 */
#include "analysis/OverlapProcessing.h"

#include "analysis/AnalysisError.h"
#include "analysis/ExportSpan.h"
#include "analysis/RecordConfig.h"
#include "analysis/RecordRange.h"
#include "analysis/TextFileOutput.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "storage/HistoryFifo.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace varnek {

namespace {

// Byte positions count from 1: positions 1 to kSlotSize belong to record 1, and kSlotSize + 1
// starts record 2.
int32_t recordAt(int32_t position) {
    return (position - 1) / static_cast<int32_t>(HistoryIndex::kSlotSize) + 1;
}

RecordRange overlapRange(const Station& st) {
    const int32_t records = st.gConfig.acq.FifoRecords;
    const int32_t first = recordAt(st.gSelStartPos);
    const int32_t last = recordAt(st.gSelEndPos);
    // The positions are tested themselves because integer division truncates toward zero, so
    // recordAt(0) would pass as record 1. A first record above the last is not refused here.
    if (st.gSelStartPos < 1 || st.gSelEndPos < 1 || first > records || last > records)
        throw AnalysisError("The overlap range (records " + std::to_string(first) + " to " +
                            std::to_string(last) + ") lies outside the history of " +
                            std::to_string(records) + " records.");
    return wrappedRange(first, last, records);
}

void decodeSingles(const std::vector<uint8_t>& bytes, std::vector<float>& out) {
    ByteReader r(bytes, "time data");
    // Four bytes make one sample, and the new size sets how many the loop reads; 10 bytes give 2
    // samples and the last 2 bytes are ignored.
    out.resize(bytes.size() / 4);
    for (float& v : out)
        v = r.f32();
}

} // namespace

// scan_ is built from files_ and refTach_, so the class must declare those two before it: members
// are initialized in declaration order. A selection outside the history throws from here.
OverlapProcessing::OverlapProcessing(Station& st)
    : st_(st), files_(st.gProjectBase), refTach_(exportTach(st)),
      scan_(st.gProjectBase, files_, overlapRange(st), refTach_, st.gBoxcarRPM),
      processor_(refTach_, st.limits.table) {
    // Clears a cancel left from an earlier run, which would otherwise end this one at its first
    // step.
    st_.gSelCancelled = false;
}

SteppedOperation::State OverlapProcessing::step() {
    if (st_.gSelCancelled)
        return State::Cancelled;
    if (done_)
        return State::Done;
    if (!scanned_) {
        scanned_ = !scan_.step();
        // Without a pair there is nothing to overlap, so the run ends here as Done and save
        // refuses it. Otherwise processing starts with the next call.
        if (scanned_ && !pairFound())
            done_ = true;
        return done_ ? State::Done : State::Running;
    }
    OverlapPlan& plan = scan_.plan();
    if (next_ < plan.steps.size()) {
        processStep(plan.steps[next_], plan.sources[next_]);
        ++next_;
    }
    // Also ends the run when the plan holds no steps.
    done_ = next_ >= plan.steps.size();
    return done_ ? State::Done : State::Running;
}

int OverlapProcessing::percent() const {
    if (!scanned_)
        return scan_.percent();
    return percentOf(static_cast<long long>(next_), static_cast<long long>(plan().steps.size()));
}

std::string OverlapProcessing::statusText() const {
    if (!scanned_)
        return kScanStatus;
    if (done_)
        return {};
    const auto total = static_cast<double>(plan().steps.size());
    // `next_` counts finished steps, so the one about to run is shown as next_ + 1: "1/5" before
    // the first of five.
    return "Overlapping... " + formatNumber(static_cast<double>(next_ + 1), "#####0") + "/" +
           formatNumber(total, "######0") + " (ESC to Cancel)";
}

void OverlapProcessing::processStep(OverlapStep& s, const OverlapSource& source) {
    if (s.isCopy())
        return; // holds the record's stored values from the scan
    if (s.StepConfigSlot != loadedSlot_) {
        processor_.configure(recordConfigSet(st_.gProjectBase, s.StepConfigSlot, source.record));
        loadedSlot_ = s.StepConfigSlot;
        // Forgetting the position makes the sources load again after a configuration change, even
        // when the next step starts at the same record.
        loadedPosition_.reset();
    }
    // An empty loadedPosition_ compares unequal to every position, so the first step loads; later
    // steps with the same first record reuse the samples.
    if (loadedPosition_ != s.TimePosFirst)
        loadSources(s, source);
    processor_.process(s);
}

void OverlapProcessing::loadSources(const OverlapStep& s, const OverlapSource& source) {
    std::array<HistoryIndex, 2> indexes;
    files_.readIndexes(source.record, indexes);
    // The history is a FIFO, so a record seen by the scan may have been overwritten since. Both
    // block numbers, which must be consecutive, and both time positions have to match the plan
    // before data is read.
    if (indexes[0].BlockNumber != source.blockNumber || indexes[1].BlockNumber != source.blockNumber + 1 ||
        indexes[0].TimePosition != s.TimePosFirst || indexes[1].TimePosition != s.TimePosSecond)
        throw AnalysisError("History records " + std::to_string(source.record) + " and " +
                            std::to_string(source.record + 1) +
                            " were replaced while the overlap file was being made.");
    std::array<GaugeValues, 2> gauges;
    files_.readGauges(refTach_, source.record, gauges);
    decodeSingles(files_.readTimeData(indexes[0], source.record), first_);
    decodeSingles(files_.readTimeData(indexes[1], source.record + 1), second_);
    const int32_t blockSize = blockSizeOfTimeBytes(indexes[0].TimeBytes);
    // Each sample buffer is paired with its record number so that the error names the damaged
    // record of the two.
    for (const auto& [samples, record] :
         {std::pair{&first_, source.record}, std::pair{&second_, source.record + 1}})
        if (const auto why = sampleDamage(*samples, blockSize))
            throw DamagedRecordError(record, *why);
    processor_.setSources(first_, second_, gauges[0], gauges[1]);
    // Set last, so that a throw above does not mark these sources as loaded.
    loadedPosition_ = s.TimePosFirst;
}

void OverlapProcessing::save(const std::filesystem::path& file) const {
    if (!done_ || !pairFound())
        throw std::logic_error("overlap steps are not complete");
    // Encoding finishes before the output object exists, so a failure there touches no file.
    const std::vector<uint8_t> bytes = encodeOverlapFile(plan().steps);
    TextFileOutput out(file);
    // The explicit length keeps zero bytes in the data, where a plain C string would end.
    out.append(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    out.commit();
}

} // namespace varnek
