#pragma once
// The rows of a waterfall: one amplitude spectrum per record with its time (milliseconds included), the
// speed of the reference tach and the gauge values of the band curves, kept as a ring of `depth` rows.
// A live waterfall overwrites its oldest row once the ring is full; a stored one holds one row per
// selection slot.

#include "model/DisplayPrefs.h"
#include "model/HistoryIndex.h"
#include "model/Numbering.h"

#include <array>
#include <cstdint>
#include <vector>

namespace varnek {

inline constexpr int kWaterfallMaxDepth = 200;
inline constexpr int kWaterfallDefaultDepth = 60;
inline constexpr double kWaterfallDefaultAngle = 45.0;
inline constexpr double kWaterfallMaxXAngle = 75.0;
inline constexpr double kWaterfallMaxYAngle = 60.0;

/// The waterfall settings of the display preferences: the live depth (1..200, 60 when unset or out of
/// range) and the two view angles in degrees (45 when unset or not a number, else limited to 0..75 and
/// 0..60).
struct WaterfallPrefs {
    int depth = kWaterfallDefaultDepth;
    double xAngleDeg = kWaterfallDefaultAngle;
    double yAngleDeg = kWaterfallDefaultAngle;
};
WaterfallPrefs waterfallPrefs(const DisplayPrefs& prefs);

/// Time of a record as a date with its milliseconds as a fraction of a day.
double rowTime(const HistoryIndex& index);

struct WaterfallRow {
    std::vector<float> lines; // spectrum lines of the first trace's channel as drawn; empty: no row
    double time = 0.0;
    double deltaF = 0.0;                   // Hz per line
    double speedRpm = 0.0;                 // reference tach, for the order axis and the band centres
    std::array<float, kBins + 1> gauges{}; // gauge values of bins 1..10 of the first trace's channel
    int32_t slot = 0;                      // selection slot, 0 for a live row
};

class WaterfallRing {
public:
    /// Empties the ring and sets its depth (at least 1); every row keeps room for `lineCapacity` lines,
    /// taken here at once rather than between the reads that fill the rows.
    void reset(int depth, std::size_t lineCapacity = 0);

    int depth() const { return depth_; }
    /// Rows added since the last reset.
    int spectraAdded() const { return added_; }
    /// Row (1..depth) that received the last spectrum; 0 before the first.
    int ringPosition() const { return position_; }
    /// Rows holding a spectrum: the rows added, at most the depth.
    int count() const;

    /// Advances the ring position (wrapping to 1 after the depth) and returns the row to fill.
    WaterfallRow& next();
    /// The row `age` places before the newest (0 = newest), age < count().
    const WaterfallRow& byAge(int age) const;
    WaterfallRow& byAge(int age);

    /// The oldest and newest row times; 0 while empty.
    double firstTime() const;
    double lastTime() const;

private:
    std::size_t indexOfAge(int age) const;

    std::vector<WaterfallRow> rows_;
    int depth_ = 1;
    int added_ = 0;
    int position_ = 0;
};

} // namespace varnek
