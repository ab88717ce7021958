#pragma once
// The Bode plot: the chosen bands of every trace over the reference speed of the trend points, the
// amplitudes on the upper graph and the phases on the lower.

#include "display/PlotData.h"
#include "display/ShownRecord.h"
#include "display/TrendView.h"
#include "model/LimitTable.h"

namespace varnek {

/// Whether band b of channel c is a phase (the 1x phase bin 4, or a band measuring phase): drawn on
/// the lower graph and listed with one decimal.
bool phaseBand(const LimitTable& limits, int c, int b, int tach);

/// The value of band b of channel c at a trend point: the runout-compensated 1x amplitude and phase
/// for bins 3 and 4 when compensation is on, else the gauge value.
double bandValue(const TrendPoint& point, int c, int b, bool runoutCompensation);

/// The Bode plot of the window's traces and chosen Bode bands over the trend.
PlotData bodePlot(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                  const LimitTable& limits);

} // namespace varnek
