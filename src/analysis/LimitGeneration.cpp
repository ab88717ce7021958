/*
 * Computes alarm limits and overall-change triggers from range statistics and, once the operator
 * agrees, stores them. GenerateLimits works on copies and leaves the station alone, so a refusal
 * needs no undoing. storeGeneratedLimits moves the copies into the station before StoreConfigSet,
 * which takes no arguments, and puts the old records back when that throws. Channels, bins and
 * tachs count from 1.
 */
#include "analysis/LimitGeneration.h"

#include "analysis/LimitChangeSummary.h"
#include "analysis/ValueRange.h"
#include "storage/Project.h"

#include <cmath>

namespace varnek {

namespace {

constexpr int kOverallBin = 1;
constexpr int kPhaseBin = 4;
constexpr float kAlertBandShare = 0.02f;
constexpr float kWidestPhaseSwing = 180.0f;
// A fraction of the channel's span (0.5 %), whereas kDefaultTriggerPercent is already in percent.
constexpr float kSmallestTriggerShare = 0.005f;
constexpr float kDefaultTriggerPercent = 10.0f;

// Zero stands for no limit, so a default value clears all four and an early return in limitsOfBin
// has to give only the outcome.
struct BinLimits {
    float hiHi = 0.0f;
    float hi = 0.0f;
    float lo = 0.0f;
    float loLo = 0.0f;
    BinOutcome outcome = BinOutcome::NewLimits;
};

// With a = 50, s = 2, w = 2, d = 3 and a range of 0 to 100 the limits are 56, 54, 46 and 44.
BinLimits limitsOfBin(int bin, float a, float s, float w, float d, float lower, float upper) {
    if (s <= 0.0f)
        return {.outcome = BinOutcome::NoDeviation};
    const bool phase = bin == kPhaseBin;
    // Past the upper end a phase limit wraps (380 becomes 20 when the end is 360), while in other
    // bins that one limit becomes 0 and the rest stay.
    auto high = [&](float x) { return x <= upper ? x : (phase ? x - 360.0f : 0.0f); };
    auto low = [&](float x) { return x >= lower ? x : (phase ? x + 360.0f : 0.0f); };
    BinLimits l{high(a + d * s), high(a + w * s), low(a - w * s), low(a - d * s)};
    // A wrapped phase band runs from LO up through 360 to HI: its width is the arc, not |LO - HI|.
    const float alertBand = phase ? std::fmod(l.hi - l.lo + 360.0f, 360.0f) : std::fabs(l.lo - l.hi);
    // For phase with HI 10 and LO 350 the arc is fmod(20, 360) = 20 degrees, more than the 7.2
    // that 2 % of a 360 degree range allows. A band of exactly 2 % still counts as narrow.
    if (alertBand <= kAlertBandShare * std::fabs(upper - lower))
        return {.outcome = BinOutcome::NarrowBand};
    // Beyond 180 degrees to each side the danger band would cover more than the whole circle and
    // its ends would overlap. Exactly 180 passes.
    if (phase && d * s > kWidestPhaseSwing)
        return {.outcome = BinOutcome::WidePhaseSwing};
    return l;
}

void setLimits(LimitTable& table, int c, int b, int t, const BinLimits& l) {
    table.limit(c, b, HiHi, t) = l.hiHi;
    table.limit(c, b, Hi, t) = l.hi;
    table.limit(c, b, Lo, t) = l.lo;
    table.limit(c, b, LoLo, t) = l.loLo;
}

float overallTrigger(float deviation, double rangeMin, double rangeMax, float triggerSigmas) {
    const auto span = static_cast<float>(rangeMax - rangeMin);
    // The span test also guards the division. With span 100 and 2 sigmas, a deviation of 0.5 gives
    // 1 %, while 0.2 gives 0.4, below the 0.5 threshold, and falls back to 10 %.
    if (span > 0.0f && kSmallestTriggerShare * span < deviation * triggerSigmas)
        return deviation / span * 100.0f * triggerSigmas;
    return kDefaultTriggerPercent;
}

} // namespace

GeneratedLimits GenerateLimits(const Station& st, const BinStatistics& stats, float triggerSigmas) {
    GeneratedLimits out{st.gConfig.chan, st.limits.table, {}};
    const int t = st.gRefTach >= 1 && st.gRefTach <= kMaxTachs ? st.gRefTach : 1;
    const auto w = static_cast<float>(st.gWarningSigmas);
    const auto d = static_cast<float>(st.gDangerSigmas);

    for (int c = 1; c <= kChannels; ++c) {
        const bool used = st.gConfig.chan.type(c) != 'U';
        for (int b = 1; b <= kBins; ++b) {
            // Unused channels are cleared whether or not the bin is ticked, and are left out of
            // `ticked`, so the summary does not mention them.
            if (!used) {
                setLimits(out.limits, c, b, t, {});
                continue;
            }
            // A bin the operator did not tick keeps what it has, typed by hand or generated earlier.
            if (!st.gLimitBinSelected[static_cast<std::size_t>(b)])
                continue;
            const ValueRange range = valueRange(st.gConfig, c, b);
            const BinLimits l = limitsOfBin(b, stats.average(c, b), stats.deviation(c, b), w, d,
                                            static_cast<float>(range.lower), static_cast<float>(range.upper));
            // Written whatever the outcome: a ticked bin that gets no new limits has its old ones
            // replaced by zeros.
            setLimits(out.limits, c, b, t, l);
            out.ticked.push_back({c, b, l.outcome});
        }
    }

    // Uses the overall bin's deviation even when that bin is not ticked.
    if (st.gComputeOverallTrigger)
        for (int c = 1; c <= kChannels; ++c) {
            if (st.gConfig.chan.type(c) == 'U')
                continue;
            const auto ci = static_cast<std::size_t>(c);
            out.channels.OverallChangePct[ci] =
                overallTrigger(stats.deviation(c, kOverallBin), st.gConfig.chan.RangeMin[ci],
                               st.gConfig.chan.RangeMax[ci], triggerSigmas);
        }
    return out;
}

bool storeGeneratedLimits(Project& project, const GeneratedLimits& generated, UserMessages& messages) {
    // Asked before anything is assigned, because the summary compares `generated` with the
    // station's present values.
    if (!messages.question(saveNewLimitsQuestion(project.station(), generated)))
        return false;
    Station& st = project.station();
    const ChannelConfig channels = st.gConfig.chan;
    const LimitTable limits = st.limits.table;
    // Kept because StoreConfigSet may already have moved CurrentConfig when it throws; the handler
    // compares against this value.
    const int32_t slot = st.header.CurrentConfig;
    st.gConfig.chan = generated.channels;
    st.limits.table = generated.limits;
    try {
        project.StoreConfigSet();
    } catch (...) {
        st.gConfig.chan = channels;
        st.limits.table = limits;
        if (st.header.CurrentConfig != slot) {
            // The header may already name the new slot: point it back at the set still in force.
            st.header.CurrentConfig = slot;
            st.CurrentIndex.ConfigSlot = slot;
            // A std::exception from this second write is swallowed, so the bare `throw` below
            // still hands the caller the original storage error.
            try {
                project.SaveHeader();
            } catch (const std::exception&) {
            }
        }
        throw;
    }
    return true;
}

} // namespace varnek
