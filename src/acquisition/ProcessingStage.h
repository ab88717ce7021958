#pragma once
// The processing the engine runs on every fetched block, behind an interface so the engine's sequencing
// can be exercised without the signal processing.

#include "acquisition/BlockProcessor.h"
#include "acquisition/LiveResults.h"

#include <span>

namespace varnek {

class ProcessingStage {
public:
    virtual ~ProcessingStage() = default;
    /// Prepares for the configuration in force; called at every run start and restart.
    virtual void configure(LiveResults& live) = 0;
    /// Turns one raw block into the live results (may set live.restartRequested).
    virtual void processBlock(std::span<const float> rawBlock, int avgCount, LiveResults& live) = 0;
};

/// The station's block processing.
class BlockProcessorStage final : public ProcessingStage {
public:
    explicit BlockProcessorStage(BlockProcessor& processor) : processor_(processor) {}
    void configure(LiveResults& live) override { processor_.configure(live); }
    void processBlock(std::span<const float> rawBlock, int avgCount, LiveResults& live) override {
        processor_.processBlock(rawBlock, avgCount, live);
    }

private:
    BlockProcessor& processor_;
};

} // namespace varnek
