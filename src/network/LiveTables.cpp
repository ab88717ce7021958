/*
 * Picks between the engine's tables and a local mirror, deciding afresh on each call from the
 * client flag and whether an engine exists.
 */
#include "network/LiveTables.h"

#include <algorithm>

namespace varnek {

bool LiveTables::mirroring() const {
    return st_.clientConnected || engine() == nullptr;
}

LiveResults& LiveTables::live() {
    if (mirroring())
        return mirror_;
    return *engine();
}

void LiveTables::allocateBuffers() {
    if (!mirroring()) {
        engine()->restartRequested = st_.gAcqOn;
        return;
    }
    // A negative BlockSize counts as 0; 1024 gives 1024 x 8 = 8192 floats.
    const int32_t blockSize = std::max(st_.gConfig.acq.BlockSize, 0);
    mirror_.blockSize = blockSize;
    mirror_.DisplayTimeBlock.assign(static_cast<std::size_t>(blockSize) * kChannels, 0.0f);
}

void LiveTables::clearMirror() {
    const int32_t blockSize = mirror_.blockSize;
    // The reset also wipes blockSize, hence the copy taken before it.
    mirror_ = LiveResults{};
    mirror_.blockSize = blockSize;
    mirror_.DisplayTimeBlock.assign(static_cast<std::size_t>(std::max(blockSize, 0)) * kChannels, 0.0f);
}

} // namespace varnek
