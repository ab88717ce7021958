#include "storage/ConfigSlots.h"

#include <cerrno>
#include <stdexcept>

#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"

namespace varnek {

namespace {

void checkSlot(const std::filesystem::path& base, int32_t slot) {
    if (slot < 1 || slot > kMaxConfigSlot)
        throw StorageError("Configuration slot " + std::to_string(slot) + " is out of range", projectFile(base, 2),
                           EINVAL);
}

} // namespace

ConfigSet readConfigSlot(const std::filesystem::path& projectBase, int32_t slot) {
    checkSlot(projectBase, slot);
    const auto n = static_cast<uint64_t>(slot - 1);
    ConfigSet set;
    {
        BinaryFile acqFile(projectFile(projectBase, 2));
        const auto bytes = acqFile.read(n * kAcqSlotSize, AcqConfig::kStoredSize);
        ByteReader r(bytes, projectFile(projectBase, 2).filename().string());
        set.acq = decodeAcqConfig(r);
    }
    {
        BinaryFile chanFile(projectFile(projectBase, 3));
        const auto bytes = chanFile.read(n * kChannelSlotSize, kChannelSlotSize);
        ByteReader r(bytes, projectFile(projectBase, 3).filename().string() + " slot " + std::to_string(slot));
        set.chan = decodeChannelConfig(r);
    }
    return set;
}

void writeConfigSlot(const std::filesystem::path& projectBase, int32_t slot, const ConfigSet& set) {
    checkSlot(projectBase, slot);
    if (set.chan.storedSize() > kChannelSlotSize)
        throw std::length_error("The channel names, types and units are too long to store (" +
                                std::to_string(set.chan.storedSize()) + " of at most " +
                                std::to_string(kChannelSlotSize) + " bytes).");
    const auto n = static_cast<uint64_t>(slot - 1);
    ByteWriter acq;
    encode(acq, set.acq);
    ByteWriter chan;
    encode(chan, set.chan);
    // Channel slot first: the acquisition slot is what marks the slot as written.
    BinaryFile chanFile(projectFile(projectBase, 3));
    chanFile.write(n * kChannelSlotSize, chan.data());
    chanFile.flush();
    BinaryFile acqFile(projectFile(projectBase, 2));
    acqFile.write(n * kAcqSlotSize, acq.data());
    acqFile.flush();
}

} // namespace varnek
