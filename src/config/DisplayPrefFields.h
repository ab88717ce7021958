#pragma once
// Named access to the display-preference values kept in the PlotSettings words.

#include "model/DisplayPrefs.h"

#include <cstdint>

namespace varnek {

enum class PlotColor { Border = 0, Background = 1, Grid = 2 }; // PlotSettings words 1..3

int32_t plotColor(const DisplayPrefs& prefs, PlotColor which);
void setPlotColor(DisplayPrefs& prefs, PlotColor which, int32_t color);

/// Waterfall latitude angle, degrees (PlotSettings word 7, a Single).
float waterfallLatitude(const DisplayPrefs& prefs);
void setWaterfallLatitude(DisplayPrefs& prefs, float degrees);
/// Waterfall longitude angle, degrees (word 8, a Single).
float waterfallLongitude(const DisplayPrefs& prefs);
void setWaterfallLongitude(DisplayPrefs& prefs, float degrees);
/// Records kept in the live waterfall (word 9, an Int32).
int32_t waterfallRecords(const DisplayPrefs& prefs);
void setWaterfallRecords(DisplayPrefs& prefs, int32_t records);

} // namespace varnek
