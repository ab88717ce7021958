/*
 * Decides which channels may count as bearing-housing channels and edits that choice. Eligibility
 * is read from the channel types passed to each call, so it follows type changes made during
 * editing. An absent channel list means the default and a present one an explicit choice; a stale
 * explicit choice is reported by bearingChannelProblem and trimmed by forSave.
 */
#include "config/MachineClassRules.h"

#include "model/TextHelpers.h"

namespace varnek {

namespace {

bool isVibrationChannel(const ChannelConfig& chan, int c) {
    const char type = chan.type(c);
    return type == 'A' || type == 'V';
}

// Channel numbers index the arrays unchanged, without subtracting 1, so the loops start at 1.
std::size_t slot(int c) {
    return static_cast<std::size_t>(c);
}

} // namespace

// Names the lowest offending channel. The default needs no check because no list is stored for it.
std::optional<std::string> bearingChannelProblem(const MachineClass& machine, const ChannelConfig& chan) {
    if (!machine.bearingChannels)
        return std::nullopt;
    for (int c = 1; c <= kChannels; ++c)
        if ((*machine.bearingChannels)[slot(c)] && !isVibrationChannel(chan, c))
            return "channel " + std::to_string(c) +
                   " is no accelerometer or velocity channel (A or V): only those are judged for severity";
    return std::nullopt;
}

EditResult MachineClassEdit::chooseBearingChannel(const ChannelConfig& chan, int c, bool chosen) {
    if (c < 1 || c > kChannels)
        return EditResult::reject("There is no channel " + std::to_string(c) + ".");
    // Only ticking depends on the type. Unticking is allowed for any existing channel, so one that
    // has since changed type can still be cleared.
    if (chosen && !isVibrationChannel(chan, c))
        return EditResult::reject("Channel " + std::to_string(c) +
                                  " is no accelerometer or velocity channel (A or V): only those are "
                                  "judged for severity.");
    // The first pick writes the default out in full before changing one entry. With channels 1 to
    // 3 eligible, unticking 2 leaves 1 and 3 chosen; starting from an empty list would lose them.
    if (!machine_.bearingChannels) {
        ChannelArray<bool> defaults{};
        for (int k = 1; k <= kChannels; ++k)
            defaults[slot(k)] = isVibrationChannel(chan, k);
        machine_.bearingChannels = defaults;
    }
    (*machine_.bearingChannels)[slot(c)] = chosen;
    return EditResult::accept();
}

std::vector<BearingChoice> MachineClassEdit::bearingChoices(const ChannelConfig& chan) const {
    std::vector<BearingChoice> out;
    for (int c = 1; c <= kChannels; ++c) {
        const std::string type(1, chan.type(c));
        const std::string name(trim(chan.ChannelName[slot(c)]));
        out.push_back({c, isVibrationChannel(chan, c), isBearingChannel(machine_, chan, c),
                       std::to_string(c) + "  " + type + (name.empty() ? "" : "  " + name)});
    }
    return out;
}

// Works on a copy, so the edit keeps its ticks if a type is changed back later. Channels 1 and 3
// chosen with 3 now unused saves just 1. If every channel drops out, the list stays explicit and
// empty and does not return to the default.
MachineClass MachineClassEdit::forSave(const ChannelConfig& chan) const {
    MachineClass out = machine_;
    if (out.bearingChannels)
        for (int c = 1; c <= kChannels; ++c)
            (*out.bearingChannels)[slot(c)] = (*out.bearingChannels)[slot(c)] && isVibrationChannel(chan, c);
    return out;
}

} // namespace varnek
