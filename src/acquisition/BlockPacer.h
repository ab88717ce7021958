#pragma once
// When the built-in front ends have a new block: after a short arming phase, either in real time (a block
// is complete once its duration has passed, measured on the clock) or as fast as the reader takes them
// (a status poll completes the next block once the newest one has been fetched, so the reader gets every
// block from the first on and none passes while it waits for the start).
//
// Time is counted in slots: slot s holds samples (s - 1) x BlockSize ... s x BlockSize - 1 of the run. A
// slot normally carries block number s; the stall and repeat faults change which number and which slot's
// samples a poll reports, never the time line itself.

#include "model/Clock.h"

#include <cstdint>
#include <optional>

namespace varnek {

enum class Pacing { RealTime, Fast };

struct PacerFaults {
    std::optional<int32_t> stallAfterBlocks; // the number stops here (0: no block at all)
    int32_t repeatEvery = 0;                 // every n-th slot repeats the previous number (0 or 1: off)
};

class BlockPacer {
public:
    /// Real time: how long status polls answer "arming" after the start.
    static constexpr int64_t kArmingMs = 50;
    static constexpr int32_t kArming = -1;

    BlockPacer(const Clock& clock, Pacing pacing) : clock_(clock), pacing_(pacing) {}

    void setFaults(const PacerFaults& faults) { faults_ = faults; }
    /// The slot of the last block a run delivers; none: blocks go on until the run is stopped.
    void setLastSlot(std::optional<int64_t> slot) { lastSlot_ = slot; }
    Pacing pacing() const { return pacing_; }

    /// Starts a run whose blocks last blockMs milliseconds. The first poll always answers "arming".
    void start(double blockMs);
    /// Ends the run: no further block completes.
    void stop();
    bool running() const { return running_; }

    /// A status poll: the number of the newest complete block, kArming while arming (or before a start),
    /// 0 when armed but no block is complete yet. Fast pacing: the poll that ends the arming answers 0,
    /// every later one completes the next block if the newest has been fetched (a repeated number
    /// counts as fetched).
    int32_t poll();
    /// Brings the newest block up to the clock without counting as a poll (data calls).
    void refresh();
    /// The newest block has been fetched.
    void fetched();
    /// The slot of the newest block fetched in this run; 0 before the first.
    int64_t fetchedSlot() const { return fetchedSlot_; }

    int32_t newestNumber() const;
    /// The run's last block has come and been fetched.
    bool ended() const;
    /// The slot whose samples the newest block holds (a repeated number repeats its samples too);
    /// 0 when there is none.
    int64_t newestDataSlot() const;

private:
    int64_t effectiveSlots() const;
    int32_t numberOfSlot(int64_t slot) const;
    int64_t stallSlot() const;
    /// The slot blocks stop at: the stall fault's or the last one, whichever comes first.
    int64_t finalSlot() const;
    void catchUp();

    const Clock& clock_;
    Pacing pacing_;
    PacerFaults faults_;
    std::optional<int64_t> lastSlot_;
    bool running_ = false;
    bool armed_ = false;
    bool firstPoll_ = true;
    int64_t startMs_ = 0;
    double blockMs_ = 0.0;
    int64_t slots_ = 0; // slots elapsed since arming ended
    int32_t fetchedNumber_ = 0;
    int64_t fetchedSlot_ = 0;
};

} // namespace varnek
