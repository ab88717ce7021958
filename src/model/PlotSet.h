/*
 * Holds the settings of up to eight plot windows, mostly as parallel arrays with one element per
 * window, so the same index picks the same window in each. visitFields lists the fields in stored
 * order for the packed reader and writer of RecordFields.h.
 */
#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>

namespace varnek {

/// The arrangement of the open plot windows (.vnk17). Stored form 598 bytes in a 1024-byte slot.
/// Per-window arrays are indexed by window 0..7 here (1..8 on disk).
struct PlotSet {
    template <typename T> using PerWindow = std::array<T, kPlotWindows>;

    float Version = 0.0f;
    int16_t WindowCount = 0;
    PerWindow<int32_t> WinLeft{};
    PerWindow<int32_t> WinTop{};
    PerWindow<int32_t> WinWidth{};
    PerWindow<int32_t> WinHeight{};
    PerWindow<int16_t> PlotKind{};
    std::array<int16_t, kPlotWindows * 8> TraceChannel{}; // (w, t) at w + t * 8, both 0-based
    PerWindow<int16_t> ScaleMode{};
    PerWindow<int16_t> XUnit{};
    PerWindow<bool> LogScale{};
    PerWindow<bool> ShowLimits{};
    PerWindow<bool> ShowCursorValues{};
    PerWindow<bool> RunoutComp{};
    PerWindow<int16_t> Reserved374{};
    PerWindow<int16_t> OrbitMode{};
    std::array<int16_t, kPlotWindows * 3> Reserved406{};
    PerWindow<bool> PeakCursorLock{};
    PerWindow<int16_t> RevFilter{};
    PerWindow<int16_t> StripBands{};
    PerWindow<int16_t> BandFilter{};
    PerWindow<bool> ShowGaugeList{};
    PerWindow<bool> ShowBaseline{};
    PerWindow<int16_t> Reserved550{};
    PerWindow<int16_t> CursorMode{};
    PerWindow<bool> CursorLock{};

    // Version and WindowCount take 6 bytes, the four int32 arrays 128, and the int16 and flag
    // arrays 464, which makes 598. A new field changes this sum.
    static constexpr std::size_t kStoredSize = 598;
    static constexpr std::size_t kSlotSize = 1024;

    // The trace is the slower index: window 2, trace 3 is element 2 + 3 * 8 = 26. Both must be
    // 0..7, as window 8 would land on window 0 of the next trace.
    int16_t& traceChannel(int window, int trace) { return TraceChannel[std::size_t(window + trace * 8)]; }
    int16_t traceChannel(int window, int trace) const {
        return TraceChannel[std::size_t(window + trace * 8)];
    }

    // The reserved arrays are compared as well, so two sets that differ only there are unequal.
    friend bool operator==(const PlotSet&, const PlotSet&) = default;
};

// The order here is the stored layout: moving a name shifts the bytes of the fields around it.
template <class P, class V>
requires FieldsOf<P, PlotSet>
void visitFields(P& p, V& v) {
    fields(v, p.Version, p.WindowCount, p.WinLeft, p.WinTop, p.WinWidth, p.WinHeight, p.PlotKind,
           p.TraceChannel, p.ScaleMode, p.XUnit, p.LogScale, p.ShowLimits, p.ShowCursorValues, p.RunoutComp,
           p.Reserved374, p.OrbitMode, p.Reserved406, p.PeakCursorLock, p.RevFilter, p.StripBands,
           p.BandFilter, p.ShowGaugeList, p.ShowBaseline, p.Reserved550, p.CursorMode, p.CursorLock);
}

inline PlotSet decodePlotSet(ByteReader& r) {
    return decodePacked<PlotSet>(r);
}

} // namespace varnek
