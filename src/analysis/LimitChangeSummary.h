#pragma once
// What a limit generation will change, said before the operator decides to store it.

#include "analysis/LimitGeneration.h"

#include <string>

namespace varnek {

/// How many ticked bins the summary names one by one; the rest are counted.
inline constexpr std::size_t kNamedBinsWithoutLimits = 10;

/// Why a ticked bin was left without limits, as the operator reads it.
std::string outcomeReason(BinOutcome outcome);

/// What will change, one line each: how many bins get new limits, which ticked bins will have none and
/// why, how many overall-change triggers change. Empty when `generated` lists no ticked bin.
std::string limitChangeSummary(const Station& st, const GeneratedLimits& generated);

/// The question before storing: limitChangeSummary, a blank line, then "Save New Limits?". The
/// question alone when `generated` lists no ticked bin.
std::string saveNewLimitsQuestion(const Station& st, const GeneratedLimits& generated);

} // namespace varnek
