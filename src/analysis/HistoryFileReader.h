#pragma once
// Read-only access to a project's history files for the analysis: consecutive records are read with one
// positioned read per file, so long ranges cost little more than the bytes they hold. Opening the
// files again beside the station's own handles means the same code serves the station window (while
// acquisition appends) and the command-line tools (which must not change a project).

#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "storage/BinaryFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace varnek {

class HistoryFileReader {
public:
    /// Opens the index, time and gauge files of `projectBase`; a missing file reads as empty.
    /// Throws StorageError when a file exists but cannot be opened.
    explicit HistoryFileReader(const std::filesystem::path& projectBase);

    /// Index entries of the records first, first + 1, ... (one per element of `out`). Throws
    /// AnalysisError naming the record when one was never written (a damaged or cut index file).
    void readIndexes(int32_t first, std::span<HistoryIndex> out) const;
    /// Present values of tach reference `tach` (1..3) of the records first, first + 1, ...
    void readGauges(int tach, int32_t first, std::span<GaugeValues> out) const;
    /// Whole 384-byte gauge slots of `count` records from `first`, as stored.
    std::vector<uint8_t> readGaugeSlots(int tach, int32_t first, int32_t count) const;
    /// The time data of history record `record` as stored (TimeBytes bytes at TimePosition).
    /// Throws DamagedRecordError when its index names an impossible size or position, or bytes past the
    /// end of the time file (a cut file).
    std::vector<uint8_t> readTimeData(const HistoryIndex& index, int32_t record) const;
    /// `into.size()` bytes of that time data from `skip` bytes into it (one channel's samples, say),
    /// into a buffer the caller keeps. Throws AnalysisError like readTimeData, and when the bytes asked
    /// for lie beyond the record's time data.
    void readTimeData(const HistoryIndex& index, int32_t record, std::size_t skip,
                      std::span<uint8_t> into) const;

    const std::filesystem::path& indexFile() const { return index_.path(); }

private:
    const BinaryFile& gaugeFile(int tach) const;
    /// Throws DamagedRecordError when the index names an impossible size or position of the time data.
    void checkTimeData(const HistoryIndex& index, int32_t record) const;

    BinaryFile index_;
    BinaryFile time_;
    BinaryFile gauges_[3];
};

} // namespace varnek
