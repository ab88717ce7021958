#pragma once
// One plot window without its widgets: plot kind, traces (one per selected channel), x unit, scale
// modes, log axis, overlays, filters, cursor settings and band buttons, with the rules of choosing a
// channel, a kind, a filter or a toolbar toggle, and what a key typed in the window asks for.

#include "model/Numbering.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

enum class PlotKind { Spectrum = 1, Bode = 2, Time = 3, Orbit = 4, Polar = 5, StripChart = 6, Waterfall = 7 };
inline constexpr int kPlotKinds = 7;
inline constexpr int kMaxTraces = 8;

enum class XUnit { Hz = 0, KCpm = 1, Order = 2 };
enum class ScaleMode { Instrument = 1, Auto = 2, User = 3 };

/// The window caption of a plot kind ("Spectrum Display" ...).
const char* plotKindCaption(PlotKind kind);
/// Unit words of the read-outs and list files.
const char* xUnitWord(XUnit unit);

/// Revolutions of the revolution filter entries: -1 (whole block), 1, 2, 5, 10.
int revolutionsOfFilter(int index);

/// The entries of the two filter lists for a reference speed.
struct FilterLists {
    std::vector<std::string> revolutions; // "Full Block" [, "1 Rev", "2 Revs", "5 Revs", "10 Revs"]
    std::vector<std::string> bandPass;    // "No Filter" [, "1x Filter" .. "6x Filter"]
};
FilterLists filterListsFor(double speedRpm);

/// What a key typed in a plot window asks for.
enum class KeyAction {
    None,
    Right,        // cursor one point right, or a wider side-band spacing
    Left,         // cursor one point left, or a narrower side-band spacing
    StepBack,     // "O"
    StepForward,  // "o"
    Play,         // "P" / "p"
    Rewind,       // "R" / "r"
    CursorValues, // "C" / "c"
    GaugeList,    // "L" / "l"
    Spreadsheet,  // "X" / "x"
};
KeyAction keyAction(char key);

/// The user scale of a window (the range last set by zooming).
struct AxisRange {
    double min = 0.0;
    double max = 0.0;
    bool valid() const { return max > min; }
};

class PlotWindow {
public:
    static constexpr const char* kTraceLimitMessage = "Maximum number of Traces per Plot is 8";

    /// A new window: time plot of `currentChannel`, defaults of every field; with the reference tach
    /// turning faster than 0.2 RPM the revolution filter starts at five revolutions.
    PlotWindow(int currentChannel, double referenceSpeedRpm);

    PlotKind kind() const { return kind_; }
    /// Chooses a plot kind; the cursor mode goes back to normal. Kinds with one trace keep the first.
    void chooseKind(PlotKind kind);
    /// Whether the kind draws one trace only.
    static bool singleTrace(PlotKind kind);

    /// Channel button c (1..8): single-trace kinds replace the trace, the others add or remove it. A
    /// ninth trace is refused with the returned message; removing the last trace selects
    /// `currentChannel` alone.
    std::optional<std::string> selectChannel(int c, int currentChannel);
    /// Sets the traces directly (command line, plot sets): channels in any order, duplicates and
    /// channels outside 1..8 ignored, at most eight kept (one for the Bode and polar plots). A time
    /// plot set this way may show several waveforms; its channel buttons still choose one.
    void setChannels(const std::vector<int>& channels, int currentChannel);
    bool channelSelected(int c) const {
        return c >= 1 && c <= kChannels && selected_[static_cast<std::size_t>(c)];
    }
    /// The traces in channel order; never empty.
    const std::vector<int>& traces() const { return traces_; }

    XUnit xUnit() const { return xUnit_; }
    void setXUnit(XUnit unit);
    /// The current kind's scale mode (every kind keeps its own).
    ScaleMode scaleMode() const { return scaleModes_[static_cast<std::size_t>(kind_) - 1]; }
    /// cmdScale: instrument, auto, user, instrument ...
    void cycleScaleMode();
    void setScaleMode(ScaleMode mode) { scaleModes_[static_cast<std::size_t>(kind_) - 1] = mode; }
    /// Zooming sets the current kind's user range and switches to the user scale. Each kind keeps its
    /// own: a waterfall's 0..2 g must not cut a time waveform's negative half.
    void setUserRange(AxisRange y);
    const AxisRange& userRange() const { return userRanges_[static_cast<std::size_t>(kind_) - 1]; }

    /// The x band zoomed into on the current kind; invalid for the full axis.
    const AxisRange& xZoom() const { return xZooms_[static_cast<std::size_t>(kind_) - 1]; }
    /// Zooms the current kind's x axis into `band`: what is plotted, listed and fitted by the auto
    /// scale. An empty band (LO not below HI) is refused and changes nothing.
    bool setXZoom(AxisRange band);
    /// Back to the full x axis.
    void resetXZoom() { xZooms_[static_cast<std::size_t>(kind_) - 1] = {}; }

    bool logScale() const { return logScale_; }
    void toggleLogScale() { logScale_ = !logScale_; }
    bool showLimits() const { return showLimits_; }
    void toggleLimits() { showLimits_ = !showLimits_; }
    bool showBaseline() const { return showBaseline_; }
    void toggleBaseline() { showBaseline_ = !showBaseline_; }
    bool runoutCompensation() const { return runout_; }
    void toggleRunout() { runout_ = !runout_; }
    int orbitMode() const { return orbitMode_; }
    /// cmdShowSCL: 0, 1, 2, 0 ...
    void cycleOrbitMode() { orbitMode_ = (orbitMode_ + 1) % 3; }

    /// Revolution filter list index 0..4 and band-pass filter list index 0..6.
    int revolutionFilter() const { return revFilter_; }
    int bandPassFilter() const { return bandFilter_; }
    /// Choosing an entry; indexes the speed does not offer are refused (false).
    bool chooseRevolutionFilter(int index, double speedRpm);
    bool chooseBandPassFilter(int index, double speedRpm);
    /// The filter lists were rebuilt for a new speed: with the tach stopped both filters go back to 0.
    void speedChanged(double speedRpm);

    int cursorMode() const { return cursorMode_; }
    /// cmdSpecCursor: advances 0..3 only while the window has exactly one trace.
    void cycleCursorMode();
    bool cursorLock() const { return cursorLock_; }
    void setCursorLock(bool on) { cursorLock_ = on; }
    bool peakLock() const { return peakLock_; }
    void setPeakLock(bool on) { peakLock_ = on; }

    /// Band buttons 1..10 of the waterfall, the strip chart and the Bode plot.
    std::array<bool, kBins + 1> waterfallBands{};
    std::array<bool, kBins + 1> stripChartBands{};
    std::array<bool, kBins + 1> bodeBands{};

    /// Set while the window is set up or drawn: a refresh arriving meanwhile is ignored.
    bool busy = false;
    /// A change requires the waterfall to be rebuilt.
    bool waterfallReset = true;

    /// x-axis label: "(Hz)", "(kCPM)", "(Order)"; "(RPM)" for Bode; "(Deg's)" or "(Sec's)" for the time
    /// plot; empty for orbit, polar and strip chart.
    std::string xAxisLabel(bool revolutionFilterActive) const;

private:
    void rebuildTraces();
    static std::array<ScaleMode, kPlotKinds> filledScaleModes() {
        std::array<ScaleMode, kPlotKinds> modes{};
        modes.fill(ScaleMode::Instrument);
        return modes;
    }

    PlotKind kind_ = PlotKind::Time;
    std::array<bool, kChannelSlots> selected_{};
    std::vector<int> traces_;
    XUnit xUnit_ = XUnit::Hz;
    std::array<ScaleMode, kPlotKinds> scaleModes_ = filledScaleModes();
    std::array<AxisRange, kPlotKinds> userRanges_{};
    std::array<AxisRange, kPlotKinds> xZooms_{};
    bool logScale_ = false;
    bool showLimits_ = false;
    bool showBaseline_ = false;
    bool runout_ = false;
    int orbitMode_ = 0;
    int revFilter_ = 0;
    int bandFilter_ = 0;
    int cursorMode_ = 0;
    bool cursorLock_ = true;
    bool peakLock_ = true;
};

/// The table of open plot windows: at most eight, each slot holding the kind of its window.
class PlotWindowTable {
public:
    static constexpr const char* kWindowLimitMessage = "MAX Number of Plot Windows is 8";

    /// Takes a slot for a new window: the counter plus 1, or the first free slot beyond eight; nothing
    /// when all eight are taken.
    std::optional<int> open(PlotKind kind);
    void close(int number);
    void setKind(int number, PlotKind kind);
    int openCount() const;
    /// Starts again from window 1 (the display opens).
    void reset();

private:
    std::array<int, kPlotWindows> kinds_{};
    int counter_ = 0;
};

} // namespace varnek
