#pragma once
// The polar plot: the 1x vector of every trend point (runout-compensated on request) turned into the
// machine's frame by the tach's mounting angle and the direction of rotation, with the 1x limit regions.

#include "acquisition/OneXVector.h"
#include "display/PlotData.h"
#include "display/ShownRecord.h"
#include "display/TrendView.h"
#include "model/LimitTable.h"

namespace varnek {

/// Drawing angle (degrees from the horizontal axis) of a 1x phase: the tach's angle + 90, plus the
/// phase on a clockwise machine, minus it on a counter-clockwise one.
double polarAngle(double tachAngleDeg, bool clockwise, double phaseDeg);

/// The 1x amplitude and phase of trend point `point` for channel c: compensated or as measured.
PhaseVector oneXOf(const TrendPoint& point, int c, bool runoutCompensation);

/// The polar grid for an amplitude range: four rings (their amplitudes labelled along the 45 degree
/// line) and twelve spokes every 30 degrees of phase, each labelled with its phase near the outer ring,
/// in the machine's frame like the points.
void addPolarGrid(CurveData& curves, double range, double tachAngleDeg, bool clockwise);

/// The polar plot of the window's trace over the trend.
PlotData polarPlot(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                   const LimitTable& limits);

} // namespace varnek
