/*
 * Keeps the alarm events of a project in fixed-size slots of one file, used as a ring. The
 * position in that ring is AlarmCount in the project header, so an append has to change two files
 * and undoes both when either write fails. Opening loads LastAlarm and then works out
 * gAlarmLogWrapped, which listing needs to tell whether slots above AlarmCount hold older alarms.
 * The label functions at the end use only the station's memory and read no file.
 */
#include "storage/AlarmLog.h"

#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "model/RecordDamage.h"
#include "storage/HistoryFifo.h"
#include "storage/ProjectPaths.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace varnek {

namespace {

// An entry stamped after this date-time (1905) is a real alarm; zeros mean an empty slot.
constexpr double kWrittenAfter = 2000.0;

// Slots count from 1, so slot 1 starts at byte 0 and slot 3 at twice kSlotSize. Callers must pass
// n >= 1: a 0 would turn into a huge unsigned offset.
uint64_t slotOffset(int32_t n) {
    return static_cast<uint64_t>(n - 1) * AlarmRecord::kSlotSize;
}

std::vector<uint8_t> encoded(const AlarmRecord& a) {
    ByteWriter w;
    encode(w, a);
    return w.take();
}

// Indexed directly by alarm level; entry 0 is a filler so that levels 1 to kLevels need no
// subtraction.
const std::array<const char*, kLevels + 1> kLevelText = {"", "      HIHI", "     HI   ", "   LO     ",
                                                         "LOLO      "};

// Accepts 0 to kChannels inclusive; a number outside that range, as a bad entry may hold, gives an
// empty name instead of an index past the array.
std::string channelName(const Station& st, int channel) {
    if (channel < 0 || channel > kChannels)
        return {};
    return st.gConfig.chan.ChannelName[static_cast<std::size_t>(channel)];
}

} // namespace

AlarmLog::AlarmLog(Station& station, HeaderFile& header, UserMessages& messages)
    : st_(station), header_(header), messages_(messages) {}

void AlarmLog::OpenAlarmLog() {
    const auto& base = st_.gProjectBase;
    std::error_code ignored;
    for (int k = kFirstObsoleteFile; k <= kLastObsoleteFile; ++k)
        std::filesystem::remove(projectFile(base, k), ignored);
    if (st_.header.AlarmCount == 0 && std::filesystem::exists(projectFile(base, kOldAlarmFile), ignored))
        std::filesystem::remove(projectFile(base, kOldAlarmFile), ignored);

    // Whether the file exists must be asked before BinaryFile is constructed, because its default
    // mode creates a missing file. A count without a file would name entries that are gone, so it
    // drops to 0, here in memory only.
    const auto path = projectFile(base, kAlarmFile);
    if (!std::filesystem::exists(path, ignored))
        st_.header.AlarmCount = 0;
    close();
    file_ = BinaryFile(path);

    // Needs the file just opened and the corrected count; with no alarms LastAlarm is reset so
    // that nothing of a previously open project remains.
    st_.LastAlarm = st_.header.AlarmCount >= 1 ? ReadAlarm(st_.header.AlarmCount) : AlarmRecord{};
    CheckAlarmLogWrapped();
}

// Unlike OpenAlarmLog, this keeps AlarmCount when the file is missing; its entries then read as
// zeros. A later AppendAlarm fails at the write and reports that through its warning.
void AlarmLog::openForReading() {
    close();
    file_ = BinaryFile(projectFile(st_.gProjectBase, kAlarmFile), BinaryFile::Mode::ReadIfExists);
    st_.LastAlarm = st_.header.AlarmCount >= 1 ? ReadAlarm(st_.header.AlarmCount) : AlarmRecord{};
    CheckAlarmLogWrapped();
}

void AlarmLog::close() {
    file_.close();
}

bool AlarmLog::AppendAlarm(int channel, int bin, int tach, int level, float value) {
    if (!isOpen()) {
        messages_.warning(std::string("Alarm not logged.") + kNewLine + "The alarm log is not open.");
        return false;
    }
    const int32_t count = st_.header.AlarmCount;
    // With AlarmLogRecords 100, a count of 99 fills slot 100 without wrapping, and a count of 100
    // goes back to slot 1 and overwrites the oldest entry.
    const bool wraps = count >= st_.gConfig.acq.AlarmLogRecords;
    // A negative count can only come from a damaged header: start again at slot 1.
    const int32_t slot = (wraps || count < 0) ? 1 : count + 1;

    AlarmRecord entry;
    entry.TimeStamp = st_.CurrentIndex.TimeStamp;
    entry.Milliseconds = st_.CurrentIndex.Milliseconds;
    entry.Channel = static_cast<int16_t>(channel);
    entry.Tach = static_cast<int16_t>(tach);
    entry.Bin = static_cast<int16_t>(bin);
    entry.Level = static_cast<int16_t>(level);
    entry.FifoRecord = st_.header.FifoPointer;
    entry.Value = value;

    // The new count goes into a copy, so st_.header keeps the old one until both files are written
    // and can serve as the source for undoing.
    ProjectHeader header = st_.header;
    header.AlarmCount = slot;
    std::vector<uint8_t> previous;
    bool entryWritten = false;
    bool headerWritten = false;
    try {
        // Taken before the write so that a failure can put the old slot back; for a slot beyond
        // the end of the file these are zeros.
        previous = file_.read(slotOffset(slot), AlarmRecord::kStoredSize);
        // Set before the write, not after it, since a write that throws may already have changed
        // part of the slot. headerWritten follows the same rule.
        entryWritten = true;
        file_.write(slotOffset(slot), encoded(entry));
        // The entry reaches the disk before the count that names it.
        file_.flush();
        headerWritten = true;
        header_.save(header);
    } catch (const StorageError& e) {
        // Best effort: leave the log as it was; the original error is what the operator needs.
        try {
            // The header is restored first, so that the stored count stops naming the new slot
            // before its contents go back. Each step has its own try, so a failure here does not
            // prevent the slot from being restored.
            if (headerWritten)
                header_.save(st_.header);
        } catch (const StorageError&) {
        }
        try {
            if (entryWritten) {
                file_.write(slotOffset(slot), previous);
                file_.flush();
            }
        } catch (const StorageError&) {
        }
        messages_.warning(std::string("Alarm not logged.") + kNewLine + e.what() + kNewLine +
                          "Error = " + std::to_string(e.errorNumber()));
        return false;
    }

    // Memory changes only after both files have taken the entry.
    st_.header.AlarmCount = slot;
    if (wraps)
        st_.gAlarmLogWrapped = true;
    st_.LastAlarm = entry;
    return true;
}

// Numbers below 1 give an empty record without touching the file, which protects slotOffset. A
// number past the end of the file reads as zeros, so the caller sees an unwritten slot and not an
// error.
AlarmRecord AlarmLog::ReadAlarm(int32_t n) const {
    if (n < 1)
        return {};
    const auto bytes = file_.read(slotOffset(n), AlarmRecord::kStoredSize);
    ByteReader r(bytes, file_.path().filename().string());
    return decodeAlarmRecord(r);
}

// Looks at the slot the next alarm would use. If it already carries a real time, the ring has gone
// round: with 100 records and a count of 40, a stamped slot 41 is the oldest entry still kept.
void AlarmLog::CheckAlarmLogWrapped() {
    const int32_t count = st_.header.AlarmCount;
    const int32_t slot = (count == 0 || count == st_.gConfig.acq.AlarmLogRecords) ? 1 : count + 1;
    try {
        st_.gAlarmLogWrapped = ReadAlarm(slot).TimeStamp > kWrittenAfter;
    } catch (const StorageError&) {
        // Unknown: the previous state remains.
    }
}

// Changes the file alone: AlarmCount, LastAlarm and gAlarmLogWrapped keep their values. The slot
// count is rounded up, so a file ending in the middle of slot 3 has slot 3 cleared too.
void AlarmLog::zeroAllSlots() {
    const auto empty = encoded(AlarmRecord{});
    // Slots beyond the end of the file already read as empty.
    const auto slotsInFile =
        static_cast<int64_t>((file_.size() + AlarmRecord::kSlotSize - 1) / AlarmRecord::kSlotSize);
    const int64_t last = std::min<int64_t>(st_.gConfig.acq.AlarmLogRecords, slotsInFile);
    for (int32_t n = 1; n <= last; ++n)
        file_.write(slotOffset(n), empty);
    file_.flush();
}

// With a count of 3, 5 records and a wrapped log the order is 3, 2, 1, 5, 4: the current round
// backwards, then what is left of the previous one. The lower bound of 0 in the second loop keeps
// a negative count from producing slots below 1.
std::vector<int32_t> AlarmLog::listOrder() const {
    const int32_t count = st_.header.AlarmCount;
    const int32_t records = st_.gConfig.acq.AlarmLogRecords;
    std::vector<int32_t> order;
    for (int32_t n = count; n >= 1; --n)
        order.push_back(n);
    if (st_.gAlarmLogWrapped)
        for (int32_t n = records; n > std::max(count, 0); --n)
            order.push_back(n);
    return order;
}

std::vector<AlarmRow> AlarmLog::ListAlarms() const {
    std::vector<AlarmRow> rows;
    for (int32_t slot : listOrder()) {
        const AlarmRecord a = ReadAlarm(slot);
        AlarmRow row;
        row.slot = slot;
        // A damaged entry still gets its row, so the list keeps one row per slot, but its fields
        // are not formatted or used as indexes.
        if (const auto why = recordDamage(a)) {
            row.damaged = true;
            row.time = damagedRecordLine("alarm log entry", slot, *why);
            row.tach = "-";
            rows.push_back(std::move(row));
            continue;
        }
        row.time =
            formatDate(a.TimeStamp, "dd-mmm-yyyy hh:mm:ss") + " . " + formatNumber(a.Milliseconds, "000");
        row.channel = std::to_string(a.Channel);
        row.tach = (a.Tach >= 1 && a.Tach <= kMaxTachs)
                       ? formatNumber(st_.gTachChannel[static_cast<std::size_t>(a.Tach)], "0")
                       : "-";
        row.instrument = channelName(st_, a.Channel);
        row.band = shownBandName(st_, a.Channel, a.Bin, a.Tach);
        row.alarm = (a.Level >= 1 && a.Level <= kLevels) ? kLevelText[static_cast<std::size_t>(a.Level)] : "";
        row.value = FormatValue(a.Value);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<int32_t> AlarmLog::AlarmEventRecord(int32_t n, const HistoryFifo& history) {
    const AlarmRecord alarm = ReadAlarm(n);
    // The alarm sets a store request, so its block became the record after FifoRecord.
    int32_t k =
        alarm.FifoRecord < 0 || alarm.FifoRecord >= st_.gConfig.acq.FifoRecords ? 1 : alarm.FifoRecord + 1;
    // The record and the alarm carry the same time while the block is still there, so a later time
    // means that the ring has reused the record. With 500 FIFO records, FifoRecord 499 leads to
    // record 500 and FifoRecord 500 to record 1.
    if (history.ReadIndex(k).TimeStamp > alarm.TimeStamp) {
        messages_.information(std::string("The History FIFO File has wrapped.") + kNewLine +
                              "Data surrounding this Alarm event no longer exists.");
        return std::nullopt;
    }
    return k;
}

std::string alarmLabelText(const Station& station) {
    if (station.header.AlarmCount == 0)
        return {};
    const AlarmRecord& a = station.LastAlarm;
    const std::string band = shownBandName(station, a.Channel, a.Bin, a.Tach);
    return dateTimeText(a.TimeStamp) + kNewLine + channelName(station, a.Channel) + "  " + band;
}

std::string alarmPointerText(const Station& station) {
    return formatNumber(station.header.AlarmCount, "###,##0") + " / " +
           formatNumber(station.gConfig.acq.AlarmLogRecords, "###,##0");
}

// The level is checked before it indexes AlarmColor, so an odd level in LastAlarm gives no colour,
// as an empty log does.
std::optional<int32_t> alarmLabelColour(const Station& station) {
    const int level = station.LastAlarm.Level;
    if (station.header.AlarmCount == 0 || level < 1 || level > kLevels)
        return std::nullopt;
    return station.displayPrefs.AlarmColor[static_cast<std::size_t>(level)];
}

} // namespace varnek
