/*
 * Checks the header's pointer against the index slots and rebuilds it by scanning them.
 * `fifoPointerContradiction` looks at a single slot and writes nothing, while `repairFifoPointer`
 * takes header and configuration from disk, lets `fifoPointerFromSlots` find the newest record and
 * swaps in a patched header. No state is kept between calls; each opens the files it needs. The
 * repair works in a fixed order: copy of the old header, new header beside it, rename.
 */
#include "storage/FifoPointerRepair.h"

#include "model/HistoryIndex.h"
#include "model/RecordDamage.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"
#include "storage/ProjectSnapshot.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace varnek {

namespace {

// FifoPointer follows CurrentConfig at the start of the header.
constexpr uint64_t kFifoPointerOffset = 4;

// Slots count from 1, so slot 1 starts at byte 0 and slot 3 at 2 x kSlotSize. `slot` must be at
// least 1, since a smaller one would turn into a huge unsigned offset.
HistoryIndex indexAt(const BinaryFile& file, int32_t slot) {
    const auto bytes =
        file.read(static_cast<uint64_t>(slot - 1) * HistoryIndex::kSlotSize, HistoryIndex::kStoredSize);
    ByteReader r(bytes, file.path().filename().string());
    return decodeHistoryIndex(r);
}

// A slot never written reads as zeros: its time stamp is 0.
bool holdsRecord(const HistoryIndex& index) {
    return index.TimeStamp != 0.0;
}

// Tries the plain suffix first, then "-2", "-3" and so on, so copies kept by earlier repairs are
// not overwritten.
std::filesystem::path unusedNameBeside(const std::filesystem::path& file, const std::string& suffix) {
    std::error_code ec;
    std::filesystem::path name = file.string() + suffix;
    for (int n = 2; std::filesystem::exists(name, ec); ++n)
        name = file.string() + suffix + "-" + std::to_string(n);
    return name;
}

/// Writes `bytes` as a new file `file` (which must not exist) and forces it to the disk.
void writeNewFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    // The flush matters to `repairFifoPointer`: the header must not be replaced by a file whose
    // bytes have not reached the disk.
    BinaryFile out(file);
    out.write(0, bytes);
    out.flush();
}

} // namespace

std::optional<std::string> fifoPointerContradiction(const std::filesystem::path& projectBase,
                                                    const ProjectHeader& header) {
    const BinaryFile index(projectFile(projectBase, kIndexFile), BinaryFile::Mode::ReadIfExists);
    const std::string name = index.path().filename().string();
    if (header.FifoPointer == 0) {
        // Slot 1 is enough here, because an append that starts from pointer 0 goes to slot 1.
        if (holdsRecord(indexAt(index, 1)))
            return "FifoPointer 0 says the history is empty, but slot 1 of " + name + " holds a record";
        return std::nullopt;
    }
    // This shows just that the named slot is in use, not that it holds the newest record;
    // `fifoPointerFromSlots` compares the time stamps.
    if (!holdsRecord(indexAt(index, header.FifoPointer)))
        return "FifoPointer " + std::to_string(header.FifoPointer) + " names slot " +
               std::to_string(header.FifoPointer) + " of " + name + ", which holds no record";
    return std::nullopt;
}

int32_t fifoPointerFromSlots(const std::filesystem::path& projectBase, int32_t fifoRecords) {
    const BinaryFile index(projectFile(projectBase, kIndexFile), BinaryFile::Mode::ReadIfExists);
    // The last slot may end after its stored bytes, short of a full kSlotSize, and the division
    // would drop it; hence the + 1. If that slot does not exist, it reads as empty and is skipped.
    // The file size also bounds the scan when `fifoRecords` is far larger.
    const auto written = static_cast<int64_t>(index.size() / HistoryIndex::kSlotSize) + 1;
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(fifoRecords, written));
    int32_t newest = 0;
    std::tuple<double, int16_t> newestStamp{0.0, 0};
    for (int32_t slot = 1; slot <= last; ++slot) {
        const HistoryIndex h = indexAt(index, slot);
        if (!holdsRecord(h) || recordDamage(h))
            continue;
        // Of equal stamps the later slot was written later (a FIFO that wrapped within a millisecond
        // cannot hold more than one record of it).
        const std::tuple stamp{h.TimeStamp, h.Milliseconds};
        // Tuples compare the time stamp first and the milliseconds second. With stamps 100, 102
        // and 98 in slots 1 to 3 the result is 2. The test for 0 lets the first usable slot in
        // whatever its stamp.
        if (newest == 0 || stamp >= newestStamp) {
            newest = slot;
            newestStamp = stamp;
        }
    }
    return newest;
}

FifoPointerRepair repairFifoPointer(const std::filesystem::path& projectBase) {
    const HeaderRead read = readProjectHeader(projectBase);
    FifoPointerRepair out;
    out.header = projectFile(projectBase, kHeaderFile);
    if (!read.written)
        throw DamagedProjectError("Project not found: " + out.header.string());
    // Without a configuration there is no FifoRecords to limit the scan.
    if (read.header.CurrentConfig < 1)
        throw DamagedProjectError("The project " + projectBase.string() + " holds no configuration yet.");
    const ConfigRead config = readCurrentConfig(projectBase, read.header.CurrentConfig);
    out.before = read.header.FifoPointer;
    out.after = fifoPointerFromSlots(projectBase, config.set.acq.FifoRecords);
    if (out.after == out.before)
        return out;

    std::vector<uint8_t> bytes;
    {
        // The inner scope closes the old header before the rename below, which Windows can refuse
        // while the file is open.
        const BinaryFile old(out.header, BinaryFile::Mode::ReadOnly);
        bytes = old.read(0, static_cast<std::size_t>(old.size()));
    }
    const auto kept = unusedNameBeside(out.header, ".before-repair");
    writeNewFile(kept, bytes);

    // Patching the raw bytes 4 to 7, rather than encoding the decoded header again, keeps the rest
    // of the file identical.
    ByteWriter pointer;
    pointer.i32(out.after);
    std::copy(pointer.data().begin(), pointer.data().end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(kFifoPointerOffset));
    // The new file lies in the header's own directory, so the rename stays within one volume.
    const auto fresh = unusedNameBeside(out.header, ".repaired");
    try {
        writeNewFile(fresh, bytes);
    } catch (const StorageError&) {
        // Cleanup errors go into their own variable so that the caller sees the original write
        // error.
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(fresh, out.header, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        throw StorageError("Cannot replace " + out.header.string() + ": " + ec.message(), out.header,
                           ec.value());
    }
    out.keptHeader = kept;
    return out;
}

} // namespace varnek
