#pragma once
// The plots of the rotor and the trend: orbit (from the shown block and, for its centreline, the trend),
// polar, Bode and strip chart (from the trend store). One preparer per window keeps the orbit's buffers.

#include "display/OrbitSeries.h"
#include "display/PlotData.h"
#include "display/TrendView.h"
#include "model/LimitTable.h"

namespace varnek {

/// Whether the kind is prepared here (orbit, polar, Bode, strip chart).
bool rotorOrTrendKind(PlotKind kind);

class TrendPlotPreparation {
public:
    PlotData prepare(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                     const LimitTable& limits);

private:
    OrbitPreparation orbit_;
};

} // namespace varnek
