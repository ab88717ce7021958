#pragma once
// The plot-set file (.vnk17): five PlotSet records, set k in the 1024-byte slot at (k - 1) x 1024.

#include "model/Numbering.h"
#include "model/PlotSet.h"

#include <array>
#include <filesystem>
#include <string>

namespace varnek {

/// The plot set a slot holds before anything was saved in it: one time-plot window of 8000 x 6000
/// twips at the origin with its first trace on `channel`, instrument scale, strip-chart band 1.
PlotSet defaultPlotSet(int channel);

/// The largest picture a plot set may describe, in twips on each axis (a 3840-pixel screen at 96 dots
/// per inch): window places and sizes beyond it can only come from a damaged file.
inline constexpr int32_t kLargestPlotSetTwips = 57600;

/// Holds every window's place and size within 0..kLargestPlotSetTwips on each axis, the size first.
void clampWindowPlaces(PlotSet& set);

/// Slots written by version 42.1 or earlier (or never written) are replaced by the default.
inline constexpr float kLastReplacedPlotSetVersion = 42.1f;

struct PlotSetsLoad {
    enum class Slot {
        Valid,   // kept as read
        Replace, // never written or too old: the default, to be written back
        Damaged, // unusable: the default in memory only, the slot is left alone
    };
    bool existed = false; // false also for an empty file
    std::array<PlotSet, kPlotSets> sets{};
    std::array<Slot, kPlotSets> slotStates{};
    /// Operator message: a read failure ("Error Reading " + path + " ;  Error=" + number) or the list of
    /// damaged slots. Empty when all is well.
    std::string problem;
};

/// Reads the five slots without writing anything; a missing file gives five defaults to write. Every
/// slot kept as read has its window places clamped (clampWindowPlaces). Every reader of the file goes
/// through here.
PlotSetsLoad readPlotSets(const std::filesystem::path& file, int channel);

/// The raw record of plot set `number` (1..5), unchecked; a slot beyond the end of the file, or a missing
/// file, reads as zeros. Nothing is created. Throws StorageError.
PlotSet readPlotSet(const std::filesystem::path& file, int number);

/// Writes plot set `number` (1..5) into its slot and flushes. Throws StorageError, std::out_of_range.
void writePlotSet(const std::filesystem::path& file, int number, const PlotSet& set);

} // namespace varnek
