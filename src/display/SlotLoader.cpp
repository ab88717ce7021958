/*
 * Fills a ShownRecord from the history files. For a stored record the index and gauge values are
 * checked for damage first, then the configuration slot they name is fetched, the samples are read
 * and checked against it, and the header goes in last. An overlap step joins up to two blocks
 * through the same configuration and waveform reads. The loads share the configuration of the last
 * slot and a byte buffer without a lock, so one loader must not be used from two threads at once.
 */
#include "display/SlotLoader.h"

#include "analysis/AnalysisError.h"
#include "model/ByteCodec.h"
#include "model/RecordDamage.h"
#include "storage/ConfigSlots.h"
#include "storage/HistoryFifo.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <bit>

namespace varnek {

namespace {

/// Record number of an index entry from its time-data position (for messages only).
int32_t recordOfTimePosition(const HistoryIndex& index) {
    // Positions count bytes from 1: with 32768 bytes per record, position 32769 gives (32769 - 1)
    // / 32768 + 1 = record 2. An entry without a usable size or position gives 0.
    return index.TimeBytes > 0 && index.TimePosition >= 1 ? (index.TimePosition - 1) / index.TimeBytes + 1
                                                          : 0;
}

constexpr std::size_t kBytesPerSingle = 4;

/// Little-endian singles, as stored, into `out` (one per four bytes).
void decodeSamples(std::span<const uint8_t> bytes, std::span<float> out) {
    // The size of `out` sets the count, so `bytes` must hold at least four bytes for each of its
    // elements. Building the word by shifts gives the same value on a host of either byte order.
    const uint8_t* b = bytes.data();
    for (std::size_t i = 0; i < out.size(); ++i, b += kBytesPerSingle)
        out[i] = std::bit_cast<float>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                      static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

/// A record whose index or gauge values cannot be right is not shown as data.
void checkRecord(const HistoryIndex& index, const GaugeValues& gauges, int32_t record) {
    if (const auto why = recordDamage(index, gauges))
        throw DamagedRecordError(record, *why);
}

void checkSamples(std::span<const float> samples, int32_t record, int32_t blockSize) {
    if (const auto why = sampleDamage(samples, blockSize))
        throw DamagedRecordError(record, *why);
}

void checkBlockSize(const HistoryIndex& index, int32_t record, int32_t blockSize) {
    // The configuration's block size is the distance between channel rows, so with a different
    // size in the index the samples would land under the wrong channels.
    if (blockSizeOfTimeBytes(index.TimeBytes) != blockSize)
        throw AnalysisError("History record " + std::to_string(record) + " holds blocks of " +
                            std::to_string(blockSizeOfTimeBytes(index.TimeBytes)) +
                            " samples, but its configuration says " + std::to_string(blockSize) + ".");
}

} // namespace

// base_ is moved into place before files_ reads it; this relies on base_ being declared first in
// the class.
SlotLoader::SlotLoader(std::filesystem::path projectBase) : base_(std::move(projectBase)), files_(base_) {}

const ConfigSet& SlotLoader::configOf(int32_t slot, int32_t record) {
    // The slot used last is not read again. The test for 0 keeps an index entry naming slot 0 from
    // matching the initial configSlot_ and getting the empty config_.
    if (slot == configSlot_ && slot != 0)
        return config_;
    const std::string problem = "History record " + std::to_string(record) + " names configuration slot " +
                                std::to_string(slot) + ", which cannot be read";
    if (slot < 1 || slot > kMaxConfigSlot)
        throw AnalysisError(problem + ".");
    // Read into a local, so that a failed read or check leaves config_ and configSlot_ as a
    // matching pair.
    ConfigSet set;
    try {
        set = readConfigSlot(base_, slot);
    } catch (const StorageError& e) {
        throw AnalysisError(problem + ": " + e.what());
    } catch (const DecodeError& e) {
        throw AnalysisError(problem + ": " + e.what());
    }
    // The negated comparison also refuses a NaN frequency, which `<= 0.0` would let through.
    if (set.acq.BlockSize < 16 || !(set.acq.AnalysisFreq > 0.0))
        throw AnalysisError(problem + " (never written or damaged).");
    config_ = std::move(set);
    configSlot_ = slot;
    // The reference is to config_, so its contents change with the next call that names another
    // slot.
    return config_;
}

void SlotLoader::loadRecord(int32_t record, int tach, ShownRecord& shown) {
    HistoryIndex index;
    files_.readIndexes(record, std::span<HistoryIndex>(&index, 1));
    GaugeValues gauges;
    files_.readGauges(tach, record, std::span<GaugeValues>(&gauges, 1));
    loadNumbered(index, gauges, record, tach, shown);
}

std::vector<float> SlotLoader::waveforms(const HistoryIndex& index, int32_t record, int32_t blockSize) {
    const std::vector<uint8_t> bytes = files_.readTimeData(index, record);
    // Compared before decoding, so a block of the wrong size is reported as a mismatch with the
    // configuration and not as damaged samples.
    checkBlockSize(index, record, blockSize);
    std::vector<float> time(bytes.size() / kBytesPerSingle);
    decodeSamples(bytes, time);
    checkSamples(time, record, blockSize);
    return time;
}

void SlotLoader::setHeader(const ConfigSet& set, const HistoryIndex& index, const GaugeValues& gauges,
                           int tach, ShownRecord& shown) const {
    shown.view.config = set;
    shown.view.index = index;
    // Starts from an empty GaugeSet, so nothing else from the record shown before stays beside the
    // new values.
    shown.view.gauges = GaugeSet{};
    shown.view.gauges.value = gauges;
    shown.refTach = tach;
    // An empty spectrum makes liveSpectrumRow return an empty span, which tells the plots to
    // recompute from the waveforms.
    shown.liveSpectrum.clear();
}

void SlotLoader::loadSlot(const HistoryIndex& index, const GaugeValues& gauges, int tach,
                          ShownRecord& shown) {
    loadNumbered(index, gauges, recordOfTimePosition(index), tach, shown);
}

void SlotLoader::loadNumbered(const HistoryIndex& index, const GaugeValues& gauges, int32_t record, int tach,
                              ShownRecord& shown) {
    // Every step that can refuse the record comes before the first change to `shown`, so a refused
    // record leaves the earlier one in place.
    checkRecord(index, gauges, record);
    const ConfigSet& set = configOf(index.ConfigSlot, record);
    shown.time = waveforms(index, record, set.acq.BlockSize);
    setHeader(set, index, gauges, tach, shown);
}

void SlotLoader::loadRecordChannel(int32_t record, int tach, int channel, ShownRecord& shown) {
    HistoryIndex index;
    files_.readIndexes(record, std::span<HistoryIndex>(&index, 1));
    GaugeValues gauges;
    files_.readGauges(tach, record, std::span<GaugeValues>(&gauges, 1));
    loadNumberedChannel(index, gauges, record, tach, channel, shown);
}

void SlotLoader::loadSlotChannel(const HistoryIndex& index, const GaugeValues& gauges, int tach, int channel,
                                 ShownRecord& shown) {
    loadNumberedChannel(index, gauges, recordOfTimePosition(index), tach, channel, shown);
}

void SlotLoader::loadNumberedChannel(const HistoryIndex& index, const GaugeValues& gauges, int32_t record,
                                     int tach, int channel, ShownRecord& shown) {
    if (channel < 1 || channel > kChannels)
        throw AnalysisError("Channel " + std::to_string(channel) + " is not one of 1 to " +
                            std::to_string(kChannels) + ".");
    checkRecord(index, gauges, record);
    const ConfigSet& set = configOf(index.ConfigSlot, record);
    const auto n = static_cast<std::size_t>(set.acq.BlockSize);
    // A damaged size is reported as damaged by the read; a sound one must match the configuration.
    if (blockSizeOfTimeBytes(index.TimeBytes) != 0)
        checkBlockSize(index, record, set.acq.BlockSize);
    // Rows lie one after the other in the file as in shown.time, so one offset serves both:
    // channel 3 with blocks of 1024 starts at sample 2048, byte 8192.
    const std::size_t first = static_cast<std::size_t>(channel - 1) * n;
    channelBytes_.resize(n * kBytesPerSingle);
    files_.readTimeData(index, record, first * kBytesPerSingle, channelBytes_);
    shown.time.resize(n * kChannels);
    decodeSamples(channelBytes_, std::span<float>(shown.time).subspan(first, n));
    // Only the row just read is checked, since the others may still hold an earlier slot's
    // samples.
    if (const auto why =
            sampleDamage(std::span<const float>(shown.time).subspan(first, n), set.acq.BlockSize, channel))
        throw DamagedRecordError(record, *why);
    setHeader(set, index, gauges, tach, shown);
}

void SlotLoader::loadOverlapStep(const OverlapStep& step, int tach, ShownRecord& shown) {
    // A step carries file positions and no record number, so a configuration error names record 0.
    const ConfigSet& set = configOf(step.StepConfigSlot, 0);
    const int32_t n = set.acq.BlockSize;
    const HistoryIndex index = overlapStepIndex(step, n * kTimeBytesPerSample);
    std::vector<float> time = waveforms(index, recordOfTimePosition(index), n);
    if (!step.isCopy()) {
        HistoryIndex second = index;
        second.TimePosition = step.TimePosSecond;
        const std::vector<float> next = waveforms(second, recordOfTimePosition(second), n);
        // The division comes first and drops its remainder: 1024 samples in 3 steps give 341 per
        // step, so step 2 starts at 682. A step count of zero or less starts at 0, and a negative
        // step index counts as 0.
        const int32_t start = step.StepCount > 0 ? n / step.StepCount * std::max(step.StepIndex, 0) : 0;
        const auto size = static_cast<std::size_t>(n);
        // Holds the cut inside the block when the step index is larger than the step count; at n
        // the joined block is the second record alone.
        const auto cut = static_cast<std::size_t>(std::min(start, n));
        std::vector<float> joined(time.size());
        for (std::size_t c = 0; c < kChannels; ++c) {
            const auto row = c * size;
            // Each channel is joined by itself because the arrays hold whole rows. With 1024
            // samples and a cut of 256, the first record's samples 256 to 1023 become 0 to 767,
            // and the second's 0 to 255 follow as 768 to 1023.
            std::copy(time.begin() + static_cast<std::ptrdiff_t>(row + cut),
                      time.begin() + static_cast<std::ptrdiff_t>(row + size),
                      joined.begin() + static_cast<std::ptrdiff_t>(row));
            std::copy(next.begin() + static_cast<std::ptrdiff_t>(row),
                      next.begin() + static_cast<std::ptrdiff_t>(row + cut),
                      joined.begin() + static_cast<std::ptrdiff_t>(row + size - cut));
        }
        time = std::move(joined);
    }
    // Set only after both blocks were read and joined, so a failed second read leaves `shown`
    // unchanged.
    shown.time = std::move(time);
    setHeader(set, index, step.StepData, tach, shown);
}

} // namespace varnek
