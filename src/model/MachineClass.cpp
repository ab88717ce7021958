/*
 * Decides which channels are judged for severity and supplies the words for group and support.
 */
#include "model/MachineClass.h"

namespace varnek {

bool isBearingChannel(const MachineClass& machine, const ChannelConfig& chan, int c) {
    // Comes before the lookups because c is used as an index below, and element 0 stands for no
    // channel.
    if (c < 1 || c > kChannels)
        return false;
    const char type = chan.type(c);
    if (type != 'A' && type != 'V')
        return false;
    return !machine.bearingChannels || (*machine.bearingChannels)[static_cast<std::size_t>(c)];
}

const char* groupText(MachineGroup group) {
    return group == MachineGroup::Large ? "1" : "2";
}

const char* supportText(MachineSupport support) {
    return support == MachineSupport::Rigid ? "rigid" : "flexible";
}

} // namespace varnek
