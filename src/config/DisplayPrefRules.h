#pragma once
// Rules of the display-preference dialog: the number boxes (their display pattern, accepted range and
// message) and the machine name.

#include "config/FieldResult.h"
#include "model/DisplayPrefs.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace varnek {

enum class DisplayPrefBox {
    TrendMinutes,     // txtRTbuffer, 2..480
    WaterfallRecords, // txtNwfRecs, 10..200
    Longitude,        // txtLongitude, 0..60
    Latitude,         // txtLatitude, 0..75
    PreAlarmRecords,  // txtPreRec, 1..10% of FifoRecords
    PostAlarmRecords, // txtPostRec, 1..10% of FifoRecords
};

/// The box's text for the stored value ("###0", "##0" or "###,##0").
std::string displayPrefBoxText(const DisplayPrefs& prefs, DisplayPrefBox box);

/// Leaving a box: the number in it (thousands separators allowed) rounded to a whole number, checked
/// against the box's range; the alarm-record boxes accept 1 up to a tenth of the live FifoRecords.
FieldResult<int32_t> checkDisplayPrefBox(DisplayPrefBox box, std::string_view text, int32_t fifoRecords);

/// Stores an accepted value in its field (the two angles as Singles).
void storeDisplayPrefBox(DisplayPrefs& prefs, DisplayPrefBox box, int32_t value);

/// Check and store in one step; a rejection changes nothing.
EditResult enterDisplayPrefBox(DisplayPrefs& prefs, DisplayPrefBox box, std::string_view text,
                               int32_t fifoRecords);

/// The machine name as typed, cut to its 20 characters.
std::string cutMachineName(std::string_view text);
/// The machine name as the box and the main window show it: trailing spaces removed.
std::string shownMachineName(const DisplayPrefs& prefs);

} // namespace varnek
