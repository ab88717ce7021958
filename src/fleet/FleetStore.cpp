#include "fleet/FleetStore.h"

#include "model/ByteCodec.h"
#include "storage/BinaryFile.h"
#include "storage/StorageError.h"

#include <algorithm>

namespace varnek {

namespace {

constexpr const char* kMagic = "VNKFLEET";
constexpr std::size_t kMagicSize = 8;
constexpr int16_t kVersion = 1;
constexpr int32_t kMaxCount = 1'000'000;

enum ValueKind : uint8_t { kNull = 0, kWhole = 1, kReal = 2, kFlag = 3, kText = 4 };

void writeMetric(ByteWriter& w, const Metric& m) {
    w.varText(m.name);
    w.i32(static_cast<int32_t>(m.type));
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

void writeReports(ByteWriter& w, const std::vector<StoredReport>& reports) {
    w.i32(static_cast<int32_t>(reports.size()));
    for (const StoredReport& report : reports) {
        w.varText(report.device);
        w.i32(static_cast<int32_t>(report.metrics.size()));
        for (const Metric& m : report.metrics)
            writeMetric(w, m);
    }
}

std::vector<StoredReport> readReports(ByteReader& r) {
    std::vector<StoredReport> reports(static_cast<std::size_t>(readCount(r)));
    for (StoredReport& report : reports) {
        report.device = r.varText();
        report.metrics.resize(static_cast<std::size_t>(readCount(r)));
        for (Metric& m : report.metrics)
            m = readMetric(r);
        if (r.pastEnd())
            throw DecodeError(r.what() + ": ends inside a report");
    }
    return reports;
}

} // namespace

FleetStore::FleetStore(std::filesystem::path file, std::size_t alarmCapacity)
    : file_(std::move(file)), capacity_(std::max<std::size_t>(alarmCapacity, 1)) {}

std::vector<uint8_t> FleetStore::encode(const std::vector<StoredReport>& alarms,
                                        const std::vector<StoredReport>& lastValues) {
    ByteWriter w;
    w.fixedText(kMagic, kMagicSize);
    w.i16(kVersion);
    writeReports(w, alarms);
    writeReports(w, lastValues);
    return w.take();
}

void FleetStore::decode(std::span<const uint8_t> bytes, std::vector<StoredReport>& alarms,
                        std::vector<StoredReport>& lastValues) {
    ByteReader r(bytes, "broker store");
    if (r.fixedText(kMagicSize) != kMagic)
        throw DecodeError("broker store: not a store file");
    if (const int16_t version = r.i16(); version != kVersion)
        throw DecodeError("broker store: unknown version " + std::to_string(version));
    std::vector<StoredReport> a = readReports(r);
    std::vector<StoredReport> v = readReports(r);
    if (r.position() != bytes.size())
        throw DecodeError("broker store: " + std::to_string(bytes.size() - r.position()) +
                          " bytes after the end");
    alarms = std::move(a);
    lastValues = std::move(v);
}

void FleetStore::load() {
    clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    const BinaryFile in(file_, BinaryFile::Mode::ReadOnly);
    const std::vector<uint8_t> bytes = in.read(0, static_cast<std::size_t>(in.size()));
    std::vector<StoredReport> alarms;
    std::vector<StoredReport> lastValues;
    decode(bytes, alarms, lastValues);
    alarms_ = std::move(alarms);
    lastValues_ = std::move(lastValues);
    if (alarms_.size() > capacity_)
        alarms_.erase(alarms_.begin(), alarms_.end() - static_cast<std::ptrdiff_t>(capacity_));
}

void FleetStore::save() const {
    std::error_code ignored;
    if (empty()) {
        std::error_code ec;
        if (std::filesystem::remove(file_, ec); ec)
            throw StorageError("Cannot remove " + file_.string() + ": " + ec.message(), file_, ec.value());
        return;
    }
    const auto fresh = std::filesystem::path(file_.string() + ".new");
    std::filesystem::remove(fresh, ignored);
    {
        BinaryFile out(fresh);
        out.write(0, encode(alarms_, lastValues_));
        out.flush();
    }
    std::error_code ec;
    std::filesystem::rename(fresh, file_, ec);
    if (ec) {
        std::filesystem::remove(fresh, ignored);
        throw StorageError("Cannot replace " + file_.string() + ": " + ec.message(), file_, ec.value());
    }
}

void FleetStore::addAlarm(StoredReport alarm) {
    if (alarms_.size() >= capacity_) {
        alarms_.erase(alarms_.begin());
        ++dropped_;
    }
    alarms_.push_back(std::move(alarm));
}

void FleetStore::setLastValues(StoredReport values) {
    const auto same = std::ranges::find(lastValues_, values.device, &StoredReport::device);
    if (same != lastValues_.end())
        *same = std::move(values);
    else
        lastValues_.push_back(std::move(values));
}

void FleetStore::clear() {
    alarms_.clear();
    lastValues_.clear();
    dropped_ = 0;
}

} // namespace varnek
