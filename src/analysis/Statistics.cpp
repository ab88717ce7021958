/*
 * Computes the minimum, maximum, average and deviation of each channel and bin over a history
 * range, and makes the records read the station's selection. The constructor resolves the range
 * and sets the limits, each step() reads one chunk and accumulates its undamaged records, and
 * finish() derives the results once the reader is exhausted. The phase bin is worked out
 * separately from the stored gauge values, because angles cannot be averaged as plain numbers. The
 * station's selection arrays stay untouched until finish().
 */
#include "analysis/Statistics.h"

#include "analysis/AnalysisError.h"
#include "analysis/HistoryPositions.h"
#include "analysis/PhaseStatistics.h"
#include "analysis/ValueRange.h"
#include "model/RecordDamage.h"

#include <cmath>
#include <string>

namespace varnek {

namespace {

// Bin number of the phase, whose values are angles in degrees.
constexpr std::size_t kPhaseBin = 4;

/// Turns the two positions into record numbers in place and gives the range they span.
RecordRange statisticsRange(const Station& st, int32_t& firstPosition, int32_t& lastPosition) {
    // The caller's own variables are changed, and this happens even when the check below throws.
    // Passing them in again would convert them a second time.
    firstPosition = recordOfIndexPosition(firstPosition);
    lastPosition = recordOfIndexPosition(lastPosition);
    const int32_t records = st.gConfig.acq.FifoRecords;
    // wrappedRange takes its arguments unchecked, so both ends are tested first. A first record
    // above the last is allowed and means the range wraps.
    for (int32_t record : {firstPosition, lastPosition})
        if (record < 1 || record > records)
            throw AnalysisError("History record " + std::to_string(record) +
                                " is outside the FIFO, which has records 1 to " + std::to_string(records) +
                                ".");
    return wrappedRange(firstPosition, lastPosition, records);
}

int referenceTach(const Station& st) {
    if (st.gRefTach < 1 || st.gRefTach > kMaxTachs)
        throw AnalysisError("Tach reference " + std::to_string(st.gRefTach) + " is not one of 1 to 3.");
    return st.gRefTach;
}

} // namespace

// Both checks run in the initialiser list, so a bad position or tach throws before anything in the
// station changes. files_ has to be constructed before reader_, which keeps a reference to it.
ComputeStatistics::ComputeStatistics(Station& st, int32_t& firstPosition, int32_t& lastPosition)
    : st_(st), files_(st.gProjectBase),
      reader_(files_, statisticsRange(st, firstPosition, lastPosition), referenceTach(st)) {
    st_.gSelCancelled = false;
    for (int c = 1; c <= kChannels; ++c)
        for (int b = 1; b <= kBins; ++b) {
            const ValueRange range = valueRange(st_.gConfig, c, b);
            const auto bi = static_cast<std::size_t>(b);
            const auto ci = static_cast<std::size_t>(c);
            lowerBound_[bi][ci] = range.lower;
            upperBound_[bi][ci] = range.upper;
            // Maximum starts at the lower limit and minimum at the upper, so the first accepted
            // value replaces both: with limits 0 and 10, a value of 4 gives 4 and 4.
            stats_.StatMax[bi][ci] = static_cast<float>(range.lower);
            stats_.StatMin[bi][ci] = static_cast<float>(range.upper);
        }
    // Sized for the whole range up front, because nextInto writes each chunk at its final place.
    index_.resize(static_cast<std::size_t>(reader_.total()));
    gauges_.resize(static_cast<std::size_t>(reader_.total()));
    damaged_.resize(static_cast<std::size_t>(reader_.total()));
}

SteppedOperation::State ComputeStatistics::step() {
    if (st_.gSelCancelled)
        return State::Cancelled;
    // The records go straight into what becomes the selection: no copies of a long range.
    const auto place = reader_.nextInto(index_, gauges_);
    if (!place) {
        finish();
        return State::Done;
    }
    const auto first = static_cast<std::size_t>(place->firstSlot - 1);
    for (std::size_t i = first; i < first + static_cast<std::size_t>(place->size); ++i) {
        // A damaged record keeps its slot in the arrays and is only flagged, so slots and records
        // stay in step. finishPhase needs the flag, as it goes through the gauge values again.
        if (const auto why = recordDamage(index_[i], gauges_[i])) {
            damaged_[i] = true;
            // Records within a chunk are consecutive: in a chunk at slot 4 that starts with record
            // 1, slot 6 is record 3.
            skipped_.push_back(damagedRecordLine("history record",
                                                 place->firstRecord + static_cast<int32_t>(i - first), *why));
            continue;
        }
        accumulate(gauges_[i]);
    }
    return State::Running;
}

int ComputeStatistics::percent() const {
    return percentOf(reader_.done(), reader_.total());
}

void ComputeStatistics::accumulate(const GaugeValues& values) {
    for (int b = 1; b <= kBins; ++b) {
        const auto bi = static_cast<std::size_t>(b);
        for (int c = 1; c <= kChannels; ++c) {
            const auto ci = static_cast<std::size_t>(c);
            const float v = values.at(c, b);
            const double x = v;
            // Written as a negated "inside" test so that a NaN is left out as well; it would spoil
            // both sums for good.
            if (!(lowerBound_[bi][ci] <= x && x <= upperBound_[bi][ci]))
                continue;
            ++stats_.StatCount[bi][ci];
            sum_[bi][ci] += x;
            sumOfSquares_[bi][ci] += x * x;
            if (v > stats_.StatMax[bi][ci])
                stats_.StatMax[bi][ci] = v;
            if (v < stats_.StatMin[bi][ci])
                stats_.StatMin[bi][ci] = v;
        }
    }
}

void ComputeStatistics::finish() {
    for (std::size_t b = 1; b <= kBins; ++b)
        for (std::size_t c = 1; c <= kChannels; ++c) {
            const int32_t n = stats_.StatCount[b][c];
            // Comes before the test for no values, since phaseStatistics gives zeros for an empty
            // list itself.
            if (b == kPhaseBin) {
                finishPhase(static_cast<int>(c));
                continue;
            }
            // Without values the two still hold the starting limits, which must not show up as
            // results.
            if (n == 0) {
                stats_.StatMin[b][c] = 0.0f;
                stats_.StatMax[b][c] = 0.0f;
                continue;
            }
            const double sum = sum_[b][c];
            stats_.StatAvg[b][c] = static_cast<float>(sum / n);
            // Sample deviation from the running sums: 2, 4 and 6 give (56 - 144 / 3) / 2 = 4, so
            // 2. Rounding can push the difference for nearly equal values just below zero, and
            // fabs keeps the root from becoming NaN. One value alone would divide by zero.
            if (n >= 2)
                stats_.StatDev[b][c] =
                    static_cast<float>(std::sqrt(std::fabs((sumOfSquares_[b][c] - sum * sum / n) / (n - 1))));
        }
    // Must follow the loop, because finishPhase still reads gauges_.
    st_.gSelIndex = std::move(index_);
    st_.gSelGauges = std::move(gauges_);
    st_.gSelCount = static_cast<int32_t>(st_.gSelIndex.size());
}

// Collects the angles in a second pass, as the smallest arc can only be found with all of them at
// hand. The damage and limit tests match those of the first pass, so the number collected equals
// StatCount.
void ComputeStatistics::finishPhase(int channel) {
    // Angles: the plain sums would put the mean of 359 and 1 at 180.
    const auto ci = static_cast<std::size_t>(channel);
    std::vector<double> angles;
    angles.reserve(static_cast<std::size_t>(stats_.StatCount[kPhaseBin][ci]));
    for (std::size_t i = 0; i < gauges_.size(); ++i) {
        if (damaged_[i])
            continue;
        const double x = gauges_[i].at(channel, static_cast<int>(kPhaseBin));
        if (lowerBound_[kPhaseBin][ci] <= x && x <= upperBound_[kPhaseBin][ci])
            angles.push_back(x);
    }
    const PhaseStatistics phase = phaseStatistics(angles);
    // Replaces the plain extremes from accumulate() with the ends of the arc, so the minimum can
    // exceed the maximum: 350 and 10 give minimum 350, maximum 10 and mean 0.
    stats_.StatMin[kPhaseBin][ci] = static_cast<float>(phase.minimum);
    stats_.StatMax[kPhaseBin][ci] = static_cast<float>(phase.maximum);
    stats_.StatAvg[kPhaseBin][ci] = static_cast<float>(phase.mean);
    stats_.StatDev[kPhaseBin][ci] = static_cast<float>(phase.deviation);
}

BinStatistics computeStatistics(Station& st, int32_t& firstPosition, int32_t& lastPosition,
                                std::vector<std::string>* skipped) {
    ComputeStatistics computation(st, firstPosition, lastPosition);
    ProgressReport none;
    runToEnd(computation, none);
    if (skipped)
        *skipped = computation.skippedRecords();
    return computation.result();
}

} // namespace varnek
