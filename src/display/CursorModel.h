#pragma once
// The graph cursors of a plot window without its widgets: one cursor per trace sitting on a data point,
// the cursor lock and the peak lock, and the ten extra cursors of the harmonic, side-band and spectral
// peak modes of a single-trace frequency plot, with the rules of moving a cursor and of the keys.

#include "display/PeakTable.h"
#include "display/PlotData.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// Cursors 1 .. 11: 1 .. trace count on the traces, 2 .. 11 the extra cursors of a mode.
inline constexpr int kCursorCount = 11;

enum class CursorMode { Normal = 0, Harmonic = 1, SideBand = 2, SpectralPeak = 3 };

/// The points the cursors can sit on: x shared by the traces, one value array per trace, and the
/// resolution of the x axis (deltaF in the window's unit; 0 where it has no meaning).
struct CursorTraces {
    std::span<const double> x;
    std::vector<std::span<const double>> y;
    double resolution = 0.0;
    std::string unit;        // the x unit word ("Hz", "kCPM", "Order" on the frequency plots)
    bool frequency = false;  // a spectrum or waterfall: the cursor modes apply
    bool peakLocked = false; // a spectrum or time plot: the peak lock acts after a draw

    /// The drawn spectrum, time plot or current spectrum of a waterfall; for the curve kinds the first
    /// curve of each trace.
    static CursorTraces of(const PlotData& plot, double resolution);
    int points() const { return static_cast<int>(x.size()); }
    /// The point nearest to `atX` (0 without points).
    int nearest(double atX) const;
};

struct Cursor {
    bool shown = false;
    int trace = 0; // 0-based trace it sits on
    int point = 0;
    double x = 0.0;
    double y = 0.0;
};

/// What the window does after a cursor moved.
struct CursorMove {
    bool refreshList = false;   // the list panel shows the mode's cursors
    bool selectRecord = false;  // a trend plot's cursor 1: select its record for every window
    bool refreshValues = false; // refresh the cursor value panel
};

/// How far a press on the graph is from one drawn cursor (pixels across).
struct CursorDistance {
    int cursor = 0;
    double distance = 0.0;
};

/// The cursor a press grabs: the nearest one within `reach`; of cursors equally near, the lowest
/// number, so that cursor 1 is taken before the extra cursors parked on its point. 0 when none is near.
int pickCursor(std::span<const CursorDistance> cursors, double reach);

class CursorModel {
public:
    /// After every draw: trace cursors back on their kept positions (or, on a spectrum or time plot with
    /// the cursor lock off and the peak lock on, on each trace's largest value), then the extra cursors
    /// of `mode`. The side-band spacing starts at four times the resolution on the first draw. Another
    /// x unit converts the kept positions and the spacing so that they stay on the same lines; in the
    /// same unit they keep their X.
    void afterDraw(const CursorTraces& traces, CursorMode mode, bool cursorLock, bool peakLock,
                   const PeakTable& peaks);
    /// Set-up of a new mode: normal hides cursors 2 to 11, the others show and place them.
    void setUp(const CursorTraces& traces, CursorMode mode, const PeakTable& peaks);

    /// Cursor g (1..11) was dragged to `atX`; `trend` tells a Bode, polar or strip chart.
    CursorMove move(int g, double atX, const CursorTraces& traces, CursorMode mode, bool cursorLock,
                    bool trend = false);
    /// Cursor g was put on `point` (a click on a curve that is not a function of x).
    CursorMove moveTo(int g, int point, const CursorTraces& traces, CursorMode mode, bool cursorLock,
                      bool trend = false);
    /// The "right"/"left" keys (direction +1 / -1): in side-band mode on a frequency plot the spacing
    /// changes by one resolution step (never below one), else the active cursor moves one point.
    CursorMove step(int direction, const CursorTraces& traces, CursorMode mode, bool cursorLock,
                    bool trend = false);

    /// The peak lock switched: the X of every trace cursor is kept as its position.
    void keepPositions();

    const Cursor& cursor(int c) const { return cursors_[static_cast<std::size_t>(c)]; }
    int active() const { return active_; }
    double sideBandSpacing() const { return spacing_; }
    void setSideBandSpacing(double spacing, const CursorTraces& traces);
    /// The user moved cursor 1 on a trend plot.
    bool cursorMoved() const { return moved_; }
    /// Puts cursor 1 on a point without counting it as the user's move (the trend's current point).
    void placeMain(int point, const CursorTraces& traces);

private:
    void put(int c, int trace, int point, const CursorTraces& traces);
    void placeHarmonics(const CursorTraces& traces);
    void placeSideBands(const CursorTraces& traces);
    void placePeaks(const CursorTraces& traces, const PeakTable& peaks);
    void hideExtras(int traceCount);
    double floorSpacing(double spacing, const CursorTraces& traces) const;

    std::array<Cursor, kCursorCount + 1> cursors_{};
    std::array<double, kCursorCount + 1> positions_{};
    double spacing_ = 0.0;
    double resolution_ = 0.0; // of the last frequency draw, to convert to another x unit
    std::string unit_;        // its x unit
    int active_ = 1;
    bool moved_ = false;
};

} // namespace varnek
