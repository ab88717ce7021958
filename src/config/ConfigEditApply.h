#pragma once
// The in-memory part of saving the configuration dialog: the edit copies replace the live records and
// the values derived from them are computed again. Writing the files, refreshing windows and sending
// the configuration to peers follow in the caller.

#include "model/ConfigSet.h"
#include "model/LimitTable.h"
#include "model/Station.h"

namespace varnek {

/// gConfig becomes `edited` with ProbePairCount counted from its pairs; the band definitions of
/// `editedBands` replace the live ones (the live limits stay); then the tach list and gauge bin names
/// (InitTachs), the storage thresholds (DeriveTriggers) and gTrendBlocks follow.
/// Run confirmChannelSave first.
void applyConfigEdit(Station& st, const ConfigSet& edited, const LimitTable& editedBands);

} // namespace varnek
