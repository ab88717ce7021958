#pragma once
// The strip chart: the chosen gauge bands of up to eight traces over the time of the trend points, the
// time per division of the span and the limit lines of the first trace.

#include "display/PlotData.h"
#include "display/ShownRecord.h"
#include "display/TrendView.h"
#include "model/LimitTable.h"

#include <string>

namespace varnek {

inline constexpr double kSecondsPerDay = 86400.0;

/// One grid division of the time axis and its lblUPD text.
struct TimeDivision {
    double seconds = 0.0;
    const char* label = "";
};

/// The division for a span of `spanSeconds`: "1 Sec/Div" up to 30 s ... "30 Days/Div" above 180 days.
TimeDivision timeDivision(double spanSeconds);

/// The time of a trend point in days: its stamp plus its milliseconds.
double trendTime(const TrendPoint& point);

/// The instrument time axis: from 2 s before the first trend point to 2 s after the newest; around the
/// present time while the trend is empty.
AxisRange stripTimeRange(const TrendView& trend);

/// Units of a strip-chart band: "Vdc" for the gap band, "Deg." for the phase band, else the channel's
/// units after integration.
std::string stripUnits(const ConfigSet& set, int c, int b);

/// The strip chart of the window's traces and chosen strip-chart bands.
PlotData stripChartPlot(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend,
                        const LimitTable& limits);

} // namespace varnek
