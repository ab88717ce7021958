#pragma once
// Damage made by hand in a stored history, the way a bad disk or a crashed writer would leave it: one
// field of one record's index entry, gauge values or samples overwritten.

#include "model/ByteCodec.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "storage/BinaryFile.h"
#include "storage/ProjectPaths.h"

#include <cstdint>
#include <filesystem>

namespace varnek::test {

// Offsets inside a 156-byte index slot.
inline constexpr uint64_t kIndexTimeStampAt = 0;
inline constexpr uint64_t kIndexSpeedAt = 8;
inline constexpr uint64_t kIndexTimePositionAt = 124;

inline void patchBytes(const std::filesystem::path& file, uint64_t at, const ByteWriter& w) {
    BinaryFile f(file);
    f.write(at, w.data());
}

inline uint64_t indexSlot(int32_t record) {
    return static_cast<uint64_t>(record - 1) * HistoryIndex::kSlotSize;
}

inline HistoryIndex storedIndex(const std::filesystem::path& base, int32_t record) {
    const BinaryFile f(projectFile(base, kIndexFile), BinaryFile::Mode::ReadOnly);
    const auto bytes = f.read(indexSlot(record), HistoryIndex::kStoredSize);
    ByteReader r(bytes);
    return decodeHistoryIndex(r);
}

inline void damageTimeStamp(const std::filesystem::path& base, int32_t record, double stamp) {
    ByteWriter w;
    w.f64(stamp);
    patchBytes(projectFile(base, kIndexFile), indexSlot(record) + kIndexTimeStampAt, w);
}

inline void damageSpeed(const std::filesystem::path& base, int32_t record, float rpm) {
    ByteWriter w;
    w.f32(rpm);
    patchBytes(projectFile(base, kIndexFile), indexSlot(record) + kIndexSpeedAt, w);
}

inline void damageTimePosition(const std::filesystem::path& base, int32_t record, int32_t position) {
    ByteWriter w;
    w.i32(position);
    patchBytes(projectFile(base, kIndexFile), indexSlot(record) + kIndexTimePositionAt, w);
}

/// Gauge value of tach reference 1.
inline void damageGauge(const std::filesystem::path& base, int32_t record, int channel, int bin, float v) {
    ByteWriter w;
    w.f32(v);
    patchBytes(
        projectFile(base, kFirstGaugeFile),
        static_cast<uint64_t>(record - 1) * GaugeValues::kSlotSize + GaugeValues::index(channel, bin) * 4, w);
}

/// Sample `sample` (0-based, channel by channel) of a record's time data.
inline void damageSample(const std::filesystem::path& base, int32_t record, std::size_t sample, float v) {
    ByteWriter w;
    w.f32(v);
    const HistoryIndex index = storedIndex(base, record);
    patchBytes(projectFile(base, kTimeFile), static_cast<uint64_t>(index.TimePosition - 1) + sample * 4, w);
}

} // namespace varnek::test
