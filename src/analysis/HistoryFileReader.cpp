/*
 * Reads index entries, gauge values and time data of history records straight from the project's
 * files. Index and gauge files consist of fixed-size slots, so a record number alone gives the
 * offset, and a run of records takes a single read that is then decoded slot by slot. Time data
 * have no fixed place: the caller first reads the index entry, whose TimePosition and TimeBytes
 * say where they lie, and checkTimeData tests these before each read.
 */
#include "analysis/HistoryFileReader.h"

#include "analysis/AnalysisError.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectPaths.h"

#include <cmath>
#include <string>

namespace varnek {

namespace {

// Record numbers start at 1, so record 1 lies at offset 0 and record 3 at two slots. n must be at
// least 1: the cast would turn -1 into a huge offset.
uint64_t slotOffset(int32_t n, std::size_t slotSize) {
    return static_cast<uint64_t>(n - 1) * slotSize;
}

} // namespace

HistoryFileReader::HistoryFileReader(const std::filesystem::path& projectBase)
    : index_(projectFile(projectBase, kIndexFile), BinaryFile::Mode::ReadIfExists),
      time_(projectFile(projectBase, kTimeFile), BinaryFile::Mode::ReadIfExists) {
    // The gauge files have consecutive numbers from kFirstGaugeFile on; element 0 belongs to tach
    // reference 1.
    for (int t = 0; t < 3; ++t)
        gauges_[t] =
            BinaryFile(projectFile(projectBase, kFirstGaugeFile + t), BinaryFile::Mode::ReadIfExists);
}

const BinaryFile& HistoryFileReader::gaugeFile(int tach) const {
    if (tach < 1 || tach > 3)
        throw AnalysisError("Tach reference " + std::to_string(tach) + " is not one of 1 to 3.");
    return gauges_[tach - 1];
}

void HistoryFileReader::readIndexes(int32_t first, std::span<HistoryIndex> out) const {
    const std::size_t slot = HistoryIndex::kSlotSize;
    const auto bytes = index_.read(slotOffset(first, slot), out.size() * slot);
    const std::string name = index_.path().filename().string();
    const std::span<const uint8_t> all(bytes);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Only the first kStoredSize bytes of a slot are decoded, while the step from record to
        // record is the whole slot.
        ByteReader r(all.subspan(i * slot, HistoryIndex::kStoredSize), name);
        out[i] = decodeHistoryIndex(r);
        const double stamp = out[i].TimeStamp;
        // A slot that was never written decodes to a zero time stamp. The condition is phrased as
        // a negation with isfinite so that NaN and infinity are rejected too.
        if (!(std::isfinite(stamp) && stamp > 0.0))
            throw AnalysisError("History record " + std::to_string(first + static_cast<int64_t>(i)) +
                                " is missing from " + index_.path().string() +
                                ": the history files are damaged.");
    }
}

void HistoryFileReader::readGauges(int tach, int32_t first, std::span<GaugeValues> out) const {
    const BinaryFile& file = gaugeFile(tach);
    const std::size_t slot = GaugeValues::kSlotSize;
    const auto bytes = file.read(slotOffset(first, slot), out.size() * slot);
    const std::string name = file.path().filename().string();
    const std::span<const uint8_t> all(bytes);
    // The values are not judged here; the gauge export hands them to recordDamage together with
    // the index entry.
    for (std::size_t i = 0; i < out.size(); ++i) {
        ByteReader r(all.subspan(i * slot, GaugeValues::kStoredSize), name);
        out[i] = decodeGaugeValues(r);
    }
}

std::vector<uint8_t> HistoryFileReader::readGaugeSlots(int tach, int32_t first, int32_t count) const {
    const std::size_t slot = GaugeValues::kSlotSize;
    return gaugeFile(tach).read(slotOffset(first, slot), static_cast<std::size_t>(count) * slot);
}

void HistoryFileReader::checkTimeData(const HistoryIndex& index, int32_t record) const {
    const bool sizeOk = blockSizeOfTimeBytes(index.TimeBytes) != 0;
    // TimePosition counts from 1. Widening to 64 bits before the sum keeps large stored values
    // from overflowing, and requiring at least 1 lets the later subtraction be done unsigned.
    const bool placeOk =
        index.TimePosition >= 1 && int64_t{index.TimePosition} - 1 + index.TimeBytes <= kMaxTimeFileBytes;
    if (!sizeOk || !placeOk)
        throw DamagedRecordError(
            record, "it names " + std::to_string(index.TimeBytes) + " bytes of time data at byte " +
                        std::to_string(index.TimePosition) + " of " + time_.path().filename().string());
    // Bytes past the end would read as zeros: silent flat waveforms.
    const uint64_t end =
        static_cast<uint64_t>(index.TimePosition) - 1 + static_cast<uint64_t>(index.TimeBytes);
    // Data may end exactly at the end of the file: position 101 with 50 bytes gives end 150, which
    // a file of 150 bytes satisfies. The size is asked for on each call because acquisition may be
    // appending.
    if (const uint64_t size = time_.size(); end > size)
        throw DamagedRecordError(record, "its time data end at byte " + std::to_string(end) +
                                             ", past the end of " + time_.path().filename().string() + " (" +
                                             std::to_string(size) + " bytes)");
}

std::vector<uint8_t> HistoryFileReader::readTimeData(const HistoryIndex& index, int32_t record) const {
    checkTimeData(index, record);
    return time_.read(static_cast<uint64_t>(index.TimePosition - 1),
                      static_cast<std::size_t>(index.TimeBytes));
}

void HistoryFileReader::readTimeData(const HistoryIndex& index, int32_t record, std::size_t skip,
                                     std::span<uint8_t> into) const {
    checkTimeData(index, record);
    const auto bytes = static_cast<std::size_t>(index.TimeBytes);
    // Testing skip first keeps bytes - skip from wrapping below zero. Of 1000 bytes with skip 600,
    // a buffer of 400 passes and one of 401 throws.
    if (skip > bytes || into.size() > bytes - skip)
        throw AnalysisError("History record " + std::to_string(record) + " holds " + std::to_string(bytes) +
                            " bytes of time data, fewer than " + std::to_string(skip + into.size()) + ".");
    time_.readInto(static_cast<uint64_t>(index.TimePosition - 1) + skip, into);
}

} // namespace varnek
