#pragma once
// GenerateLimits: alarm limits (average +/- a multiple of the deviation) and, optionally, the overall-
// change storage triggers computed from the statistics of a history range, offered to the operator and
// stored as a new configuration set.

#include "analysis/BinStatistics.h"
#include "model/ChannelConfig.h"
#include "model/LimitTable.h"
#include "model/Station.h"
#include "model/UserMessages.h"

#include <vector>

namespace varnek {

class Project;

/// What became of a ticked bin of a channel in use.
enum class BinOutcome {
    NewLimits,      // at least one of its four limits was generated
    NoDeviation,    // the values did not vary (or were not counted) over the range
    NarrowBand,     // the alert band LO..HI lies within 2 % of the value range
    WidePhaseSwing, // phase bin: the danger swing is wider than 180 degrees
};

struct TickedBin {
    int channel = 0;
    int bin = 0;
    BinOutcome outcome = BinOutcome::NewLimits;
};

/// Working copies: the channel part of gConfig and the whole LimitTable with the generated values, and
/// what became of every ticked bin of a used channel (in channel, then bin order).
struct GeneratedLimits {
    ChannelConfig channels;
    LimitTable limits;
    std::vector<TickedBin> ticked;
};

/// Computes the limits of tach reference gRefTach from `stats` with gWarningSigmas (W), gDangerSigmas
/// (D) and gLimitBinSelected, on copies of gConfig's channels and the LimitTable; every other tach
/// reference, and every bin not ticked, keeps its limits (limits typed by hand on other bins survive a
/// generation); the bins of unused channels (U) are cleared. Per channel (not U) and bin, with a = average, s
/// = deviation and the bin's value range: no limits when s <= 0; HI-HI = a + D s and HI = a + W s when within
/// the upper end, else wrapped by -360 for the phase bin, else none; LO = a - W s and LO-LO = a - D s
/// likewise at the lower end (+360 for phase); no limits when the alert band LO..HI (for phase the arc from
/// LO to HI) is within 2 % of the range, or when D s > 180 for the phase bin. The phase statistics are
/// circular (see PhaseStatistics), so a is the circular mean. With gComputeOverallTrigger, OverallChangePct
/// of each channel becomes s1 / span x 100 x triggerSigmas when 0.5 % of the span is below s1 x
/// triggerSigmas, else 10 % (s1 the deviation of the overall bin, span RangeMax - RangeMin).
GeneratedLimits GenerateLimits(const Station& st, const BinStatistics& stats, float triggerSigmas);

/// The question before generated limits are stored.
inline constexpr const char* kSaveNewLimitsQuestion = "Save New Limits?";

/// Asks saveNewLimitsQuestion (LimitChangeSummary.h). On Yes the generated channels and limits replace
/// gConfig's channels and the LimitTable and are stored as a new configuration set with the limits
/// (StoreConfigSet); returns true. On No nothing changes. When storing fails the records in memory are put
/// back and the StorageError (or std::length_error) is rethrown. The caller redraws the gauges' limit
/// pointers while limit checking is on.
bool storeGeneratedLimits(Project& project, const GeneratedLimits& generated, UserMessages& messages);

} // namespace varnek
