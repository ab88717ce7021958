#pragma once
// Loads a stored record for the plots: its index entry, the configuration slot it was taken with, the
// gauge values of the reference tach and its time waveforms. The history files are opened read-only
// beside the station's own handles, so the window (while acquisition appends) and the command line use
// the same reads.

#include "analysis/HistoryFileReader.h"
#include "display/OverlapFile.h"
#include "display/ShownRecord.h"
#include "model/ConfigSet.h"

#include <filesystem>

namespace varnek {

class SlotLoader {
public:
    /// Throws StorageError when a history file exists but cannot be opened.
    explicit SlotLoader(std::filesystem::path projectBase);

    /// History record `record` (1-based number in the FIFO). Throws AnalysisError with the operator's
    /// message when the record was never written or its configuration cannot be read, and
    /// DamagedRecordError ("Damaged history record N (why)") when its time stamp, speeds, gauge values
    /// or samples cannot be right or its time data lie outside the time file.
    void loadRecord(int32_t record, int tach, ShownRecord& shown);

    /// A selection slot whose index entry and gauge values were read already: its configuration and its
    /// waveforms. Throws AnalysisError like loadRecord.
    void loadSlot(const HistoryIndex& index, const GaugeValues& gauges, int tach, ShownRecord& shown);

    /// For a reader that goes through many slots showing one channel (the waterfall's rows): like
    /// loadRecord and loadSlot, but only channel `channel`'s samples are read, into the room shown.time
    /// already has, so a run of slots of one block size reads without taking memory. The other
    /// channels' samples are not read: they hold zeros or an earlier slot's samples.
    void loadRecordChannel(int32_t record, int tach, int channel, ShownRecord& shown);
    void loadSlotChannel(const HistoryIndex& index, const GaugeValues& gauges, int tach, int channel,
                         ShownRecord& shown);

    /// An overlap step: a copy shows its record's waveforms, an intermediate block the first record's
    /// samples from the step's start followed by the second record's up to it.
    void loadOverlapStep(const OverlapStep& step, int tach, ShownRecord& shown);

    /// The configuration slot of the record loaded last (gHistConfig), 0 before the first.
    int32_t configSlot() const { return configSlot_; }
    const ConfigSet& config() const { return config_; }

private:
    const ConfigSet& configOf(int32_t slot, int32_t record);
    void loadNumbered(const HistoryIndex& index, const GaugeValues& gauges, int32_t record, int tach,
                      ShownRecord& shown);
    void loadNumberedChannel(const HistoryIndex& index, const GaugeValues& gauges, int32_t record, int tach,
                             int channel, ShownRecord& shown);
    std::vector<float> waveforms(const HistoryIndex& index, int32_t record, int32_t blockSize);
    /// Everything of a slot but its waveforms.
    void setHeader(const ConfigSet& set, const HistoryIndex& index, const GaugeValues& gauges, int tach,
                   ShownRecord& shown) const;

    std::filesystem::path base_;
    HistoryFileReader files_;
    int32_t configSlot_ = 0;
    ConfigSet config_;
    std::vector<uint8_t> channelBytes_; // one channel's stored samples, kept between reads
};

} // namespace varnek
