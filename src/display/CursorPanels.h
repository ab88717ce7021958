#pragma once
// The two read-out panels of a plot window: the list panel (the mode's cursors with their frequency,
// amplitude and differences to the main cursor, or the gauge values of the shown record) and the cursor
// value panel (one line per trace with the value under its cursor).

#include "acquisition/BlockSeverity.h"
#include "display/CursorModel.h"
#include "display/PointListFile.h"
#include "display/ShownRecord.h"
#include "display/TrendView.h"

#include <string>
#include <vector>

namespace varnek {

struct ListPanel {
    std::string title;
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

/// 100 x (y - y1) / y1; with y1 = 0 the plain difference times 100.
double deltaYPercent(double y, double y1);

/// The cursors listed in `mode`: 1 .. 11, or for side bands 11, 10, 9, 8, 7, 1, 2, 3, 4, 5, 6.
std::vector<int> listedCursors(CursorMode mode);

/// The mode in which the list panel lists cursors: the window's mode on a single-trace spectrum or
/// waterfall, else normal (the gauge values).
CursorMode listedMode(const PlotData& plot, CursorMode mode);

/// "Harmonic Cursors", "Side Band Cursors" or "Spectral Peak Cursors": Frequency, Amplitude, Delta X
/// and Delta Y% of each listed cursor.
ListPanel cursorListPanel(const CursorModel& cursors, CursorMode mode);
/// "Gauge Values": the ten band names, then per trace (the orbit's X and Y) its ten gauge values. When
/// a listed trace is a bearing-housing channel of `severity` (the shown record's readings), the rows
/// "Zone", "Velocity RMS", "True RMS", "Crest Factor" and "Kurtosis" follow, empty for the others.
ListPanel gaugeListPanel(const PlotData& plot, const GaugeValues& gauges, const BinNames& names,
                         const std::vector<ChannelSeverity>& severity = {});
/// The list panel of the window: the cursors of a mode, or the gauge values.
ListPanel listPanel(const PlotData& plot, CursorMode mode, const CursorModel& cursors,
                    const GaugeValues& gauges, const BinNames& names,
                    const std::vector<ChannelSeverity>& severity = {});
/// The panel as text lines: the title, the headings and one line per row, in columns.
std::vector<std::string> listPanelLines(const ListPanel& panel);

/// The cursor value panel: per shown trace cursor the whole channel name (at least 12 characters) and
/// the values of the plot kind (X and Y; 1x amplitude, phase and speed on Bode and polar; time and value
/// on the strip chart, the trend point found from the cursor's place in the trend order).
std::vector<std::string> cursorValueLines(const PlotData& plot, const CursorModel& cursors,
                                          const PlotWindow& window, const ShownRecord& shown,
                                          const TrendView& trend);

} // namespace varnek
