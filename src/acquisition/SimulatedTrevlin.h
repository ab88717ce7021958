#pragma once
// The built-in front end: a simulated machine answering the ten driver operations, the default of every
// station. It reads the configuration in force at each initialisation (the engine initialises at every
// start and restart), produces each channel's volts from the machine model, clips them at the channel's
// full scale, and paces the blocks in real time or as fast as they are asked for.

#include "acquisition/MachineModel.h"
#include "acquisition/PacedFrontEnd.h"
#include "acquisition/SimulatorSettings.h"
#include "model/Clock.h"
#include "model/ConfigSet.h"

#include <functional>

namespace varnek {

/// Supplies the configuration in force (normally a copy of the station's gConfig).
using ConfigProvider = std::function<ConfigSet()>;

class SimulatedTrevlin final : public PacedFrontEnd {
public:
    /// The clock must outlive the driver.
    SimulatedTrevlin(ConfigProvider config, const Clock& clock, SimulatorSettings settings = {},
                     Pacing pacing = Pacing::RealTime);

    const MachineModel& model() const { return model_; }
    const ConfigSet& config() const { return config_; }

    /// Fills rawBlock (BlockSize x 8 volts, channel-major) with the samples of a slot (1 = the first
    /// block of the run) as block number `number` (for the implausible fault), clipped like a fetch.
    void renderSlot(int64_t slot, int32_t number, std::span<float> rawBlock) const;

private:
    /// Takes over the configuration in force: sample rate, block size and full scales.
    int32_t initialise() override;
    void render(int64_t slot, int32_t number, std::span<float> rawBlock) override {
        renderSlot(slot, number, rawBlock);
    }
    bool implausibleOn(int channel, int32_t number) const;

    ConfigProvider configProvider_;
    MachineModel model_; // after the base, which copies the faults out of the settings it takes over
    ConfigSet config_;
};

} // namespace varnek
