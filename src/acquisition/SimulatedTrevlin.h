#pragma once
// The built-in front end: a simulated machine answering the ten driver operations, the default of every
// station. It reads the configuration in force at each initialisation (the engine initialises at every
// start and restart), produces each channel's volts from the machine model, clips them at the channel's
// full scale, and paces the blocks in real time or as fast as they are asked for.

#include "acquisition/BlockPacer.h"
#include "acquisition/MachineModel.h"
#include "acquisition/SimulatorSettings.h"
#include "acquisition/TrevlinDriver.h"
#include "model/Clock.h"
#include "model/ConfigSet.h"

#include <array>
#include <functional>
#include <string>

namespace varnek {

/// Supplies the configuration in force (normally a copy of the station's gConfig).
using ConfigProvider = std::function<ConfigSet()>;

class SimulatedTrevlin final : public TrevlinDriver {
public:
    /// The clock must outlive the driver.
    SimulatedTrevlin(ConfigProvider config, const Clock& clock, SimulatorSettings settings = {},
                     Pacing pacing = Pacing::RealTime);

    int32_t Init32_8ch() override;
    void SetFrange_VB(double analysisFreq, double ratio) override;
    void SetBSize_VB(int32_t blockSize) override;
    void SetChannel_VB(int32_t channel, double fullScaleVolts, double gain, int32_t blockSize) override;
    int32_t SetTrig_VB(int32_t blockSize) override;
    int32_t StartThist_VB(int32_t& startWord, std::span<uint8_t> byteBuffer) override;
    int32_t ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords> status) override;
    int32_t ThistData_VB(std::span<float> rawBlock) override;
    void ThistFree_VB() override;
    void CallDo32_VB(int32_t command) override;

    /// Faults take effect at the next initialisation (init failure) or start (stall, repeat); the
    /// implausible values from the next block on.
    void setFaults(const FaultSettings& faults);
    const FaultSettings& faults() const { return faults_; }

    /// Why the last initialisation or start failed; empty when it did not.
    const std::string& errorText() const { return error_; }

    const MachineModel& model() const { return model_; }
    const ConfigSet& config() const { return config_; }
    double sampleRate() const { return sampleRate_; }
    int32_t blockSize() const { return blockSize_; }
    double fullScaleVolts(int channel) const;

    /// Fills rawBlock (BlockSize x 8 volts, channel-major) with the samples of a slot (1 = the first
    /// block of the run) as block number `number` (for the implausible fault), clipped like a fetch.
    void renderSlot(int64_t slot, int32_t number, std::span<float> rawBlock) const;

private:
    bool implausibleOn(int channel, int32_t number) const;

    ConfigProvider configProvider_;
    FaultSettings faults_; // before model_, which takes the settings over
    MachineModel model_;
    BlockPacer pacer_;
    ConfigSet config_;
    double sampleRate_ = 0.0;
    int32_t blockSize_ = 0;
    std::array<double, kChannelSlots> fullScale_{};
    std::string error_;
};

} // namespace varnek
