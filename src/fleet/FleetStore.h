#pragma once
// What a station could not tell the plant broker while the link was down: its alarm events (the newest
// `alarmCapacity` of them) and the last values of every channel. Kept in one file beside the station
// files, so a station restarted while the broker is still out of reach forgets nothing; sent flagged
// as historical when the link returns, then cleared.
//
// The file is rewritten whole beside the old one and renamed over it, so a write that breaks off
// leaves the previous content.

#include "fleet/SparkplugPayload.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// A message kept for later: the device it belongs to and its metrics.
struct StoredReport {
    std::string device;
    std::vector<Metric> metrics;

    friend bool operator==(const StoredReport&, const StoredReport&) = default;
};

class FleetStore {
public:
    FleetStore(std::filesystem::path file, std::size_t alarmCapacity);

    /// Reads the file (a missing file is an empty store). Throws DecodeError for a damaged file and
    /// StorageError when it cannot be read; the store is then empty and the file is left as it is.
    void load();
    /// Writes the file, or removes it when the store is empty. Throws StorageError.
    void save() const;

    /// Keeps an alarm event; the oldest goes when the store is full.
    void addAlarm(StoredReport alarm);
    /// Keeps the last values of a device, replacing the ones kept before.
    void setLastValues(StoredReport values);
    void clear();

    const std::vector<StoredReport>& alarms() const { return alarms_; }
    const std::vector<StoredReport>& lastValues() const { return lastValues_; }
    bool empty() const { return alarms_.empty() && lastValues_.empty(); }
    /// Alarm events dropped because the store was full, since the last clear().
    std::size_t droppedAlarms() const { return dropped_; }
    const std::filesystem::path& file() const { return file_; }

    /// The file's bytes of a store's content, and back (DecodeError for bytes that are not a store).
    static std::vector<uint8_t> encode(const std::vector<StoredReport>& alarms,
                                       const std::vector<StoredReport>& lastValues);
    static void decode(std::span<const uint8_t> bytes, std::vector<StoredReport>& alarms,
                       std::vector<StoredReport>& lastValues);

private:
    std::filesystem::path file_;
    std::size_t capacity_;
    std::vector<StoredReport> alarms_;
    std::vector<StoredReport> lastValues_;
    std::size_t dropped_ = 0;
};

} // namespace varnek
