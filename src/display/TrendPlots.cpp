/*
 * Sends each rotor or trend window to the code that builds its plot data. Only the orbit goes
 * through a member object, orbit_; the other kinds use free functions.
 */
#include "display/TrendPlots.h"

#include "display/BodeSeries.h"
#include "display/PolarSeries.h"
#include "display/StripChartSeries.h"

namespace varnek {

// These kinds match the cases in prepare, so a new kind has to be added in both places.
bool rotorOrTrendKind(PlotKind kind) {
    return kind == PlotKind::Orbit || kind == PlotKind::Polar || kind == PlotKind::Bode ||
           kind == PlotKind::StripChart;
}

PlotData TrendPlotPreparation::prepare(const PlotWindow& window, const ShownRecord& shown,
                                       const TrendView& trend, const LimitTable& limits) {
    switch (window.kind()) {
    case PlotKind::Orbit:
        return orbit_.prepare(window, shown, trend);
    case PlotKind::Polar:
        return polarPlot(window, shown, trend, limits);
    case PlotKind::Bode:
        return bodePlot(window, shown, trend, limits);
    case PlotKind::StripChart:
        return stripChartPlot(window, shown, trend, limits);
    // Any other kind gets plot data with a note and no curves, not an exception.
    default:
        break;
    }
    PlotData data;
    data.kind = window.kind();
    data.note = "No data to show.";
    return data;
}

} // namespace varnek
