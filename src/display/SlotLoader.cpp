#include "display/SlotLoader.h"

#include "analysis/AnalysisError.h"
#include "model/ByteCodec.h"
#include "storage/ConfigSlots.h"
#include "storage/HistoryFifo.h"
#include "storage/StorageError.h"

#include <algorithm>

namespace varnek {

namespace {

/// Record number of an index entry from its time-data position (for messages only).
int32_t recordOfTimePosition(const HistoryIndex& index) {
    return index.TimeBytes > 0 && index.TimePosition >= 1 ? (index.TimePosition - 1) / index.TimeBytes + 1
                                                          : 0;
}

} // namespace

SlotLoader::SlotLoader(std::filesystem::path projectBase) : base_(std::move(projectBase)), files_(base_) {}

const ConfigSet& SlotLoader::configOf(int32_t slot, int32_t record) {
    if (slot == configSlot_ && slot != 0)
        return config_;
    const std::string problem = "History record " + std::to_string(record) + " names configuration slot " +
                                std::to_string(slot) + ", which cannot be read";
    if (slot < 1 || slot > kMaxConfigSlot)
        throw AnalysisError(problem + ".");
    ConfigSet set;
    try {
        set = readConfigSlot(base_, slot);
    } catch (const StorageError& e) {
        throw AnalysisError(problem + ": " + e.what());
    } catch (const DecodeError& e) {
        throw AnalysisError(problem + ": " + e.what());
    }
    if (set.acq.BlockSize < 16 || !(set.acq.AnalysisFreq > 0.0))
        throw AnalysisError(problem + " (never written or damaged).");
    config_ = std::move(set);
    configSlot_ = slot;
    return config_;
}

void SlotLoader::loadRecord(int32_t record, int tach, ShownRecord& shown) {
    HistoryIndex index;
    files_.readIndexes(record, std::span<HistoryIndex>(&index, 1));
    GaugeValues gauges;
    files_.readGauges(tach, record, std::span<GaugeValues>(&gauges, 1));
    loadSlot(index, gauges, tach, shown);
}

std::vector<float> SlotLoader::waveforms(const HistoryIndex& index, int32_t record, int32_t blockSize) {
    const std::vector<uint8_t> bytes = files_.readTimeData(index, record);
    if (blockSizeOfTimeBytes(index.TimeBytes) != blockSize)
        throw AnalysisError("History record " + std::to_string(record) + " holds blocks of " +
                            std::to_string(blockSizeOfTimeBytes(index.TimeBytes)) +
                            " samples, but its configuration says " + std::to_string(blockSize) + ".");
    std::vector<float> time(bytes.size() / 4);
    ByteReader r(bytes, "time data");
    for (float& v : time)
        v = r.f32();
    return time;
}

void SlotLoader::loadSlot(const HistoryIndex& index, const GaugeValues& gauges, int tach,
                          ShownRecord& shown) {
    const int32_t record = recordOfTimePosition(index);
    const ConfigSet& set = configOf(index.ConfigSlot, record);
    shown.time = waveforms(index, record, set.acq.BlockSize);
    shown.view.config = set;
    shown.view.index = index;
    shown.view.gauges = GaugeSet{};
    shown.view.gauges.value = gauges;
    shown.refTach = tach;
    shown.liveSpectrum.clear();
}

void SlotLoader::loadOverlapStep(const OverlapStep& step, int tach, ShownRecord& shown) {
    const ConfigSet& set = configOf(step.StepConfigSlot, 0);
    const int32_t n = set.acq.BlockSize;
    const HistoryIndex index = overlapStepIndex(step, n * kTimeBytesPerSample);
    std::vector<float> time = waveforms(index, recordOfTimePosition(index), n);
    if (!step.isCopy()) {
        HistoryIndex second = index;
        second.TimePosition = step.TimePosSecond;
        const std::vector<float> next = waveforms(second, recordOfTimePosition(second), n);
        const int32_t start = step.StepCount > 0 ? n / step.StepCount * std::max(step.StepIndex, 0) : 0;
        const auto size = static_cast<std::size_t>(n);
        const auto cut = static_cast<std::size_t>(std::min(start, n));
        std::vector<float> joined(time.size());
        for (std::size_t c = 0; c < kChannels; ++c) {
            const auto row = c * size;
            std::copy(time.begin() + static_cast<std::ptrdiff_t>(row + cut),
                      time.begin() + static_cast<std::ptrdiff_t>(row + size),
                      joined.begin() + static_cast<std::ptrdiff_t>(row));
            std::copy(next.begin() + static_cast<std::ptrdiff_t>(row),
                      next.begin() + static_cast<std::ptrdiff_t>(row + cut),
                      joined.begin() + static_cast<std::ptrdiff_t>(row + size - cut));
        }
        time = std::move(joined);
    }
    shown.time = std::move(time);
    shown.view.config = set;
    shown.view.index = index;
    shown.view.gauges = GaugeSet{};
    shown.view.gauges.value = step.StepData;
    shown.refTach = tach;
    shown.liveSpectrum.clear();
}

} // namespace varnek
