#pragma once
// The trend store of the display: per point the time stamp, reference speed and gauge values, and the
// values derived from them: gap, runout-compensated 1x vector and shaft centreline. For the history-like
// sources it holds one point per selection slot; for the live sources it is a ring over the live trend
// span, whose memory is capped (kMaxTrendBytes) so that long spans with short blocks cannot exhaust it.

#include "acquisition/OneXVector.h"
#include "model/ConfigSet.h"
#include "model/GaugeSet.h"
#include "model/Numbering.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnek {

struct TrendPoint {
    double stamp = 0.0;                           // gTrendStamp (kept as stored, also before 1989)
    int16_t msec = 0;                             // gTrendMsec
    float speed = 0.0f;                           // gTrendSpeed
    GaugeValues gauges;                           // gTrendGauges
    std::array<float, kChannelSlots> gap{};       // gTrendGap, EU
    std::array<float, kChannelSlots> ampComp{};   // gTrendAmpComp
    std::array<float, kChannelSlots> phaseComp{}; // gTrendPhaseComp, degrees 0..360
    std::array<float, kChannelSlots> ecc{};       // gTrendEcc, EU
    std::array<float, kChannelSlots> attitude{};  // gTrendAttitude, degrees
};

/// Memory the live trend ring may take.
inline constexpr std::size_t kMaxTrendBytes = std::size_t{64} * 1024 * 1024;

/// What the derived values of trend points are computed with, prepared once for a whole trend: the gap
/// and runout references of every channel, the probe directions of every pair and the rotation.
class DerivedValuesPlan {
public:
    /// `refs` gives GapRefVolts, EuPerVolt, AmpRef1x and PhaseRef1x, `view` the channel types, angles,
    /// pairs and clearances; `refTachChannel` is 0 without a tach.
    DerivedValuesPlan(const ConfigSet& refs, const ConfigSet& view, int refTachChannel);
    /// Fills gap, runout compensation and shaft centreline of a point from its gauge values.
    void apply(TrendPoint& point) const;

private:
    struct Channel {
        bool derived = false; // not a tach, static or unused channel
        double gapRef = 0.0;
        double euPerVolt = 0.0;
        double runoutX = 0.0; // the runout reference vector, rectangular
        double runoutY = 0.0;
        bool runout = false; // a runout reference is set
    };
    struct ProbePairGeometry {
        int x = 0;
        int y = 0;
        double cosX = 0.0;
        double sinX = 0.0;
        double cosY = 0.0;
        double sinY = 0.0;
        double clearance = 0.0;
    };
    /// The measured 1x vector less the channel's runout reference.
    static PhaseVector compensated(PhaseVector measured, const Channel& ch);

    std::array<Channel, kChannelSlots> channels_{};
    std::vector<ProbePairGeometry> pairs_;
    bool reversed_ = false;
};

/// Fills gap, runout compensation and shaft centreline of a point from its gauge values. `refs` gives
/// GapRefVolts, EuPerVolt, AmpRef1x and PhaseRef1x (gConfig with live references, else the shown
/// record's), `view` the channel types, angles, pairs and clearances; `refTachChannel` is 0 without a
/// tach.
void computeDerivedValues(TrendPoint& point, const ConfigSet& refs, const ConfigSet& view,
                          int refTachChannel);

class TrendStore {
public:
    /// Most points the live ring holds.
    static int32_t maxLivePoints();

    /// Sources 1 to 3: one point per slot, to be rebuilt on the next refresh.
    void sizeForSelection(int32_t count);
    /// Sources 0 and 4: an empty ring of `trendBlocks` points (capped at maxLivePoints(), at least 1).
    void sizeForLive(int32_t trendBlocks);

    int32_t length() const { return length_; }
    bool wrapped() const { return wrapped_; }
    /// gSelCurrent of the live sources: the last point written (0 while empty).
    int32_t lastWritten() const { return last_; }
    bool rebuildPending() const { return rebuild_; }
    void rebuilt() { rebuild_ = false; }

    /// Point k (1-based) of a selection store.
    void setPoint(int32_t k, const TrendPoint& point);
    /// Sizes the store for a selection of `count` points and writes each in place, oldest first, by
    /// `fill(k, point)`; the store is then rebuilt.
    template <typename Fill> void fillSelection(int32_t count, Fill fill) {
        sizeForSelection(0);
        points_.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int32_t k = 1; k <= count; ++k)
            fill(k, points_.emplace_back());
        length_ = static_cast<int32_t>(points_.size());
        rebuild_ = false;
    }
    /// Appends a live point unless its milliseconds equal the last point's (the same block); returns
    /// whether it was added.
    bool appendLive(const TrendPoint& point);
    /// Point k (1-based); a point never written reads as empty.
    const TrendPoint& point(int32_t k) const;
    /// Point numbers oldest first.
    std::vector<int32_t> order() const;
    /// Recomputes the derived values of every point (new references).
    void recompute(const ConfigSet& refs, const ConfigSet& view, int refTachChannel);

private:
    std::vector<TrendPoint> points_;
    int32_t length_ = 0;
    int32_t last_ = 0;
    bool wrapped_ = false;
    bool live_ = false;
    bool rebuild_ = false;
    int lastMsec_ = -1;
};

} // namespace varnek
