#pragma once
// The history FIFO: the project's circular store of measurement records (.vnk6 index, .vnk7 time data,
// .vnk11 to .vnk13 gauge values per tach reference). FifoPointer in the project header is its only
// persistent pointer; everything else is recomputed by ScanHistory.

#include "model/ConfigSet.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/BinaryFile.h"
#include "storage/HeaderFile.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varnek {

/// Bytes of time data per sample: 8 channels of 4-byte Singles.
inline constexpr int32_t kTimeBytesPerSample = 8 * 4;
/// Largest block size a stored record may claim; anything above can only come from a damaged file.
inline constexpr int32_t kMaxBlockSize = 65536;
/// The time file must stay within this many bytes.
inline constexpr int64_t kMaxTimeFileBytes = 2100000000;

/// Block size of time data of `timeBytes` bytes, or 0 when that is not BlockSize x 32 for a block size
/// of 1..kMaxBlockSize.
int32_t blockSizeOfTimeBytes(int64_t timeBytes);

class HistoryFifo {
public:
    HistoryFifo(Station& station, HeaderFile& header, UserMessages& messages);

    /// Closes and reopens .vnk6, .vnk7 and .vnk11 to .vnk13 for station.gProjectBase. Missing files
    /// are created empty. Throws StorageError when a file cannot be opened (all files are then closed).
    /// With Mode::ReadIfExists nothing is created or written (project inspection).
    void OpenHistoryFiles(BinaryFile::Mode mode = BinaryFile::Mode::ReadWrite);
    /// Closes the history files.
    void CloseHistoryFiles();
    bool isOpen() const;

    /// Stores the current block as the next record: advances FifoPointer (wrapping to 1 after
    /// FifoRecords), copies the gauge sets into LastStored, writes CurrentIndex, the gauge values of each
    /// tach reference in use and the time data (BlockSize x 8 Singles, channel by channel), flushes them,
    /// then saves the header and runs ScanHistory. On a failed write the error is shown through
    /// UserMessages, FifoPointer stays where it was and false is returned.
    /// `gaugeSets` holds the gauge sets of tach references 1.. (at least gaugeSetCount() of them); the
    /// stored TimeBytes is the size of `timeData`.
    bool AppendRecord(std::span<const GaugeSet> gaugeSets, std::span<const float> timeData);

    /// Recomputes gNewestRec/Time/Ms, gOldestRec/Time/Ms and gFifoWrapped. Read errors are ignored.
    void ScanHistory();

    /// Index entry n (1-based); beyond the end of the file, and for n < 1, it reads as zeros.
    /// Throws StorageError when the file cannot be read.
    HistoryIndex ReadIndex(int32_t n) const;
    /// Loads station.gHistConfig from configuration slot `slot` unless it is already loaded.
    /// Returns false (and leaves gHistConfig) for slot 0, a slot out of range, a slot never written
    /// (BlockSize 0) or a damaged slot.
    bool ReadRecordConfig(int32_t slot);
    /// Gauge values of record n for tach reference t (1..3); zeros for n < 1 or beyond the end.
    /// Throws std::out_of_range for t outside 1..3, StorageError when the file cannot be read.
    GaugeValues ReadGaugeValues(int32_t n, int t) const;
    /// Time data of a record: BlockSize x 8 Singles (BlockSize = TimeBytes / 32), channel by channel.
    /// Throws DecodeError when TimeBytes or TimePosition cannot be right (damaged index), StorageError
    /// when the file cannot be read.
    std::vector<float> ReadTimeData(const HistoryIndex& index) const;

    /// Record numbers from the oldest to the newest; empty while FifoPointer is 0.
    std::vector<int32_t> recordsInAgeOrder() const;

private:
    void writeRecord(int32_t slot, const HistoryIndex& index, std::span<const GaugeSet> gaugeSets,
                     std::span<const float> timeData);
    bool refuse(const std::string& reason);

    Station& st_;
    HeaderFile& header_;
    UserMessages& messages_;
    BinaryFile index_;
    BinaryFile time_;
    BinaryFile gauges_[3];
};

} // namespace varnek
