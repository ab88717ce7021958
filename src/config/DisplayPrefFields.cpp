/*
 * Reads and writes the display preferences that share the PlotSettings array of 32-bit words,
 * hiding which word holds what and how it is encoded.
 */
#include "config/DisplayPrefFields.h"

#include <bit>

namespace varnek {

namespace {

// Indexes count from 0, while the header numbers the words from 1: index 6 is word 7.
constexpr std::size_t kLatitudeWord = 6;
constexpr std::size_t kLongitudeWord = 7;
constexpr std::size_t kWaterfallRecordsWord = 8;

} // namespace

int32_t plotColor(const DisplayPrefs& prefs, PlotColor which) {
    return static_cast<int32_t>(prefs.PlotSettings[static_cast<std::size_t>(which)]);
}

void setPlotColor(DisplayPrefs& prefs, PlotColor which, int32_t color) {
    prefs.PlotSettings[static_cast<std::size_t>(which)] = static_cast<uint32_t>(color);
}

// The word holds the float's bit pattern, so 30 degrees is stored as 0x41F00000. A numeric cast
// here or in the setter would break existing values.
float waterfallLatitude(const DisplayPrefs& prefs) {
    return std::bit_cast<float>(prefs.PlotSettings[kLatitudeWord]);
}

void setWaterfallLatitude(DisplayPrefs& prefs, float degrees) {
    prefs.PlotSettings[kLatitudeWord] = std::bit_cast<uint32_t>(degrees);
}

float waterfallLongitude(const DisplayPrefs& prefs) {
    return std::bit_cast<float>(prefs.PlotSettings[kLongitudeWord]);
}

void setWaterfallLongitude(DisplayPrefs& prefs, float degrees) {
    prefs.PlotSettings[kLongitudeWord] = std::bit_cast<uint32_t>(degrees);
}

int32_t waterfallRecords(const DisplayPrefs& prefs) {
    return static_cast<int32_t>(prefs.PlotSettings[kWaterfallRecordsWord]);
}

void setWaterfallRecords(DisplayPrefs& prefs, int32_t records) {
    prefs.PlotSettings[kWaterfallRecordsWord] = static_cast<uint32_t>(records);
}

} // namespace varnek
