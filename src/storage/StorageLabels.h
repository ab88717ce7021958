#pragma once
// Texts and pointer of the main window's storage frame for the history FIFO.

#include "model/Station.h"

#include <cstdint>
#include <string>

namespace varnek {

/// Colours of the record pointer slider: green while the FIFO has not wrapped, cyan once it has.
inline constexpr int32_t kFifoNotWrappedColour = 0x00FF00;
inline constexpr int32_t kFifoWrappedColour = 0xFFFF00;

/// The date-range label: the oldest record's time stamp, CR LF, the newest record's time stamp, both
/// "dd-mmm-yyyy hh:mm:ss".
std::string recordRangeText(const Station& station);
/// The record pointer text: FifoPointer "###,##0" + " / " + FifoRecords "###,##0".
std::string recordPointerText(const Station& station);
/// Position of the record pointer slider, 0..100: FifoPointer / FifoRecords x 100 (0 without records).
double recordSliderValue(const Station& station);
/// Colour of the record pointer slider.
int32_t recordSliderColour(const Station& station);

} // namespace varnek
