/*
 * Copies one plot window's state into its slot of a plot set and rebuilds a window from such a
 * slot, and converts window geometry between stored twips and screen pixels. Callers count windows
 * from 1 while the set's arrays count from 0, so each access to a slot starts by converting the
 * number. Stored values are range-checked on the way back, because a rejected value must leave the
 * new window's default in place. Geometry travels through a set unconverted and is fitted to a
 * screen in a separate step.
 */
#include "display/PlotSetCapture.h"

#include "model/Version.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace varnek {

namespace {

constexpr int kCursorModes = 4;
constexpr int kOrbitModes = 3;
constexpr int kMinimumWindowPixels = 120;

// Window 1 gives index 0 and window 8 gives index 7. The callers run this before touching the set,
// so a bad number throws with nothing written.
std::size_t slotOf(int window) {
    if (window < 1 || window > kPlotWindows)
        throw std::out_of_range("plot window " + std::to_string(window) + " is not 1.." +
                                std::to_string(kPlotWindows));
    return static_cast<std::size_t>(window - 1);
}

// Band b goes to bit b - 1, so bands 1 and 3 give 1 + 4 = 5. Element 0 of the array is not stored.
int16_t bandMask(const std::array<bool, kBins + 1>& bands) {
    int mask = 0;
    for (int b = 1; b <= kBins; ++b)
        if (bands[static_cast<std::size_t>(b)])
            mask |= 1 << (b - 1);
    return static_cast<int16_t>(mask);
}

// The inverse of bandMask: 5 sets bands 1 and 3. Bits above the last band are dropped and element
// 0 stays false.
std::array<bool, kBins + 1> bandsOfMask(int16_t mask) {
    std::array<bool, kBins + 1> bands{};
    for (int b = 1; b <= kBins; ++b)
        bands[static_cast<std::size_t>(b)] = (mask & (1 << (b - 1))) != 0;
    return bands;
}

constexpr double kFallbackDpi = 96.0;

// The dpi is a divisor in pixelsToTwips, so zero, negative, infinite and NaN values are replaced
// before any conversion.
double usableDpi(double dpi) {
    return std::isfinite(dpi) && dpi > 0.0 ? dpi : kFallbackDpi;
}

/// value x to / from, rounded and held inside the range of an int32 (stored values may be damaged).
int32_t scaled(int64_t value, double from, double to) {
    const double result = static_cast<double>(value) * to / from;
    // The clamp comes before the rounding because 2.0e9 still fits an int32, whose maximum is
    // 2147483647; clamping after the cast would be too late.
    return static_cast<int32_t>(std::lround(std::clamp(result, -2.0e9, 2.0e9)));
}

} // namespace

void capturePlotSetWindow(PlotSet& set, int window, const PlotWindow& plot, const WindowGeometry& geometry,
                          const PlotWindowPanels& panels) {
    const std::size_t w = slotOf(window);
    set.Version = kPlotSetVersion;
    // Windows must be captured in ascending order: capturing 3 and then 1 would leave a count of
    // 1.
    set.WindowCount = static_cast<int16_t>(window);
    set.WinLeft[w] = geometry.left;
    set.WinTop[w] = geometry.top;
    set.WinWidth[w] = geometry.width;
    set.WinHeight[w] = geometry.height;
    set.PlotKind[w] = static_cast<int16_t>(plot.kind());
    const auto& traces = plot.traces();
    // Slots past the last trace are written as 0, both to end the list for savedTraces and to
    // clear channels left from an earlier capture into the same set.
    for (int t = 0; t < kMaxTraces; ++t)
        set.traceChannel(static_cast<int>(w), t) =
            static_cast<std::size_t>(t) < traces.size() ? static_cast<int16_t>(traces[std::size_t(t)]) : 0;
    set.ScaleMode[w] = static_cast<int16_t>(plot.scaleMode());
    set.XUnit[w] = static_cast<int16_t>(plot.xUnit());
    set.LogScale[w] = plot.logScale();
    set.ShowLimits[w] = plot.showLimits();
    set.ShowCursorValues[w] = panels.cursorValues;
    set.RunoutComp[w] = plot.runoutCompensation();
    set.OrbitMode[w] = static_cast<int16_t>(plot.orbitMode());
    // The locks are stored too: otherwise every recall would unlock windows nobody unlocked.
    set.PeakCursorLock[w] = plot.peakLock();
    set.RevFilter[w] = static_cast<int16_t>(plot.revolutionFilter());
    set.StripBands[w] = bandMask(plot.stripChartBands);
    set.BandFilter[w] = static_cast<int16_t>(plot.bandPassFilter());
    set.ShowGaugeList[w] = panels.gaugeList;
    set.ShowBaseline[w] = plot.showBaseline();
    set.Reserved550[w] = 0;
    set.CursorMode[w] = static_cast<int16_t>(plot.cursorMode());
    set.CursorLock[w] = plot.cursorLock();
}

std::vector<int> savedTraces(const PlotSet& set, int window) {
    const int w = static_cast<int>(slotOf(window));
    std::vector<int> traces;
    for (int t = 0; t < kMaxTraces; ++t) {
        const int channel = set.traceChannel(w, t);
        // A 0 ends the list even when channels follow it: 3, 5, 0, 7 gives 3 and 5.
        if (channel == 0)
            break;
        traces.push_back(channel);
    }
    return traces;
}

AppliedPlotSetWindow applyPlotSetWindow(const PlotSet& set, int window, int currentChannel,
                                        double referenceSpeedRpm) {
    const std::size_t w = slotOf(window);
    // Everything below edits a freshly built window, so a skipped step leaves that window's
    // default. The geometry stays in twips here.
    AppliedPlotSetWindow out{PlotWindow(currentChannel, referenceSpeedRpm),
                             {set.WinLeft[w], set.WinTop[w], set.WinWidth[w], set.WinHeight[w]},
                             {set.ShowCursorValues[w], set.ShowGaugeList[w]}};
    PlotWindow& plot = out.plot;

    // The kind comes before the traces so that a multi-trace kind keeps them all: a new window is a
    // single-trace time plot.
    const int kind = set.PlotKind[w];
    // A kind outside the enum leaves the time plot. Choosing a kind also resets the cursor mode,
    // another reason for it to precede the cursor step.
    if (kind >= 1 && kind <= kPlotKinds)
        plot.chooseKind(static_cast<PlotKind>(kind));
    plot.setChannels(savedTraces(set, window), currentChannel);

    // The scale mode is kept per kind, so it lands on the right plot only after the kind has been
    // chosen.
    const int scale = set.ScaleMode[w];
    if (scale >= 1 && scale <= 3)
        plot.setScaleMode(static_cast<ScaleMode>(scale));
    const int unit = set.XUnit[w];
    if (unit >= 0 && unit <= 2)
        plot.setXUnit(static_cast<XUnit>(unit));
    // A refused index is ignored on purpose. At speed 0 a stored band filter 3 is not on the list,
    // so the filter stays 0; at 3000 RPM a revolution index of 9 leaves the five-revolution
    // default.
    plot.chooseBandPassFilter(set.BandFilter[w], referenceSpeedRpm);
    plot.chooseRevolutionFilter(set.RevFilter[w], referenceSpeedRpm);
    plot.stripChartBands = bandsOfMask(set.StripBands[w]);

    // The window offers only a toggle for this setting, so it is flipped just when the two sides
    // differ. Runout, limits and baseline work the same way.
    if (plot.logScale() != set.LogScale[w])
        plot.toggleLogScale();
    plot.setPeakLock(set.PeakCursorLock[w]);
    plot.setCursorLock(set.CursorLock[w]);
    if (plot.runoutCompensation() != set.RunoutComp[w])
        plot.toggleRunout();
    // Cycling visits 0, 1 and 2 only, so a stored 3 would keep the loop running forever without
    // this check.
    if (set.OrbitMode[w] > 0 && set.OrbitMode[w] < kOrbitModes)
        while (plot.orbitMode() != set.OrbitMode[w])
            plot.cycleOrbitMode();
    if (plot.showLimits() != set.ShowLimits[w])
        plot.toggleLimits();
    // The cursor mode advances only while the window has one trace; elsewhere it stays normal.
    const int cursorMode = set.CursorMode[w];
    // With several traces cycleCursorMode does nothing, and the loop would never end. The trace
    // count is therefore tested here, after the traces have been set.
    if (cursorMode > 0 && cursorMode < kCursorModes && plot.traces().size() == 1)
        while (plot.cursorMode() != cursorMode)
            plot.cycleCursorMode();
    if (plot.showBaseline() != set.ShowBaseline[w])
        plot.toggleBaseline();
    return out;
}

// Horizontal values use the X dpi and vertical ones the Y dpi. At 96 dpi, 1440 twips become 1440 *
// 96 / 1440 = 96 pixels.
QRect twipsToPixels(const WindowGeometry& geometry, double logicalDpiX, double logicalDpiY) {
    logicalDpiX = usableDpi(logicalDpiX);
    logicalDpiY = usableDpi(logicalDpiY);
    return {scaled(geometry.left, kTwipsPerInch, logicalDpiX),
            scaled(geometry.top, kTwipsPerInch, logicalDpiY),
            scaled(geometry.width, kTwipsPerInch, logicalDpiX),
            scaled(geometry.height, kTwipsPerInch, logicalDpiY)};
}

// Rounding makes the round trip inexact: at 96 dpi a pixel is 15 twips, so 100 twips become 7
// pixels and come back as 105.
WindowGeometry pixelsToTwips(const QRect& pixels, double logicalDpiX, double logicalDpiY) {
    logicalDpiX = usableDpi(logicalDpiX);
    logicalDpiY = usableDpi(logicalDpiY);
    return {scaled(pixels.x(), logicalDpiX, kTwipsPerInch), scaled(pixels.y(), logicalDpiY, kTwipsPerInch),
            scaled(pixels.width(), logicalDpiX, kTwipsPerInch),
            scaled(pixels.height(), logicalDpiY, kTwipsPerInch)};
}

QRect keepOnScreen(const QRect& window, const QRect& available) {
    // In a room of 1000, size 0 grows to 120 and size 1500 shrinks to 1000. In a room of 100 the
    // minimum itself drops to 100, so the result never exceeds the room.
    const auto fit = [](int size, int room) {
        return std::min(std::max(size, std::min(kMinimumWindowPixels, room)), room);
    };
    const int width = fit(window.width(), available.width());
    const int height = fit(window.height(), available.height());
    // The size is fitted first so that the upper bound is not below the lower one, which
    // std::clamp requires. A 400 wide window on a 1920 wide area starting at 0 gets a left edge of
    // at most 1520.
    const int left = std::clamp(window.x(), available.left(), available.left() + available.width() - width);
    const int top = std::clamp(window.y(), available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

QRect placeOnScreen(const WindowGeometry& geometry, double logicalDpiX, double logicalDpiY,
                    const QRect& available) {
    return keepOnScreen(twipsToPixels(geometry, logicalDpiX, logicalDpiY), available);
}

} // namespace varnek
