#pragma once
// Turns one raw block into the live results: the tach pass (speed, 1x line, speed gates and the
// speed-change trigger) and then, per channel, engineering units, window, power spectrum, overall,
// DC, 1x and band values averaged into the gauge sets with peak hold.

#include "acquisition/LiveResults.h"
#include "model/ConfigSet.h"
#include "model/LimitTable.h"
#include "model/Station.h"

#include <functional>
#include <memory>
#include <span>

namespace varnek {

class BlockProcessor {
public:
    explicit BlockProcessor(Station& station);
    ~BlockProcessor();

    /// Prepares buffers, transform plans, window tables and scale factors for a configuration
    /// (station.gConfig and station.limits). Called at every run start and restart; never per block.
    void configure(LiveResults& live);

    /// Sizes `live` for the block size of `acq`: block size, line count, line spacing (deltaF) and the
    /// time and spectrum tables. The one place that decides the layout; configure() starts with it and
    /// the engine calls it for any processing stage before configuring that stage.
    static void layOut(const AcqConfig& acq, LiveResults& live);

    /// Processes one block (BlockSize x 8 volts, channel-major) with averaging weight avgCount.
    /// Ends with the restart rule and, when limit checking is on and no restart is requested, calls
    /// the limit-check hook and sets gLimitsPrimed.
    void processBlock(std::span<const float> rawBlock, int avgCount, LiveResults& live);

    /// Runs the limit check of every tach reference, channel and bin (provided by the monitor layer).
    void setLimitCheckHook(std::function<void(LiveResults&)> hook) { limitCheck_ = std::move(hook); }

private:
    struct Impl;
    Station& st_;
    std::unique_ptr<Impl> impl_;
    std::function<void(LiveResults&)> limitCheck_;
};

} // namespace varnek
