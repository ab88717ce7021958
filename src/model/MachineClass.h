#pragma once
// The machine class a severity reading is judged against: the machine's group (by rated power) and how
// it is supported, and which channels measure on its bearing housings. Kept per project beside the
// configuration; a project that never stored one has the default class.

#include "model/ChannelConfig.h"

#include <optional>

namespace varnek {

/// Group 1: 300 kW to 50 MW; group 2: 15 kW to 300 kW.
enum class MachineGroup { Large = 1, Medium = 2 };
/// Rigid: the lowest natural frequency of machine and support lies above the main excitation.
enum class MachineSupport { Rigid, Flexible };

struct MachineClass {
    MachineGroup group = MachineGroup::Medium;
    MachineSupport support = MachineSupport::Rigid;
    /// Channels chosen as bearing-housing vibration channels (1..8); unset: every A and V channel.
    std::optional<ChannelArray<bool>> bearingChannels;

    friend bool operator==(const MachineClass&, const MachineClass&) = default;
};

/// Whether channel c is judged for severity: chosen explicitly, or by default every accelerometer and
/// velocity pickup. A channel that is not an A or V channel is never judged, whatever was chosen.
bool isBearingChannel(const MachineClass& machine, const ChannelConfig& chan, int c);

/// "1" or "2".
const char* groupText(MachineGroup group);
/// "rigid" or "flexible".
const char* supportText(MachineSupport support);

} // namespace varnek
