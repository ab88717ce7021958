#pragma once
// The rules of the configuration dialog's machine class: the group and support the severity zones are
// judged against, and which channels are bearing-housing channels. Until the operator picks channels
// the default holds (every accelerometer and velocity pickup, following the channel types being
// edited); the first pick turns the default into an explicit choice.

#include "config/FieldResult.h"
#include "model/ChannelConfig.h"
#include "model/MachineClass.h"

#include <optional>
#include <string>
#include <vector>

namespace varnek {

/// One channel's line in the list of bearing-housing channels.
struct BearingChoice {
    int channel = 0;
    bool eligible = false; // an A or V channel: only those are judged
    bool chosen = false;
    std::string caption; // "3  A  Motor DE"
};

/// Why `machine` cannot be stored with `chan`: a chosen channel that is no A or V channel. Empty when
/// it can.
std::optional<std::string> bearingChannelProblem(const MachineClass& machine, const ChannelConfig& chan);

class MachineClassEdit {
public:
    explicit MachineClassEdit(MachineClass machine) : machine_(std::move(machine)) {}

    const MachineClass& machine() const { return machine_; }
    bool usesDefaultChannels() const { return !machine_.bearingChannels; }

    void setGroup(MachineGroup group) { machine_.group = group; }
    void setSupport(MachineSupport support) { machine_.support = support; }

    /// Ticks or unticks channel c; refused (nothing changes) for a channel that is not an A or V channel
    /// of `chan` or not a channel at all.
    EditResult chooseBearingChannel(const ChannelConfig& chan, int c, bool chosen);
    /// Back to the default: every A and V channel.
    void useDefaultChannels() { machine_.bearingChannels.reset(); }

    /// The eight channels as the list shows them with the channel types being edited.
    std::vector<BearingChoice> bearingChoices(const ChannelConfig& chan) const;

    /// The class Save stores: channels that stopped being A or V channels since they were chosen are
    /// dropped from an explicit choice.
    MachineClass forSave(const ChannelConfig& chan) const;

private:
    MachineClass machine_;
};

} // namespace varnek
