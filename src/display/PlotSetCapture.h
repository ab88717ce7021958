#pragma once
// A plot window's part of a plot set: capturing a window's state into window w of a set, applying
// window w of a set onto a new window, and the geometry rules (stored twips to this screen's pixels,
// a window never placed off screen).

#include "display/PlotWindow.h"
#include "model/PlotSet.h"

#include <QRect>
#include <cstdint>
#include <vector>

namespace varnek {

inline constexpr int kTwipsPerInch = 1440;

/// A window's position and size as stored, in twips.
struct WindowGeometry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

/// The two panels of a plot window that a plot set remembers.
struct PlotWindowPanels {
    bool cursorValues = false; // the cursor value panel
    bool gaugeList = false;    // the gauge value list
    friend bool operator==(const PlotWindowPanels&, const PlotWindowPanels&) = default;
};

/// Writes window `window` (1..8) into `set`: the version of this program, WindowCount = `window` (so
/// the last window captured leaves the total), and every per-window field including both cursor locks.
/// Throws std::out_of_range for a window number outside 1..8.
void capturePlotSetWindow(PlotSet& set, int window, const PlotWindow& plot, const WindowGeometry& geometry,
                          const PlotWindowPanels& panels);

/// What window w of a plot set rebuilds.
struct AppliedPlotSetWindow {
    PlotWindow plot;
    WindowGeometry geometry;
    PlotWindowPanels panels;
};

/// A new window (`currentChannel`, `referenceSpeedRpm` as for any new window) with window `window`
/// (1..8) of `set` applied: kind, traces (cut at the kind's trace limit; none saved gives the current
/// channel), scale mode, x unit, filters the speed offers, strip-chart bands, log scale, locks, runout,
/// orbit mode, limits, cursor mode (kept only where the window's traces allow it) and the baseline
/// toggle. Values outside their range fall back to those of a new window. Throws std::out_of_range
/// for a window number outside 1..8.
AppliedPlotSetWindow applyPlotSetWindow(const PlotSet& set, int window, int currentChannel,
                                        double referenceSpeedRpm);

/// The channels saved for window `window` (1..8), up to the first 0.
std::vector<int> savedTraces(const PlotSet& set, int window);

/// Twips to pixels and back at the screen's logical dots per inch.
QRect twipsToPixels(const WindowGeometry& geometry, double logicalDpiX, double logicalDpiY);
WindowGeometry pixelsToTwips(const QRect& pixels, double logicalDpiX, double logicalDpiY);

/// Moves (and where it is larger, shrinks) a window so that it lies wholly inside `available`, the
/// screen's available area; a window of no size gets the smallest usable size.
QRect keepOnScreen(const QRect& window, const QRect& available);

/// A stored geometry placed on this screen: converted at its logical DPI and kept inside `available`.
QRect placeOnScreen(const WindowGeometry& geometry, double logicalDpiX, double logicalDpiY,
                    const QRect& available);

} // namespace varnek
