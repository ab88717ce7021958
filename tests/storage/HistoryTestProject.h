#pragma once
// A small project on disk with an open history FIFO and alarm log, and the record contents the history
// tests write and check: every value follows from the block number.

#include "model/Station.h"
#include "storage/AlarmLog.h"
#include "storage/ConfigSlots.h"
#include "storage/HeaderFile.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <vector>

namespace varnek::test {

struct ProjectShape {
    int32_t fifoRecords = 100;
    int32_t blockSize = 512;
    int tachs = 0;
    int32_t alarmLogRecords = 10;
};

/// Writes the header (empty FIFO and log, configuration slot 1) and configuration slot 1.
inline void writeEmptyProject(const std::filesystem::path& base, const ProjectShape& shape) {
    ConfigSet config;
    config.acq.BlockSize = shape.blockSize;
    config.acq.AnalysisFreq = 2000.0;
    config.acq.FifoRecords = shape.fifoRecords;
    config.acq.AlarmLogRecords = shape.alarmLogRecords;
    config.acq.ConfigSlots = 10;
    for (int c = 1; c <= kChannels; ++c) {
        config.chan.ChannelType[c] = c <= shape.tachs ? "K" : "A";
        config.chan.ChannelName[c] = "Bearing " + std::to_string(c);
        config.chan.Units[c] = "g";
    }
    writeConfigSlot(base, 1, config);
    ProjectHeader header;
    header.CurrentConfig = 1;
    header.ChannelCount = 8;
    HeaderFile file;
    file.open(base);
    file.save(header);
}

/// Time stamp, in days, that the test writer gives the record of a block.
inline double timeStampOf(int32_t block) {
    return 45000.0 + block / 86400.0;
}

inline float gaugeValueOf(int32_t block, int tach, int channel, int bin) {
    return static_cast<float>((block % 10000) * 1000 + tach * 100 + channel * 10 + bin);
}

inline std::vector<GaugeSet> gaugeSetsOf(int32_t block) {
    std::vector<GaugeSet> sets(kMaxTachs);
    for (int t = 1; t <= kMaxTachs; ++t)
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b) {
                sets[t - 1].value.at(c, b) = gaugeValueOf(block, t, c, b);
                sets[t - 1].peak.at(c, b) = -1.0f; // peaks are never stored
            }
    return sets;
}

inline std::vector<float> timeDataOf(int32_t block, int32_t blockSize) {
    std::vector<float> data(static_cast<std::size_t>(blockSize) * kChannels);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<float>((static_cast<int64_t>(block) * 131 + static_cast<int64_t>(i)) % 65536);
    return data;
}

/// Fills the station's current index as the engine would for `block`.
inline void fillCurrentIndex(Station& st, int32_t block) {
    st.CurrentIndex.TimeStamp = timeStampOf(block);
    st.CurrentIndex.Milliseconds = static_cast<int16_t>(block % 1000);
    st.CurrentIndex.BlockNumber = block;
    st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
    st.CurrentIndex.Speed = {1800.0f + static_cast<float>(block % 7), 0.0f, 0.0f};
    st.CurrentIndex.TimeBytes = st.gConfig.acq.BlockSize * kTimeBytesPerSample;
}

/// Replaces a project file with the full device, so that every write to it fails with ENOSPC, until
/// destroyed; then the real file is put back.
class FullDevice {
public:
    explicit FullDevice(std::filesystem::path file)
        : file_(std::move(file)), aside_(file_.string() + ".aside") {
        std::filesystem::rename(file_, aside_);
        std::filesystem::create_symlink("/dev/full", file_);
    }
    ~FullDevice() {
        std::filesystem::remove(file_);
        std::filesystem::rename(aside_, file_);
    }
    FullDevice(const FullDevice&) = delete;
    FullDevice& operator=(const FullDevice&) = delete;

private:
    std::filesystem::path file_;
    std::filesystem::path aside_;
};

/// An open project: header, configuration, history FIFO and alarm log.
struct OpenProject {
    /// Creates the project, then opens it.
    explicit OpenProject(const std::filesystem::path& projectBase, ProjectShape shape = {}) {
        writeEmptyProject(projectBase, shape);
        station.gProjectBase = projectBase;
        open(shape.tachs);
    }
    /// Opens an existing project.
    OpenProject(const std::filesystem::path& projectBase, int tachs) {
        station.gProjectBase = projectBase;
        open(tachs);
    }

    /// Reads header and configuration from disk and opens the data files, as a project load would.
    void open(int tachs) {
        header.open(station.gProjectBase);
        station.header = header.read();
        station.gConfig = readConfigSlot(station.gProjectBase, station.header.CurrentConfig);
        station.gTachCount = static_cast<int16_t>(tachs);
        for (int t = 1; t <= tachs; ++t)
            station.gTachChannel[t] = static_cast<int16_t>(t);
        fifo.OpenHistoryFiles();
        fifo.ScanHistory();
        alarms.OpenAlarmLog();
    }

    bool append(int32_t block) {
        fillCurrentIndex(station, block);
        return fifo.AppendRecord(gaugeSetsOf(block), timeDataOf(block, station.gConfig.acq.BlockSize));
    }

    std::filesystem::path file(int number) const { return projectFile(station.gProjectBase, number); }

    Station station;
    HeaderFile header;
    RecordingMessages messages;
    HistoryFifo fifo{station, header, messages};
    AlarmLog alarms{station, header, messages};
};

} // namespace varnek::test
