#pragma once
// The cursors of one plot window as the window and the list command drive them: after every draw the
// peak table of the first trace and the cursors are set again for the window's mode and locks; moves,
// keys and the list panel go through here, so both show the same numbers.

#include "display/CursorModel.h"
#include "display/CursorPanels.h"
#include "display/PeakTable.h"

namespace varnek {

/// The x resolution of a drawn spectrum or waterfall (deltaF in its unit); 0 for the other kinds.
double plotResolution(const PlotData& plot);
/// Bode, polar and strip chart: cursor 1 stands for a trend point.
bool trendCursorKind(PlotKind kind);

class WindowCursors {
public:
    /// After a draw of `plot` for `window`. On a trend plot cursor 1 goes to the current trend point;
    /// without `followCurrent` (a live trend) only until the user has moved it.
    void afterDraw(const PlotData& plot, const PlotWindow& window, bool followCurrent = true);
    /// The window's cursor mode changed (cmdSpecCursor): the mode's set-up.
    void modeChanged(const PlotData& plot, const PlotWindow& window);
    /// The user dragged cursor g to `x`.
    CursorMove move(int g, double x, const PlotData& plot, const PlotWindow& window);
    /// A click at (x, y) on a plot of equal axes (orbit, polar): cursor g goes to the nearest point of
    /// the first trace's curve.
    CursorMove moveNear(int g, double x, double y, const PlotData& plot, const PlotWindow& window);
    /// The right (+1) or left (-1) key.
    CursorMove step(int direction, const PlotData& plot, const PlotWindow& window);
    /// Sets the side-band spacing in the x unit (not below one resolution step).
    void setSideBandSpacing(double spacing, const PlotData& plot);
    /// The peak lock switched.
    void keepPositions() { model_.keepPositions(); }

    const CursorModel& model() const { return model_; }
    const PeakTable& peaks() const { return peaks_; }
    CursorMode mode(const PlotWindow& window) const { return static_cast<CursorMode>(window.cursorMode()); }

    /// The list panel of the window: its mode's cursors, or the gauge values (with the severity rows of
    /// the traces `severity` judges).
    ListPanel listPanel(const PlotData& plot, const PlotWindow& window, const GaugeValues& gauges,
                        const BinNames& names, const std::vector<ChannelSeverity>& severity = {}) const;

private:
    CursorModel model_;
    PeakTable peaks_;
};

} // namespace varnek
