#pragma once
// A shown record made by processing one synthetic block, as the display holds a live one.

#include "../acquisition/SyntheticBlock.h"
#include "acquisition/BlockProcessor.h"
#include "display/ShownRecord.h"

namespace varnek::test {

/// The block of `s` processed (live spectra included): its configuration, gauges of tach reference 1,
/// index and waveforms.
inline ShownRecord processedRecord(SyntheticStation& s) {
    BlockProcessor bp(s.st);
    s.live.liveSpectrumWanted = true;
    bp.configure(s.live);
    bp.processBlock(s.raw, 1, s.live);
    ShownRecord shown;
    shown.view.config = s.st.gConfig;
    shown.view.gauges = s.live.gauges[0];
    shown.view.index = s.st.CurrentIndex;
    shown.time = s.live.TimeBlock;
    return shown;
}

} // namespace varnek::test
