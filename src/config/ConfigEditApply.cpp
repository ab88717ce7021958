/*
 * Replaces the live records first and recomputes the derived values last, so that trendBlocks gets
 * the AnalysisFreq and BlockSize just stored rather than those of the old configuration.
 */
#include "config/ConfigEditApply.h"

#include "config/BandRules.h"
#include "config/ChannelRules.h"
#include "model/ConfigDerivation.h"

namespace varnek {

void applyConfigEdit(Station& st, const ConfigSet& edited, const LimitTable& editedBands) {
    st.gConfig = edited;
    st.gConfig.acq.ProbePairCount = probePairCount(st.gConfig.chan);
    copyAllBandDefinitions(editedBands, st.limits.table);
    InitTachs(st);
    DeriveTriggers(st);
    st.gTrendBlocks =
        trendBlocks(st.displayPrefs.TrendMinutes, st.gConfig.acq.AnalysisFreq, st.gConfig.acq.BlockSize);
}

} // namespace varnek
