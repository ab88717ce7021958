#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// Index entry of one history record (.vnk6). Stored form 138 bytes in a 156-byte slot.
/// Per-tach arrays are 1..3 on disk and 0..2 here.
struct HistoryIndex {
    double TimeStamp = 0.0; // 0.0 marks a slot never written
    std::array<float, kMaxTachs> Speed{};
    std::string SerialNumber; // text of 20
    std::array<float, kMaxTachs> SpeedMin{};
    std::array<uint8_t, 20> Reserved52{};
    std::array<float, kMaxTachs> SpeedMax{};
    std::array<uint8_t, 20> Reserved84{};
    std::array<int16_t, kMaxTachs> OneXLine{};
    std::array<uint8_t, 4> Reserved110{};
    int16_t VersionMajor = 0;
    int16_t VersionMinor = 0;
    int16_t VersionRevision = 0;
    int32_t ConfigSlot = 0;
    int32_t TimePosition = 0; // 1-based byte position of the time data in .vnk7
    int32_t TimeBytes = 0;    // BlockSize x 32
    int32_t BlockNumber = 0;
    int16_t Milliseconds = 0;

    static constexpr std::size_t kStoredSize = 138;
    static constexpr std::size_t kSlotSize = 156;
    static constexpr std::size_t kSerialNumberLength = 20;

    friend bool operator==(const HistoryIndex&, const HistoryIndex&) = default;
};

template <class H, class V>
requires FieldsOf<H, HistoryIndex>
void visitFields(H& h, V& v) {
    fields(v, h.TimeStamp, h.Speed);
    v.text(h.SerialNumber, HistoryIndex::kSerialNumberLength);
    fields(v, h.SpeedMin, h.Reserved52, h.SpeedMax, h.Reserved84, h.OneXLine, h.Reserved110, h.VersionMajor,
           h.VersionMinor, h.VersionRevision, h.ConfigSlot, h.TimePosition, h.TimeBytes, h.BlockNumber,
           h.Milliseconds);
}

inline HistoryIndex decodeHistoryIndex(ByteReader& r) {
    return decodePacked<HistoryIndex>(r);
}

} // namespace varnek
