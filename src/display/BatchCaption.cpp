/*
 * Builds a picture's caption from the display's shown record and slider, choosing the record
 * wording by data source and leaving the joining of the parts to pictureCaption.
 */
#include "display/BatchCaption.h"

#include "analysis/BatchLayout.h"

#include <optional>

namespace varnek {

namespace {

// The slider supplies both numbers, so value 3 with maximum 20 reads "Record 3 of 20"; a source
// without its own case reads "Live".
std::string recordLabel(const RecordedDataDisplay& display) {
    const std::string of =
        std::to_string(display.sliderValue()) + " of " + std::to_string(display.sliderMaximum());
    switch (display.source()) {
    case kDataSourceHistory:
    case kDataSourceAlarmFile:
        return "Record " + of;
    case kDataSourceOverlapFile:
        return "Step " + of;
    case kDataSourceRemoteRealTime:
        return "Remote";
    default:
        return "Live";
    }
}

} // namespace

std::string batchPictureCaption(const RecordedDataDisplay& display, int tachCount) {
    const ShownRecord& shown = display.shown();
    // Without a tach the speed is passed as absent, not as zero.
    const auto speed = tachCount > 0 ? std::optional<double>(shown.speedRpm()) : std::nullopt;
    return pictureCaption(shown.view.index.TimeStamp, shown.view.index.Milliseconds, speed,
                          recordLabel(display));
}

} // namespace varnek
