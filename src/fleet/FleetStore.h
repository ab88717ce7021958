#pragma once
// What a station could not tell the plant broker while the link was down: its alarm events (the newest
// `alarmCapacity` of them) and the last values of every channel. Kept in one file beside the station
// files, so a station restarted while the broker is still out of reach forgets nothing; sent flagged
// as historical when the link returns, then cleared.
//
// The file is the store as it was last written whole, followed by the changes made since, one entry
// each. A change is appended, never the whole store rewritten: a station that logs hundreds of alarms a
// second while the broker is away must not spend its time copying the store. The whole file is written
// again (beside the old one, then renamed over it) only when the store was cleared, when the file holds
// many more entries than the store, or after a write failed. An entry that a crash broke off at the end
// is left out on reading; anything else that does not read is a damaged file.
//
// Changes are collected in memory; takeWrite() hands over what the next durable write must do, and
// write() does it on any thread (it touches nothing but the file).

#include "fleet/SparkplugPayload.h"

#include <cstddef>
#include <cstdint>
#include <deque>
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

/// One durable write of the store's file.
struct StoreWrite {
    enum class Kind { Nothing, Append, Replace, Remove };
    Kind kind = Kind::Nothing;
    std::vector<uint8_t> bytes; // the entries to append, or the whole file
};

class FleetStore {
public:
    FleetStore(std::filesystem::path file, std::size_t alarmCapacity);

    /// Reads the file (a missing file is an empty store). Throws DecodeError for a damaged file and
    /// StorageError when it cannot be read; the store is then empty and the file is left as it is.
    void load();
    /// Writes what changed now, on this thread. Throws StorageError.
    void save();

    /// Keeps an alarm event; the oldest goes when the store is full.
    void addAlarm(StoredReport alarm);
    /// Keeps the last values of a device, replacing the ones kept before.
    void setLastValues(StoredReport values);
    void clear();

    /// Whether something changed since the last takeWrite().
    bool unsaved() const { return !journal_.empty() || wholeFileDue_ || (!fileHoldsStore_ && !empty()); }
    /// What the next durable write must do; the store counts it as written.
    StoreWrite takeWrite();
    /// A write handed out failed: the next one writes the whole file.
    void writeFailed() { wholeFileDue_ = true; }
    /// Does `w` to `file`: appends and forces the entries to the disk, or writes the whole file beside
    /// it and renames it over it, or removes it. Throws StorageError; a failed whole write leaves the
    /// previous file.
    static void write(const std::filesystem::path& file, const StoreWrite& w);

    /// The alarm events kept, oldest first (a copy: the store keeps them in a queue).
    std::vector<StoredReport> alarms() const { return {alarms_.begin(), alarms_.end()}; }
    std::size_t alarmCount() const { return alarms_.size(); }
    const std::vector<StoredReport>& lastValues() const { return lastValues_; }
    bool empty() const { return alarms_.empty() && lastValues_.empty(); }
    /// Alarm events dropped because the store was full, since the last clear().
    std::size_t droppedAlarms() const { return dropped_; }
    /// Entries that the last load() left out because a crash had broken them off the file's end.
    std::size_t brokenOffEntries() const { return brokenOff_; }
    const std::filesystem::path& file() const { return file_; }

    /// The bytes of a whole file holding a store's content, and back (DecodeError for bytes that are
    /// not a store; appended entries are applied in order, the newest `capacity` alarms kept).
    static std::vector<uint8_t> encode(const std::vector<StoredReport>& alarms,
                                       const std::vector<StoredReport>& lastValues);
    static void decode(std::span<const uint8_t> bytes, std::vector<StoredReport>& alarms,
                       std::vector<StoredReport>& lastValues);

private:
    void keepAlarm(StoredReport alarm);
    void keepLastValues(StoredReport values);
    void journal(uint8_t kind, const StoredReport& report);

    std::filesystem::path file_;
    std::size_t capacity_;
    std::deque<StoredReport> alarms_; // the oldest goes at no cost when the store is full
    std::vector<StoredReport> lastValues_;
    std::size_t dropped_ = 0;
    std::size_t brokenOff_ = 0;
    std::vector<uint8_t> journal_; // entries not yet handed out
    std::size_t fileEntries_ = 0;  // entries the file holds after its whole part
    bool fileHoldsStore_ = false;  // the file exists with a whole part to append to
    bool wholeFileDue_ = false;    // the next write replaces (or removes) the file
};

} // namespace varnek
