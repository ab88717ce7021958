/*
 * Turns a channel's severity reading into the mark beside its gauge, taking letter, colour and
 * text from the same reading.
 */
#include "display/SeverityMark.h"

#include "model/Format.h"
#include "model/TextHelpers.h"

namespace varnek {

int32_t zoneColour(SeverityZone zone) {
    switch (zone) {
    case SeverityZone::A:
        return 0x50B000; // green
    case SeverityZone::B:
        return 0x00FFFF; // yellow
    case SeverityZone::C:
        return 0x00A5FF; // orange
    case SeverityZone::D:
        break;
    }
    // Zone D leaves the switch to get here, as would a value outside the enum, so an unknown zone
    // shows red.
    return 0x0000FF; // red
}

SeverityMark severityMark(const ChannelSeverity& r) {
    SeverityMark mark;
    mark.letter = zoneLetter(r.zone);
    mark.colour = zoneColour(r.zone);
    mark.text = std::string("Zone ") + mark.letter + ": " + FormatValue(r.shownVelocity()) + " " +
                r.velocityUnit() + " RMS " + bandText(r.band);
    return mark;
}

} // namespace varnek
