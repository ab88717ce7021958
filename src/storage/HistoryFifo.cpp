/*
 * Stores measurement records in numbered slots that are reused in a circle, and reads them back.
 * After `OpenHistoryFiles`, `AppendRecord` checks its input and picks the slot, `writeRecord` puts
 * data, index and header on disk in that order, and `ScanHistory` then derives the oldest and
 * newest record. Those results live in the shared `Station`, where `recordsInAgeOrder` picks them
 * up, so a scan has to come first. To read time data, a caller takes the entry from `ReadIndex`
 * and passes it to `ReadTimeData`.
 */
#include "storage/HistoryFifo.h"

#include "storage/ConfigSlots.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>
#include <string>

namespace varnek {

namespace {

// Slots count from 1, file offsets from 0. Callers rule out n < 1, which would wrap to a huge
// unsigned offset; the 64-bit product cannot overflow for the slot numbers used here.
uint64_t slotOffset(int64_t n, std::size_t slotSize) {
    return static_cast<uint64_t>(n - 1) * slotSize;
}

/// Singles in little-endian order, one after the other.
std::vector<uint8_t> encodeSingles(std::span<const float> values) {
    // Shifting the bits out makes the file independent of the host's byte order: 1.0 is 0x3F800000
    // and is stored as 00 00 80 3F.
    std::vector<uint8_t> out(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto bits = std::bit_cast<uint32_t>(values[i]);
        for (std::size_t b = 0; b < 4; ++b)
            out[4 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    return out;
}

// Inverse of `encodeSingles`. A remainder of fewer than 4 bytes would be dropped, but
// `ReadTimeData` asks for multiples of 32 only.
std::vector<float> decodeSingles(std::span<const uint8_t> bytes) {
    std::vector<float> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b)
            bits |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
        out[i] = std::bit_cast<float>(bits);
    }
    return out;
}

std::string failureText(const std::string& headline, const StorageError& e) {
    return headline + kNewLine + e.what() + kNewLine + "Error = " + std::to_string(e.errorNumber());
}

} // namespace

// 32768 bytes give block size 1024; 0 or 100 bytes give 0. The limit is compared in 64 bits before
// narrowing, and the largest accepted size is 65536 x 32 = 2097152 bytes. Both the append and the
// read path use this check, so 0 means "reject" in both.
int32_t blockSizeOfTimeBytes(int64_t timeBytes) {
    if (timeBytes < kTimeBytesPerSample || timeBytes % kTimeBytesPerSample != 0)
        return 0;
    const int64_t blockSize = timeBytes / kTimeBytesPerSample;
    return blockSize <= kMaxBlockSize ? static_cast<int32_t>(blockSize) : 0;
}

HistoryFifo::HistoryFifo(Station& station, HeaderFile& header, UserMessages& messages)
    : st_(station), header_(header), messages_(messages) {}

void HistoryFifo::OpenHistoryFiles(BinaryFile::Mode mode) {
    // Closing first ensures that a failed open cannot leave files of the previous project in use.
    CloseHistoryFiles();
    const auto& base = st_.gProjectBase;
    try {
        index_ = BinaryFile(projectFile(base, kIndexFile), mode);
        time_ = BinaryFile(projectFile(base, kTimeFile), mode);
        for (int t = 0; t < kMaxTachs; ++t)
            gauges_[t] = BinaryFile(projectFile(base, kFirstGaugeFile + t), mode);
    } catch (const StorageError&) {
        // A partly opened set is closed again, so `isOpen` is false and `AppendRecord` refuses.
        CloseHistoryFiles();
        throw;
    }
}

void HistoryFifo::CloseHistoryFiles() {
    index_.close();
    time_.close();
    for (auto& g : gauges_)
        g.close();
}

bool HistoryFifo::isOpen() const {
    return index_.isOpen() && time_.isOpen() &&
           std::all_of(std::begin(gauges_), std::end(gauges_),
                       [](const BinaryFile& f) { return f.isOpen(); });
}

// Returns false so that each check in `AppendRecord` can report and leave in one statement. These
// checks run before anything is written or changed.
bool HistoryFifo::refuse(const std::string& reason) {
    messages_.warning(std::string("History record not stored.") + kNewLine + reason);
    return false;
}

bool HistoryFifo::AppendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData) {
    const int32_t records = st_.gConfig.acq.FifoRecords;
    if (!isOpen())
        return refuse("The history files are not open.");
    if (records < 1)
        return refuse("The configuration allows no history records (No. of Records = " +
                      std::to_string(records) + ").");
    const auto tachSets = static_cast<std::size_t>(st_.gaugeSetCount());
    // More sets than tach references in use are accepted. The surplus is not written to disk but
    // is still copied to `LastStored` below.
    if (gaugeSets.size() < tachSets)
        return refuse("Gauge values of " + std::to_string(tachSets) + " tach references are needed, " +
                      std::to_string(gaugeSets.size()) + " were given.");
    const int64_t timeBytes = static_cast<int64_t>(timeData.size()) * 4;
    if (blockSizeOfTimeBytes(timeBytes) == 0)
        return refuse("The time data of " + std::to_string(timeData.size()) +
                      " samples is not one block of 8 channels.");

    // A pointer outside 1..records (damaged header, smaller FifoRecords) continues at slot 1.
    const int32_t pointer = st_.header.FifoPointer;
    // With 100 records, pointer 0 leads to slot 1, 41 to slot 42, and 100 wraps to slot 1.
    const int32_t slot = (pointer < 0 || pointer >= records) ? 1 : pointer + 1;
    // TimePosition counts bytes from 1: slot 3 with blocks of 32768 bytes starts at 65537 and ends
    // at 98304. The place depends on the size of the current block, so readers must use the stored
    // position and not work it out from the slot number. The sum is made in 64 bits so it can be
    // checked before narrowing to 32.
    const int64_t timePosition = int64_t{slot - 1} * timeBytes + 1;
    if (timePosition + timeBytes - 1 > std::numeric_limits<int32_t>::max())
        return refuse("Record " + std::to_string(slot) + " would lie beyond the 2 GB limit of " +
                      projectFile(st_.gProjectBase, kTimeFile).string() + ".");

    // Works on a copy, so that a failed write leaves `CurrentIndex` as it was.
    HistoryIndex index = st_.CurrentIndex;
    index.TimePosition = static_cast<int32_t>(timePosition);
    index.TimeBytes = static_cast<int32_t>(timeBytes);

    try {
        writeRecord(slot, index, gaugeSets.first(tachSets), timeData);
    } catch (const StorageError& e) {
        messages_.warning(failureText("History record not stored.", e));
        return false;
    }

    // Memory changes only after `writeRecord` has succeeded. Setting the pointer earlier would
    // also spoil its rollback, which saves `st_.header` as the old state.
    st_.header.FifoPointer = slot;
    st_.CurrentIndex.TimePosition = index.TimePosition;
    st_.CurrentIndex.TimeBytes = index.TimeBytes;
    const std::size_t kept = std::min(gaugeSets.size(), st_.LastStored.size());
    std::copy_n(gaugeSets.begin(), kept, st_.LastStored.begin());
    ScanHistory();
    return true;
}

void HistoryFifo::writeRecord(int32_t slot, const HistoryIndex& index, std::span<const GaugeSet> gaugeSets,
                              std::span<const float> timeData) {
    const auto time = encodeSingles(timeData);
    ByteWriter indexBytes;
    encode(indexBytes, index);
    const uint64_t indexOffset = slotOffset(slot, HistoryIndex::kSlotSize);

    // The index goes last: a slot whose write broke off keeps its old index, so the slot after the
    // newest record still tells correctly whether the FIFO has wrapped.
    const auto previousIndex = index_.read(indexOffset, HistoryIndex::kStoredSize);
    // The new pointer goes into a copy; `st_.header` keeps the old one for the rollback.
    ProjectHeader header = st_.header;
    header.FifoPointer = slot;
    // Each flag is set just before its write, not after, so that a write that broke off halfway is
    // undone as well.
    bool indexWritten = false;
    bool headerWritten = false;
    try {
        // TimePosition counts from 1, the file offset from 0.
        time_.write(static_cast<uint64_t>(index.TimePosition - 1), time);
        for (std::size_t t = 0; t < gaugeSets.size(); ++t) {
            ByteWriter values;
            encode(values, gaugeSets[t].value);
            gauges_[t].write(slotOffset(slot, GaugeValues::kSlotSize), values.data());
        }
        indexWritten = true;
        index_.write(indexOffset, indexBytes.data());

        // Everything the new pointer names reaches the disk before the pointer does.
        time_.flush();
        for (std::size_t t = 0; t < gaugeSets.size(); ++t)
            gauges_[t].flush();
        index_.flush();
        headerWritten = true;
        header_.save(header);
    } catch (const StorageError&) {
        // Best effort: put back what the failed append may have changed; the original error is what
        // the operator needs to see.
        try {
            // The header is put back before the index, so the old pointer returns first. Each step
            // has its own try block, so a failure here does not stop the index from being
            // restored.
            if (headerWritten)
                header_.save(st_.header);
        } catch (const StorageError&) {
        }
        try {
            if (indexWritten) {
                index_.write(indexOffset, previousIndex);
                index_.flush();
            }
        } catch (const StorageError&) {
        }
        // The nested handlers have ended by now, so this rethrows the error of the append itself,
        // which `AppendRecord` shows to the operator.
        throw;
    }
}

HistoryIndex HistoryFifo::ReadIndex(int32_t n) const {
    // Keeps `slotOffset` from wrapping. Zeros mean an unused slot, because a stored record has a
    // nonzero time stamp.
    if (n < 1)
        return {};
    const auto bytes = index_.read(slotOffset(n, HistoryIndex::kSlotSize), HistoryIndex::kStoredSize);
    ByteReader r(bytes, index_.path().filename().string());
    return decodeHistoryIndex(r);
}

void HistoryFifo::ScanHistory() {
    const int32_t pointer = st_.header.FifoPointer;
    // The previous oldest and newest values stay in `Station` here, which is why
    // `recordsInAgeOrder` tests FifoPointer itself.
    if (pointer == 0)
        return;
    const int64_t records = st_.gConfig.acq.FifoRecords;
    try {
        const HistoryIndex newest = ReadIndex(pointer);
        // The slot after the newest holds the oldest record once the FIFO has wrapped.
        int64_t oldestRec = int64_t{pointer} - records + 1;
        // With 100 records and pointer 40 the result is 40 - 100 + 1 = -59, then 41, the slot
        // after the newest. With pointer 100 it is 1 at once.
        if (oldestRec < 1)
            oldestRec += records;
        // A damaged pointer or record count can push the number out of range; the clamp makes the
        // cast to int32_t valid, and 0 reads as an empty entry.
        oldestRec = std::clamp<int64_t>(oldestRec, 0, std::numeric_limits<int32_t>::max());
        HistoryIndex oldest = ReadIndex(static_cast<int32_t>(oldestRec));
        bool wrapped = true;
        // An empty slot after the newest means the circle has not closed yet: with pointer 40 and
        // slot 41 unused, the oldest record is in slot 1.
        if (oldest.TimeStamp == 0.0) {
            wrapped = false;
            oldestRec = 1;
            oldest = ReadIndex(1);
        }
        // All reads are done before the first assignment, so a read error cannot leave a mix of
        // old and new values.
        st_.gNewestRec = pointer;
        st_.gNewestTime = newest.TimeStamp;
        st_.gNewestMs = newest.Milliseconds;
        st_.gOldestRec = static_cast<int32_t>(oldestRec);
        st_.gOldestTime = oldest.TimeStamp;
        st_.gOldestMs = oldest.Milliseconds;
        st_.gFifoWrapped = wrapped;
    } catch (const StorageError&) {
        // The previous oldest and newest values remain.
    }
}

bool HistoryFifo::ReadRecordConfig(int32_t slot) {
    if (slot < 1 || slot > kMaxConfigSlot)
        return false;
    // Records in succession often share a configuration, and this saves reading it again. It also
    // means that a slot rewritten on disk is not reloaded while its number matches.
    if (slot == st_.gHistConfigSlot)
        return true;
    try {
        ConfigSet set = readConfigSlot(st_.gProjectBase, slot);
        if (set.acq.BlockSize <= 0)
            return false; // never written: nothing to interpret the record with
        // Set and slot number change together, and only after the checks, so on failure the loaded
        // configuration still matches `gHistConfigSlot`.
        st_.gHistConfig = std::move(set);
        st_.gHistConfigSlot = slot;
        return true;
    } catch (const StorageError&) {
        return false;
    } catch (const DecodeError&) {
        return false;
    }
}

GaugeValues HistoryFifo::ReadGaugeValues(int32_t n, int t) const {
    // Tested before `n`, so a wrong tach reference throws even for record 0. References count from
    // 1, the array from 0.
    if (t < 1 || t > kMaxTachs)
        throw std::out_of_range("Tach reference " + std::to_string(t) + " is not one of 1 to 3");
    if (n < 1)
        return {};
    const BinaryFile& file = gauges_[t - 1];
    const auto bytes = file.read(slotOffset(n, GaugeValues::kSlotSize), GaugeValues::kStoredSize);
    ByteReader r(bytes, file.path().filename().string());
    return decodeGaugeValues(r);
}

std::vector<float> HistoryFifo::ReadTimeData(const HistoryIndex& index) const {
    const std::string file = time_.path().filename().string();
    // The entry may come from a damaged file. Checking size and position before the read keeps the
    // request to at most 2097152 bytes.
    if (blockSizeOfTimeBytes(index.TimeBytes) == 0)
        throw DecodeError(file + ": a history record names " + std::to_string(index.TimeBytes) +
                          " bytes of time data, which is not one block of 8 channels");
    // The end is computed in 64 bits, as position plus size can exceed int32_t. Position 65537
    // with 32768 bytes ends at 98304.
    if (index.TimePosition < 1 || int64_t{index.TimePosition} - 1 + index.TimeBytes > kMaxTimeFileBytes)
        throw DecodeError(file + ": a history record places its time data at byte " +
                          std::to_string(index.TimePosition) + ", outside the time file");
    const auto bytes =
        time_.read(static_cast<uint64_t>(index.TimePosition - 1), static_cast<std::size_t>(index.TimeBytes));
    return decodeSingles(bytes);
}

std::vector<int32_t> HistoryFifo::recordsInAgeOrder() const {
    const int32_t records = st_.gConfig.acq.FifoRecords;
    if (st_.header.FifoPointer == 0 || st_.gNewestRec < 1 || records < 1)
        return {};
    std::vector<int32_t> order;
    auto appendRange = [&order](int32_t first, int32_t last) {
        for (int32_t n = first; n <= last; ++n)
            order.push_back(n);
    };
    if (st_.gNewestRec > records) {
        // FifoRecords was reduced below the newest record: only the slots 1..FifoRecords stay reachable.
        appendRange(1, records);
    } else if (!st_.gFifoWrapped || st_.gOldestRec <= st_.gNewestRec) {
        // Covers a full circle whose newest record is in the last slot: with 100 records, newest
        // 100 and oldest 1, the slots are already in age order although `gFifoWrapped` is set.
        appendRange(1, st_.gNewestRec);
    } else {
        // With 100 records, oldest 41 and newest 40, this gives 41 to 100 and then 1 to 40.
        appendRange(st_.gOldestRec, records);
        appendRange(1, st_.gNewestRec);
    }
    return order;
}

} // namespace varnek
