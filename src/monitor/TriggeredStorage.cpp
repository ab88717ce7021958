/*
 * Connects the trigger rules to the history and to the button colour. Every colour change passes
 * through show, so the remembered colour, from which the next blink is derived, stays equal to the
 * last one sent to the sink.
 */
#include "monitor/TriggeredStorage.h"

namespace varnek {

TriggeredStorage::TriggeredStorage(Station& station, HistoryFifo& history)
    : st_(station), history_(history) {}

void TriggeredStorage::applyTimeTriggers(float blockTime, float& lastStoreTimer) {
    // The qualified name selects the free function; unqualified, the call would find this member
    // instead.
    switch (varnek::applyTimeTriggers(st_, blockTime, lastStoreTimer)) {
    case ContinuousStoreStep::Off:
        break;
    case ContinuousStoreStep::Running:
        show(colour_ == kColourStoreGreen ? kColourStoreWhite : kColourStoreGreen);
        break;
    case ContinuousStoreStep::Ended:
        show(kColourStoreWhite);
        break;
    }
}

bool TriggeredStorage::appendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData) {
    const bool appended = history_.AppendRecord(gaugeSets, timeData);
    if (appended)
        ++stored_;
    return appended;
}

void TriggeredStorage::toggleContinuousStore() {
    show(ToggleContinuousStore(st_));
}

void TriggeredStorage::stopContinuousStore() {
    show(StopContinuousStore(st_));
}

void TriggeredStorage::show(int32_t colour) {
    colour_ = colour;
    // The sink is optional; without one the colour is still tracked.
    if (saveAllColour_)
        saveAllColour_(colour);
}

} // namespace varnek
