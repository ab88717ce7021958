/*
 * Walks the record range chunk by chunk and turns it into a list of planned steps. Each undamaged
 * record is held back until the next one shows whether the two form a usable pair; the held record
 * then yields either one copy step or n intermediate steps. Steps and sources are appended
 * together, so entry k of one belongs to entry k of the other. The held record survives chunk
 * borders and is planned only by the call of step() that returns false, so the caller must go on
 * until then.
 */
#include "analysis/OverlapScan.h"

#include "acquisition/LineNumbers.h"
#include "analysis/RecordConfig.h"
#include "analysis/SteppedOperation.h"
#include "model/RecordDamage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnek {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMaxBlockShare = 0.95;

/// Whole steps of `change`; 0 for a step of 0 (a speed step typed as text) and for anything not finite.
int wholeSteps(double change, double step) {
    // The negated comparison also refuses a NaN step, which a plain step <= 0.0 would let through.
    if (!(step > 0.0) || !std::isfinite(change))
        return 0;
    const double steps = std::floor(change / step);
    if (!(steps > 0.0))
        return 0;
    // Clamped before the cast, because converting a double beyond the range of int is undefined.
    return steps >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                    : static_cast<int>(steps);
}

} // namespace

StepStamp overlapStepStamp(double t1, int16_t ms1, double t2, int16_t ms2, int j, int n) {
    StepStamp stamp{t1, ms1};
    if (n <= 0)
        return stamp;
    if (t1 == t2) {
        // With equal time stamps only the milliseconds are interpolated: ms1 = 100, ms2 = 500, n =
        // 4 and j = 1 give 200.
        stamp.ms = static_cast<int16_t>(roundHalfEven(ms1 + static_cast<double>(ms2 - ms1) / n * j));
        return stamp;
    }
    // The stamps count days, so their difference is rounded to whole seconds to drop
    // floating-point residue, and the milliseconds are added separately. Stamps 2 s apart with ms1
    // = 500 and ms2 = 250 give a gap of 1750 ms; block 1 of 2 then lies at 500 + 875 = 1375, which
    // becomes one second and 375 ms.
    const double wholeSeconds = std::round((t2 - t1) * kSecondsPerDay);
    const double gap = wholeSeconds * 1000.0 - ms1 + ms2;
    long long off = ms1 + roundHalfEven(gap * j / n);
    // Whole seconds go into the time stamp, the rest stays in the milliseconds.
    const long long seconds = off >= 1000 ? off / 1000 : 0;
    off -= seconds * 1000;
    stamp.time = t1 + static_cast<double>(seconds) / kSecondsPerDay;
    stamp.ms = static_cast<int16_t>(off);
    return stamp;
}

int overlapBlockCount(const HistoryIndex& a, const GaugeValues& ga, const HistoryIndex& b,
                      const GaugeValues& gb, const ConfigSet& set, int refTach, float boxcarRpm) {
    const auto t = static_cast<std::size_t>(refTach - 1);
    const int speedCount = wholeSteps(std::abs(static_cast<double>(b.Speed[t]) - a.Speed[t]), boxcarRpm);
    int channelCount = 0;
    for (int c = 1; c <= kChannels; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        const double change = std::abs(static_cast<double>(gb.at(c, 1)) - ga.at(c, 1));
        // Percent of the channel's full range: 5 % of a RangeMax of 10 is a step of 0.5, so a
        // change of 1.3 asks for 2 blocks. The channel that asks for the most blocks decides.
        const double step = set.chan.OverallChangePct[ci] / 100.0 * set.chan.RangeMax[ci];
        if (change > step)
            channelCount = std::max(channelCount, wholeSteps(change, step));
    }
    const int n = std::max(speedCount, channelCount);
    // Keeps n from outgrowing the block, so that the integer division BlockSize / n in
    // overlapBlockStart does not become 0 and give every block the same start. A BlockSize of 1024
    // allows 973 blocks.
    const double limit = kMaxBlockShare * set.acq.BlockSize;
    return n > limit ? roundHalfEven(limit) : n;
}

OverlapScan::OverlapScan(const std::filesystem::path& projectBase, const HistoryFileReader& files,
                         const RecordRange& range, int refTach, float boxcarRpm)
    : base_(projectBase), reader_(files, range, refTach, kChunkRecords), refTach_(refTach),
      boxcarRpm_(boxcarRpm) {}

bool OverlapScan::step() {
    if (!reader_.next(chunk_)) {
        // The last record of the range has no successor inside it.
        if (held_)
            copy(*held_);
        held_.reset();
        return false;
    }
    for (int32_t i = 0; i < chunk_.size(); ++i)
        visit(chunk_.record(i), chunk_.indexes[static_cast<std::size_t>(i)],
              chunk_.gauges[static_cast<std::size_t>(i)]);
    return true;
}

int OverlapScan::percent() const {
    return percentOf(reader_.done(), reader_.total());
}

void OverlapScan::visit(int32_t record, const HistoryIndex& index, const GaugeValues& gauges) {
    ++plan_.records;
    if (const auto why = recordDamage(index, gauges)) {
        // Neither copied nor paired: the record before it has no successor.
        plan_.skipped.push_back(damagedRecordLine("history record", record, *why));
        if (held_)
            copy(*held_);
        held_.reset();
        return;
    }
    if (held_) {
        // Records FifoRecords and 1 of a wrapped range are never taken as a pair.
        if (held_->record + 1 == record)
            pair(*held_, index, gauges);
        else
            copy(*held_);
    }
    // Index and gauges are copied, because chunk_ is refilled before the successor of a chunk's
    // last record is seen.
    held_ = Held{record, index, gauges};
}

// Keeps one configuration set loaded and reads another only when the slot changes, so runs of
// records with the same slot cost one load. The reference returned holds the new set's values
// after the next load.
const ConfigSet& OverlapScan::configOf(const Held& a) {
    if (a.index.ConfigSlot != loadedSlot_) {
        config_ = recordConfigSet(base_, a.index.ConfigSlot, a.record);
        loadedSlot_ = a.index.ConfigSlot;
    }
    return config_;
}

void OverlapScan::pair(const Held& a, const HistoryIndex& b, const GaugeValues& gb) {
    const ConfigSet& set = configOf(a);
    // The signal continues only when the block numbers follow each other and both records hold a
    // full block: 8 channels of 4-byte samples make 32 bytes per sample, or 65536 bytes for a
    // BlockSize of 2048. The time data must also lie at different positions.
    const bool continuous = b.BlockNumber == a.index.BlockNumber + 1 && b.TimeBytes == a.index.TimeBytes &&
                            a.index.TimeBytes == set.acq.BlockSize * 32 &&
                            a.index.TimePosition != b.TimePosition;
    const int n = continuous ? overlapBlockCount(a.index, a.gauges, b, gb, set, refTach_, boxcarRpm_) : 0;
    if (n <= 0) {
        copy(a);
        return;
    }
    ++plan_.pairs;
    // Block 0 starts at the first sample of a. Record b adds no step here; it becomes the held
    // record and is planned with its own successor. StepData stays empty until
    // OverlapStepProcessor::process fills it.
    for (int j = 0; j < n; ++j) {
        OverlapStep s;
        s.TimePosFirst = a.index.TimePosition;
        s.TimePosSecond = b.TimePosition;
        s.StepCount = n;
        s.StepIndex = j;
        const StepStamp stamp =
            overlapStepStamp(a.index.TimeStamp, a.index.Milliseconds, b.TimeStamp, b.Milliseconds, j, n);
        s.StepTime = stamp.time;
        s.StepMs = stamp.ms;
        s.StepConfigSlot = a.index.ConfigSlot;
        plan_.steps.push_back(s);
        plan_.sources.push_back({a.record, a.index.BlockNumber});
    }
}

// Both time positions are the record's own, which a step from pair() never has, since that
// requires them to differ. StepCount carries the record number here, not a number of blocks.
void OverlapScan::copy(const Held& a) {
    const auto t = static_cast<std::size_t>(refTach_ - 1);
    OverlapStep s;
    s.TimePosFirst = a.index.TimePosition;
    s.TimePosSecond = a.index.TimePosition;
    s.StepCount = a.record;
    s.StepTime = a.index.TimeStamp;
    s.StepMs = a.index.Milliseconds;
    s.StepData = a.gauges;
    s.StepConfigSlot = a.index.ConfigSlot;
    s.StepSpeed[t] = a.index.Speed[t];
    s.StepOneXLine[t] = a.index.OneXLine[t];
    plan_.steps.push_back(s);
    plan_.sources.push_back({a.record, a.index.BlockNumber});
}

} // namespace varnek
