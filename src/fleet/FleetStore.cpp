/*
 * Keeps alarm events and each device's last values in memory and mirrors them in one binary file.
 * A change is encoded as a journal entry where the file can take one, then applied to the lists;
 * takeWrite() turns the collected state into one append, replacement or removal, and write()
 * carries that out without touching the object. Loading goes the other way: two report lists are
 * read, then the entries behind them are replayed. takeWrite() updates the flags before anything
 * reaches the disk, so writes must be carried out in the order taken and a failed one answered
 * with writeFailed().
 */
#include "fleet/FleetStore.h"

#include "model/ByteCodec.h"
#include "storage/BinaryFile.h"
#include "storage/StorageError.h"

#include <algorithm>
#include <utility>

namespace varnek {

namespace {

constexpr const char* kMagic = "VNKFLEET";
constexpr std::size_t kMagicSize = 8;
/// 1: the whole store only. 2: the whole store, then appended entries.
constexpr int16_t kWholeOnlyVersion = 1;
constexpr int16_t kVersion = 2;
// Bounds a count before it sizes a vector, so that a damaged count cannot ask for billions of
// elements.
constexpr int32_t kMaxCount = 1'000'000;

/// An appended entry: marker, kind, body length (int32), body (a report), checksum of kind, length and
/// body (uint32).
constexpr uint8_t kEntryMarker = 0xE5;
enum EntryKind : uint8_t { kAlarmEntry = 1, kLastValuesEntry = 2 };
// Marker (1), kind (1) and length (4). With the checksum behind it, a body of 20 bytes makes an
// entry of 6 + 20 + 4 = 30.
constexpr std::size_t kEntryHeadBytes = 6;
constexpr std::size_t kChecksumBytes = 4;
constexpr int32_t kMaxEntryBytes = 16 * 1024 * 1024;
/// The file is written whole again once it holds this many entries more than twice the store's reports.
constexpr std::size_t kSpareEntries = 1000;

// These numbers are stored in the files; renumbering them would make stored metrics read back as
// another kind.
enum ValueKind : uint8_t { kNull = 0, kWhole = 1, kReal = 2, kFlag = 3, kText = 4 };

// The fields carry no names, so readMetric() must take them in just this order. The historical
// mark is not among them.
void writeMetric(ByteWriter& w, const Metric& m) {
    w.varText(m.name);
    w.i32(static_cast<int32_t>(m.type));
    // -1 stands for "no timestamp" and is recognised by its sign; 0 is still a real stamp. A
    // double holds whole numbers exactly up to 2^53, far beyond present-day epoch milliseconds.
    w.f64(m.timestamp ? static_cast<double>(*m.timestamp) : -1.0);
    w.varText(m.units);
    if (const auto* i = std::get_if<int64_t>(&m.value)) {
        w.byte(kWhole);
        w.f64(static_cast<double>(*i));
    } else if (const auto* d = std::get_if<double>(&m.value)) {
        w.byte(kReal);
        w.f64(*d);
    } else if (const auto* b = std::get_if<bool>(&m.value)) {
        w.byte(kFlag);
        w.flag(*b);
    } else if (const auto* s = std::get_if<std::string>(&m.value)) {
        w.byte(kText);
        w.varText(*s);
    } else {
        w.byte(kNull);
    }
}

Metric readMetric(ByteReader& r) {
    Metric m;
    m.name = r.varText();
    m.type = static_cast<MetricType>(r.i32());
    if (const double stamp = r.f64(); stamp >= 0.0)
        m.timestamp = static_cast<uint64_t>(stamp);
    m.units = r.varText();
    switch (r.byte()) {
    case kNull:
        break;
    case kWhole:
        m.value = static_cast<int64_t>(r.f64());
        break;
    case kReal:
        m.value = r.f64();
        break;
    case kFlag:
        m.value = r.flag();
        break;
    case kText:
        m.value = r.varText();
        break;
    default:
        throw DecodeError(r.what() + ": unknown value kind at byte " + std::to_string(r.position() - 1));
    }
    return m;
}

int32_t readCount(ByteReader& r) {
    const int32_t n = r.i32();
    if (n < 0 || n > kMaxCount || r.pastEnd())
        throw DecodeError(r.what() + ": count " + std::to_string(n) + " out of range");
    return n;
}

std::vector<StoredReport> readReports(ByteReader& r);
void writeReport(ByteWriter& w, const StoredReport& report);

template <typename Reports> void writeReports(ByteWriter& w, const Reports& reports) {
    w.i32(static_cast<int32_t>(reports.size()));
    for (const StoredReport& report : reports)
        writeReport(w, report);
}

void writeReport(ByteWriter& w, const StoredReport& report) {
    w.varText(report.device);
    w.i32(static_cast<int32_t>(report.metrics.size()));
    for (const Metric& m : report.metrics)
        writeMetric(w, m);
}

StoredReport readReport(ByteReader& r) {
    StoredReport report;
    report.device = r.varText();
    report.metrics.resize(static_cast<std::size_t>(readCount(r)));
    for (Metric& m : report.metrics)
        m = readMetric(r);
    // A report cut short is found here, after its metrics were read, so that none is returned
    // filled from beyond the end.
    if (r.pastEnd())
        throw DecodeError(r.what() + ": ends inside a report");
    return report;
}

uint32_t checksum(std::span<const uint8_t> bytes) {
    uint32_t h = 2166136261u; // FNV-1a
    for (const uint8_t b : bytes)
        h = (h ^ b) * 16777619u;
    return h;
}

// Lowest byte first: 10 01 00 00 (hex) gives 0x110 = 272. The caller must make sure that four
// bytes exist from `at` on.
uint32_t u32At(std::span<const uint8_t> bytes, std::size_t at) {
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

// Keeps one report per device: a known device's report is overwritten in its place, a new device
// goes to the end.
void replaceByDevice(std::vector<StoredReport>& reports, StoredReport values) {
    const auto same = std::ranges::find(reports, values.device, &StoredReport::device);
    if (same != reports.end())
        *same = std::move(values);
    else
        reports.push_back(std::move(values));
}

struct FileContent {
    std::vector<StoredReport> alarms;
    std::vector<StoredReport> lastValues;
    std::size_t entries = 0;
    // At most 1, since reading stops at the first broken entry.
    std::size_t brokenOff = 0;
};

/// Applies the entries after the whole part; an entry cut off at the end of the file (a crash while
/// appending) is counted and left out.
void readEntries(std::span<const uint8_t> bytes, std::size_t at, FileContent& content) {
    while (at < bytes.size()) {
        const std::size_t left = bytes.size() - at;
        if (bytes[at] != kEntryMarker)
            throw DecodeError("broker store: byte " + std::to_string(at) + " does not begin an entry");
        // Below 10 bytes even the length field may be incomplete, so nothing more of the entry is
        // looked at.
        if (left < kEntryHeadBytes + kChecksumBytes) {
            ++content.brokenOff;
            return;
        }
        const auto length = static_cast<int32_t>(u32At(bytes, at + 2));
        // Judged before it enters the sum below: a negative length cast to size_t would become
        // huge and could wrap `end` around.
        if (length < 0 || length > kMaxEntryBytes)
            throw DecodeError("broker store: entry at byte " + std::to_string(at) + " declares " +
                              std::to_string(length) + " bytes");
        const std::size_t end = at + kEntryHeadBytes + static_cast<std::size_t>(length) + kChecksumBytes;
        if (end > bytes.size()) {
            ++content.brokenOff;
            return;
        }
        // Covers kind, length and body but not the marker, as journal() does. For a body of 20
        // bytes these are the 25 bytes from at + 1, and the checksum stands at at + 26.
        const auto checked = bytes.subspan(at + 1, kEntryHeadBytes - 1 + static_cast<std::size_t>(length));
        if (checksum(checked) != u32At(bytes, end - kChecksumBytes)) {
            // Only an entry that ends exactly with the file can be an unfinished write; a mismatch
            // with more bytes behind it is damage.
            if (end == bytes.size()) {
                ++content.brokenOff; // the last write did not reach the disk whole
                return;
            }
            throw DecodeError("broker store: entry at byte " + std::to_string(at) + " is damaged");
        }
        ByteReader r(bytes.subspan(at + kEntryHeadBytes, static_cast<std::size_t>(length)),
                     "broker store entry");
        StoredReport report = readReport(r);
        if (r.position() != static_cast<std::size_t>(length))
            throw DecodeError("broker store: entry at byte " + std::to_string(at) +
                              " has bytes after its report");
        // Replaying in file order gives a device's latest values the last word and keeps the
        // alarms oldest first. The alarms are not limited here; load() cuts them to the capacity.
        switch (bytes[at + 1]) {
        case kAlarmEntry:
            content.alarms.push_back(std::move(report));
            break;
        case kLastValuesEntry:
            replaceByDevice(content.lastValues, std::move(report));
            break;
        default:
            throw DecodeError("broker store: entry at byte " + std::to_string(at) + " of unknown kind");
        }
        ++content.entries;
        at = end;
    }
}

// A template because the store holds its alarms in a deque while encode() is given a vector.
template <typename Alarms>
std::vector<uint8_t> encodeWhole(const Alarms& alarms, const std::vector<StoredReport>& lastValues) {
    ByteWriter w;
    w.fixedText(kMagic, kMagicSize);
    w.i16(kVersion);
    writeReports(w, alarms);
    writeReports(w, lastValues);
    return w.take();
}

FileContent decodeFile(std::span<const uint8_t> bytes) {
    ByteReader r(bytes, "broker store");
    if (r.fixedText(kMagicSize) != kMagic)
        throw DecodeError("broker store: not a store file");
    const int16_t version = r.i16();
    if (version != kVersion && version != kWholeOnlyVersion)
        throw DecodeError("broker store: unknown version " + std::to_string(version));
    FileContent content;
    content.alarms = readReports(r);
    content.lastValues = readReports(r);
    if (version == kWholeOnlyVersion && r.position() != bytes.size())
        throw DecodeError("broker store: " + std::to_string(bytes.size() - r.position()) +
                          " bytes after the end");
    readEntries(bytes, r.position(), content);
    return content;
}

std::vector<StoredReport> readReports(ByteReader& r) {
    std::vector<StoredReport> reports(static_cast<std::size_t>(readCount(r)));
    for (StoredReport& report : reports)
        report = readReport(r);
    return reports;
}

} // namespace

// The capacity is at least 1: with 0, keepAlarm() would pop from an empty queue.
FleetStore::FleetStore(std::filesystem::path file, std::size_t alarmCapacity)
    : file_(std::move(file)), capacity_(std::max<std::size_t>(alarmCapacity, 1)) {}

std::vector<uint8_t> FleetStore::encode(const std::vector<StoredReport>& alarms,
                                        const std::vector<StoredReport>& lastValues) {
    return encodeWhole(alarms, lastValues);
}

// Decodes into a local first, so the caller's vectors stay as they were when decodeFile() throws.
// The alarms come back without a capacity limit.
void FleetStore::decode(std::span<const uint8_t> bytes, std::vector<StoredReport>& alarms,
                        std::vector<StoredReport>& lastValues) {
    FileContent content = decodeFile(bytes);
    alarms = std::move(content.alarms);
    lastValues = std::move(content.lastValues);
}

// clear() asks for a whole write, which is withdrawn at once; otherwise the next takeWrite() on
// the empty store would remove a file that failed to read. The lists are filled only after
// decoding succeeded. If something is added after a failed load, fileHoldsStore_ is still false
// and the next write replaces the file.
void FleetStore::load() {
    clear();
    wholeFileDue_ = false;
    fileHoldsStore_ = false;
    fileEntries_ = 0;
    brokenOff_ = 0;
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    const BinaryFile in(file_, BinaryFile::Mode::ReadOnly);
    FileContent content = decodeFile(in.read(0, static_cast<std::size_t>(in.size())));
    // The newest alarms are at the end: with 1200 in the file and a capacity of 1000, the first
    // 200 are skipped. They do not count as dropped.
    const std::size_t keep = std::min(content.alarms.size(), capacity_);
    alarms_.assign(std::make_move_iterator(content.alarms.end() - static_cast<std::ptrdiff_t>(keep)),
                   std::make_move_iterator(content.alarms.end()));
    lastValues_ = std::move(content.lastValues);
    fileHoldsStore_ = true;
    fileEntries_ = content.entries;
    brokenOff_ = content.brokenOff;
    // Nothing may follow a broken-off entry: the next write is a whole one.
    wholeFileDue_ = brokenOff_ > 0;
}

// The entry is made first because the report is then moved into the queue. An alarm pushed out of
// a full queue needs no entry of its own, since load() applies the capacity again.
void FleetStore::addAlarm(StoredReport alarm) {
    journal(kAlarmEntry, alarm);
    keepAlarm(std::move(alarm));
}

void FleetStore::setLastValues(StoredReport values) {
    journal(kLastValuesEntry, values);
    keepLastValues(std::move(values));
}

void FleetStore::keepAlarm(StoredReport alarm) {
    if (alarms_.size() >= capacity_) {
        alarms_.pop_front();
        ++dropped_;
    }
    alarms_.push_back(std::move(alarm));
}

void FleetStore::keepLastValues(StoredReport values) {
    replaceByDevice(lastValues_, std::move(values));
}

void FleetStore::journal(uint8_t kind, const StoredReport& report) {
    if (wholeFileDue_ || !fileHoldsStore_)
        return; // the next write is a whole one and carries this change
    ByteWriter body;
    writeReport(body, report);
    ByteWriter entry;
    entry.byte(kEntryMarker);
    entry.byte(kind);
    entry.i32(static_cast<int32_t>(body.size()));
    entry.bytes(body.data());
    const std::vector<uint8_t> bytes = entry.take();
    journal_.insert(journal_.end(), bytes.begin(), bytes.end());
    // journal_ now ends with the new entry; the + 1 skips its marker, so the sum covers exactly
    // what readEntries() checks.
    const uint32_t sum = checksum(std::span(journal_).subspan(journal_.size() - bytes.size() + 1));
    for (int i = 0; i < 4; ++i)
        journal_.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    ++fileEntries_;
    // With 5 reports kept the limit is 2 * 5 + 1000 = 1010, so the 1011th entry asks for a whole
    // write.
    if (fileEntries_ > 2 * (alarms_.size() + lastValues_.size()) + kSpareEntries)
        wholeFileDue_ = true; // mostly entries that later ones replaced or pushed out
}

// The file itself is untouched until the next write, which removes it if the store is still empty
// by then and replaces it otherwise.
void FleetStore::clear() {
    alarms_.clear();
    lastValues_.clear();
    dropped_ = 0;
    journal_.clear();
    wholeFileDue_ = true;
}

StoreWrite FleetStore::takeWrite() {
    StoreWrite w;
    // The lists already contain what the collected entries say, so a whole write discards the
    // journal. The second condition covers the first content of a store that has no file to append
    // to.
    if (wholeFileDue_ || (!fileHoldsStore_ && !empty())) {
        journal_.clear();
        wholeFileDue_ = false;
        fileEntries_ = 0;
        fileHoldsStore_ = !empty();
        if (empty()) {
            w.kind = StoreWrite::Kind::Remove;
        } else {
            w.kind = StoreWrite::Kind::Replace;
            w.bytes = encodeWhole(alarms_, lastValues_);
        }
        return w;
    }
    if (journal_.empty())
        return w;
    w.kind = StoreWrite::Kind::Append;
    w.bytes = std::exchange(journal_, {});
    return w;
}

void FleetStore::save() {
    try {
        // takeWrite() has already counted the change as written, so the flag must be set again
        // before the exception goes on, or the change would stay missing from the file.
        write(file_, takeWrite());
    } catch (...) {
        writeFailed();
        throw;
    }
}

void FleetStore::write(const std::filesystem::path& file, const StoreWrite& w) {
    std::error_code ignored;
    switch (w.kind) {
    case StoreWrite::Kind::Nothing:
        return;
    case StoreWrite::Kind::Remove: {
        std::error_code ec;
        // A file that is already gone is no error: remove() then returns false and leaves `ec`
        // clear.
        if (std::filesystem::remove(file, ec); ec)
            throw StorageError("Cannot remove " + file.string() + ": " + ec.message(), file, ec.value());
        return;
    }
    case StoreWrite::Kind::Append: {
        BinaryFile out(file);
        out.write(out.size(), w.bytes);
        out.flush();
        return;
    }
    case StoreWrite::Kind::Replace:
        break;
    }
    // Beside the target, so the rename stays within one file system. The old file is intact up to
    // that rename, and the leftover of an interrupted write goes first.
    const auto fresh = std::filesystem::path(file.string() + ".new");
    std::filesystem::remove(fresh, ignored);
    try {
        BinaryFile out(fresh);
        out.write(0, w.bytes);
        out.flush();
    } catch (...) {
        std::filesystem::remove(fresh, ignored);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(fresh, file, ec);
    if (ec) {
        std::filesystem::remove(fresh, ignored);
        throw StorageError("Cannot replace " + file.string() + ": " + ec.message(), file, ec.value());
    }
}

} // namespace varnek
