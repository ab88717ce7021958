#pragma once
// The caption the batch report writes under a picture of the display: the shown record's time with
// milliseconds, the reference tach's speed and which record of the display's source it is.

#include "display/RecordedDataDisplay.h"

#include <string>

namespace varnek {

/// "Record k of n" of a history or alarm selection, "Step k of n" of an overlap file, "Live" or
/// "Remote" for the real-time sources, after the time and (with a tach) the speed.
std::string batchPictureCaption(const RecordedDataDisplay& display, int tachCount);

} // namespace varnek
