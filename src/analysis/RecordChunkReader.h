#pragma once
// Walks a record range in time order, a chunk of consecutive records at a time: one read of the index
// file and one of the gauge file per chunk.

#include "analysis/HistoryFileReader.h"
#include "analysis/RecordRange.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varnek {

/// Records read in one go; they are consecutive in the FIFO (a chunk never crosses the wrap).
struct RecordChunk {
    int64_t firstSlot = 0;   // place of the chunk's first record in the range, 1-based
    int32_t firstRecord = 0; // its record number
    std::vector<HistoryIndex> indexes;
    std::vector<GaugeValues> gauges; // of the chosen tach reference; empty when none was chosen

    int32_t size() const { return static_cast<int32_t>(indexes.size()); }
    int32_t record(int32_t i) const { return firstRecord + i; }
};

/// Where the next chunk lies: its place in the range and its records.
struct ChunkPlace {
    int64_t firstSlot = 0;   // 1-based place in the range
    int32_t firstRecord = 0; // record number of the first
    int32_t size = 0;        // consecutive records
};

class RecordChunkReader {
public:
    static constexpr int32_t kChunkRecords = 1024;

    /// `tach` 1..3 reads that tach reference's gauge values with the indexes; 0 reads indexes only.
    RecordChunkReader(const HistoryFileReader& files, const RecordRange& range, int tach,
                      int32_t chunkRecords = kChunkRecords);

    /// Reads the next chunk into `chunk`; false when the whole range has been read. Throws AnalysisError
    /// for a record that was never written.
    bool next(RecordChunk& chunk);
    /// Reads the next chunk straight into the caller's arrays, at the chunk's place in the range
    /// (element firstSlot - 1 on); `gauges` may be empty when no tach was chosen. Nothing when done.
    std::optional<ChunkPlace> nextInto(std::span<HistoryIndex> indexes, std::span<GaugeValues> gauges);

    int64_t done() const { return done_; }
    int64_t total() const { return range_.count(); }

private:
    std::optional<ChunkPlace> advance();

    const HistoryFileReader& files_;
    RecordRange range_;
    int tach_;
    int32_t chunkRecords_;
    int64_t done_ = 0;
};

} // namespace varnek
