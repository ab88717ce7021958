/*
 * Reads and writes numbered configurations, each split between two files at the same slot number.
 * The slot number is checked before an offset is computed from it. Storing a changed configuration
 * goes through writeNextConfigSlot, which picks the following slot in a ring and leaves it to the
 * caller to record the returned number.
 */
#include "storage/ConfigSlots.h"

#include "model/Version.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"

#include <cerrno>
#include <stdexcept>

namespace varnek {

namespace {

// A slot of 0 would make the unsigned index wrap round to an enormous offset, so this must run
// before the subtraction in both callers.
void checkSlot(const std::filesystem::path& base, int32_t slot) {
    if (slot < 1 || slot > kMaxConfigSlot)
        throw StorageError("Configuration slot " + std::to_string(slot) + " is out of range",
                           projectFile(base, kAcqConfigFile), EINVAL);
}

} // namespace

namespace {

/// Bytes of a slot; a missing file reads as zeros like a slot never written. Reading never creates
/// a file, so inspecting a project on read-only media works.
std::vector<uint8_t> readSlotBytes(const std::filesystem::path& file, uint64_t offset, std::size_t n) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return std::vector<uint8_t>(n, 0);
    return BinaryFile(file, BinaryFile::Mode::ReadOnly).read(offset, n);
}

} // namespace

ConfigSet readConfigSlot(const std::filesystem::path& projectBase, int32_t slot) {
    checkSlot(projectBase, slot);
    // Slot 3 has index 2, which puts its acquisition part at byte 256 and its channel part at byte
    // 4096.
    const auto n = static_cast<uint64_t>(slot - 1);
    ConfigSet set;
    const auto acqFile = projectFile(projectBase, kAcqConfigFile);
    const auto acqBytes = readSlotBytes(acqFile, n * kAcqSlotSize, AcqConfig::kStoredSize);
    ByteReader acqReader(acqBytes, acqFile.filename().string());
    set.acq = decodeAcqConfig(acqReader);

    const auto chanFile = projectFile(projectBase, kChannelConfigFile);
    // Reads the whole slot because the stored size of a ChannelConfig depends on its texts, while
    // an AcqConfig has a fixed size.
    const auto chanBytes = readSlotBytes(chanFile, n * kChannelSlotSize, kChannelSlotSize);
    ByteReader chanReader(chanBytes, chanFile.filename().string() + " slot " + std::to_string(slot));
    set.chan = decodeChannelConfig(chanReader);
    return set;
}

void writeConfigSlot(const std::filesystem::path& projectBase, int32_t slot, const ConfigSet& set) {
    checkSlot(projectBase, slot);
    // Checked before either file is opened, since a longer record would run into the next slot and
    // damage that configuration.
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
    BinaryFile chanFile(projectFile(projectBase, kChannelConfigFile));
    chanFile.write(n * kChannelSlotSize, chan.data());
    // Flushed before the acquisition file is touched; otherwise the mark could reach the disk
    // ahead of the channel data it vouches for.
    chanFile.flush();
    BinaryFile acqFile(projectFile(projectBase, kAcqConfigFile));
    acqFile.write(n * kAcqSlotSize, acq.data());
    acqFile.flush();
}

// Changes the caller's set, and these changes stay even if the write throws.
int32_t writeNextConfigSlot(const std::filesystem::path& projectBase, int32_t currentConfig, ConfigSet& set) {
    AcqConfig& acq = set.acq;
    acq.VersionMajor = kVersionMajor;
    acq.VersionMinorRev = kVersionMinorRev;
    // Must be settled before the wrap test below: with a limit of 0 each new configuration would
    // land in slot 1.
    if (acq.ConfigSlots == 0)
        acq.ConfigSlots = acq.FifoRecords;
    int32_t slot = currentConfig + 1;
    // With 50 slots, a current slot of 49 leads to 50, and 50 leads back to 1, overwriting the
    // oldest configuration.
    if (slot > acq.ConfigSlots)
        slot = 1;
    writeConfigSlot(projectBase, slot, set);
    return slot;
}

} // namespace varnek
