/*
 * Splits a record range into chunks of consecutive record numbers and reads each chunk's indexes
 * and, with a tach chosen, its gauge values. Both read methods take their next place from
 * advance(), which moves the shared position done_, so calls to either continue where the last one
 * stopped.
 */
#include "analysis/RecordChunkReader.h"

#include <algorithm>

namespace varnek {

// At least one record per chunk, so that each advance makes progress.
RecordChunkReader::RecordChunkReader(const HistoryFileReader& files, const RecordRange& range, int tach,
                                     int32_t chunkRecords)
    : files_(files), range_(range), tach_(tach), chunkRecords_(std::max(chunkRecords, 1)) {}

std::optional<ChunkPlace> RecordChunkReader::advance() {
    if (done_ >= range_.count())
        return std::nullopt;
    // Stay within the run that holds the next record.
    const RecordRun& run = done_ < range_.run1.count() ? range_.run1 : range_.run2;
    // For records 8..10 then 1..4, the first chunk is slot 1, record 8, size 3, and the second is
    // slot 4, record 1, size 4.
    const int32_t first = range_.record(done_ + 1);
    const int64_t leftInRun = int64_t{run.last} - first + 1;
    const ChunkPlace place{done_ + 1, first,
                           static_cast<int32_t>(std::min<int64_t>(leftInRun, chunkRecords_))};
    done_ += place.size;
    return place;
}

bool RecordChunkReader::next(RecordChunk& chunk) {
    const auto place = advance();
    if (!place)
        return false;
    const auto size = static_cast<std::size_t>(place->size);
    chunk.firstSlot = place->firstSlot;
    chunk.firstRecord = place->firstRecord;
    chunk.indexes.resize(size);
    files_.readIndexes(place->firstRecord, chunk.indexes);
    // Sizing to 0 drops gauge values left in a reused chunk.
    chunk.gauges.resize(tach_ >= 1 ? size : 0);
    if (tach_ >= 1)
        files_.readGauges(tach_, place->firstRecord, chunk.gauges);
    return true;
}

std::optional<ChunkPlace> RecordChunkReader::nextInto(std::span<HistoryIndex> indexes,
                                                      std::span<GaugeValues> gauges) {
    const auto place = advance();
    if (!place)
        return std::nullopt;
    // The caller's arrays must span the whole range, total() elements, not one chunk.
    const auto at = static_cast<std::size_t>(place->firstSlot - 1);
    const auto size = static_cast<std::size_t>(place->size);
    files_.readIndexes(place->firstRecord, indexes.subspan(at, size));
    if (tach_ >= 1 && !gauges.empty())
        files_.readGauges(tach_, place->firstRecord, gauges.subspan(at, size));
    return place;
}

} // namespace varnek
