#pragma once
// The block processing with a meter around it: how much of the event loop goes into processing blocks.

#include "acquisition/ProcessingStage.h"
#include "station/TickMeter.h"

namespace varnek {

class MeteredStage final : public ProcessingStage {
public:
    MeteredStage(ProcessingStage& inner, TickMeter& meter) : inner_(inner), meter_(meter) {}
    void configure(LiveResults& live) override { inner_.configure(live); }
    void processBlock(std::span<const float> rawBlock, int avgCount, LiveResults& live) override {
        const TickMeter::Scope scope(meter_);
        inner_.processBlock(rawBlock, avgCount, live);
    }

private:
    ProcessingStage& inner_;
    TickMeter& meter_;
};

} // namespace varnek
