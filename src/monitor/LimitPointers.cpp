/*
 * Connects the stored limits to the gauge pointers in both directions. limitPointersOf reads the
 * four limits of one gauge cell, and LimitPointerMoved uses that same result to decide whether a
 * move counts before it writes the limit and saves. Both resolve bin and tach through the same
 * helpers, so the cell written is the one shown.
 */
#include "monitor/LimitPointers.h"

#include "acquisition/EngineHooks.h"
#include "monitor/AlarmEvents.h"

#include <stdexcept>
#include <string>

namespace varnek {

namespace {

int tachOf(int selectedTach) {
    return selectedTach >= 1 && selectedTach <= kMaxTachs ? selectedTach : 1;
}

} // namespace

int limitPointerBin(const Station& station, int c, int selectedBin) {
    if (c < 1 || c > kChannels)
        throw std::out_of_range("no gauge for channel " + std::to_string(c));
    const int bin = selectedBin >= 1 && selectedBin <= kBins ? selectedBin : 1;
    // Tested after the bin is brought into range, so a 'K' channel with bin 7 or bin 0 selected
    // gives bin 1.
    if (station.gConfig.chan.type(c) == 'K')
        return bin == 2 ? 2 : 1;
    return bin;
}

GaugeLimitPointers limitPointersOf(const Station& station, int c, int selectedBin, int selectedTach) {
    const int b = limitPointerBin(station, c, selectedBin);
    const int t = tachOf(selectedTach);
    GaugeLimitPointers pointers;
    for (int level = 1; level <= kLevels; ++level) {
        const float lim = station.limits.table.limit(c, b, level, t);
        pointers[static_cast<std::size_t>(level - 1)] = {lim, lim != 0.0f && station.gLimitCheckOn};
    }
    return pointers;
}

std::array<int32_t, kLastLimitPointer + 1> gaugePointerColours(const Station& station) {
    std::array<int32_t, kLastLimitPointer + 1> colours{};
    colours[1] = kColourNoAlarm;
    colours[2] = kColourButtonFace;
    // Level 1 lands in element 3 and level 4 in element 6, matching the pointer numbers.
    for (int level = 1; level <= kLevels; ++level)
        colours[static_cast<std::size_t>(level + 2)] =
            station.displayPrefs.AlarmColor[static_cast<std::size_t>(level)];
    return colours;
}

bool LimitPointerMoved(Station& station, Project& project, int c, int p, float x, int selectedBin,
                       int selectedTach) {
    if (p < kFirstLimitPointer || p > kLastLimitPointer)
        return false;
    // Pointer 3 gives level 1 and pointer 6 level 4; the range check above keeps the array index
    // below within 0..3.
    const int level = p - 2;
    if (!limitPointersOf(station, c, selectedBin, selectedTach)[static_cast<std::size_t>(level - 1)].visible)
        return false;
    // A reference into the station's own table, so the assignment below changes the live limit and
    // the catch block can undo it.
    float& limit =
        station.limits.table.limit(c, limitPointerBin(station, c, selectedBin), level, tachOf(selectedTach));
    const float before = limit;
    limit = x;
    try {
        project.SaveLimits();
    } catch (...) {
        limit = before;
        throw;
    }
    return true;
}

} // namespace varnek
