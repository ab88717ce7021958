/*
 * Keeps one count, slots_, driven by the clock or by the reader's fetches, and derives block
 * numbers and sample slots from it on request. A run goes from start() through the arming polls to
 * poll() and fetched() in turn, until stop(). The stall and last-slot limits are applied when the
 * count is read, so in real time slots_ itself may run past them.
 */
#include "acquisition/BlockPacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnek {

void BlockPacer::start(double blockMs) {
    running_ = true;
    armed_ = false;
    firstPoll_ = true;
    startMs_ = clock_.monotonicMs();
    blockMs_ = blockMs;
    slots_ = 0;
    fetchedNumber_ = 0;
    fetchedSlot_ = 0;
}

void BlockPacer::stop() {
    // Must come before running_ is cleared, since catchUp() does nothing on a stopped run and the
    // blocks completed since the last poll would be missed.
    catchUp();
    running_ = false;
}

int32_t BlockPacer::poll() {
    if (!running_)
        return armed_ ? newestNumber() : kArming;
    if (!armed_) {
        const bool waiting = pacing_ == Pacing::RealTime && clock_.monotonicMs() - startMs_ < kArmingMs;
        if (firstPoll_ || waiting) {
            firstPoll_ = false;
            return kArming;
        }
        armed_ = true;
        if (pacing_ == Pacing::Fast)
            return newestNumber(); // a block completed now would pass during the reader's start-up wait
    }
    if (pacing_ == Pacing::Fast) {
        if (slots_ < finalSlot() && newestNumber() <= fetchedNumber_)
            ++slots_;
    } else {
        catchUp();
    }
    return newestNumber();
}

void BlockPacer::refresh() {
    if (running_ && armed_ && pacing_ == Pacing::RealTime)
        catchUp();
}

void BlockPacer::fetched() {
    fetchedNumber_ = newestNumber();
    fetchedSlot_ = std::max(fetchedSlot_, newestDataSlot());
}

void BlockPacer::catchUp() {
    if (!running_ || !armed_ || pacing_ != Pacing::RealTime || !(blockMs_ > 0.0))
        return;
    // Time runs from the end of the arming phase, not from the poll that noticed it: 2500 ms
    // later, blocks of 800 ms give slot 3.
    const double elapsed = static_cast<double>(clock_.monotonicMs() - (startMs_ + kArmingMs));
    slots_ = std::max<int64_t>(slots_, static_cast<int64_t>(std::floor(std::max(elapsed, 0.0) / blockMs_)));
}

int64_t BlockPacer::stallSlot() const {
    if (!faults_.stallAfterBlocks)
        return std::numeric_limits<int64_t>::max();
    const int32_t last = *faults_.stallAfterBlocks;
    int64_t slot = std::max<int32_t>(last, 0);
    // Repeats make numbers lag behind slots: with repeatEvery 3 and a stall at 4, slot 4 carries
    // number 3, so the search ends at slot 5.
    while (numberOfSlot(slot) < last)
        ++slot;
    return slot;
}

int64_t BlockPacer::finalSlot() const {
    return lastSlot_ ? std::min(*lastSlot_, stallSlot()) : stallSlot();
}

int64_t BlockPacer::effectiveSlots() const {
    return std::min(slots_, finalSlot());
}

bool BlockPacer::ended() const {
    return lastSlot_ && armed_ && effectiveSlots() >= *lastSlot_ && fetchedNumber_ >= newestNumber();
}

int32_t BlockPacer::numberOfSlot(int64_t slot) const {
    const int64_t every = faults_.repeatEvery;
    // With every = 3, slots 1 to 6 carry the numbers 1, 2, 2, 3, 4, 4.
    const int64_t number = every >= 2 ? slot - slot / every : slot;
    return static_cast<int32_t>(std::min<int64_t>(number, std::numeric_limits<int32_t>::max()));
}

int32_t BlockPacer::newestNumber() const {
    return armed_ ? numberOfSlot(effectiveSlots()) : kArming;
}

int64_t BlockPacer::newestDataSlot() const {
    if (!armed_)
        return 0;
    const int64_t slot = effectiveSlots();
    const int64_t every = faults_.repeatEvery;
    if (every >= 2 && slot > 0 && slot % every == 0)
        return slot - 1;
    return slot;
}

} // namespace varnek
