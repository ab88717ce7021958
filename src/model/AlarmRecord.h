#pragma once

#include "model/RecordFields.h"

#include <cstdint>

namespace varnek {

/// One alarm-log entry (.vnk19). Stored form 26 bytes in a 64-byte slot.
struct AlarmRecord {
    double TimeStamp = 0.0; // 0.0 in an empty slot
    int16_t Milliseconds = 0;
    int16_t Channel = 0;    // 1..8
    int16_t Tach = 0;       // 1..3
    int16_t Bin = 0;        // 1..10
    int16_t Level = 0;      // 1 HI-HI, 2 HI, 3 LO, 4 LO-LO
    int32_t FifoRecord = 0; // FifoPointer when the alarm was logged
    float Value = 0.0f;

    static constexpr std::size_t kStoredSize = 26;
    static constexpr std::size_t kSlotSize = 64;

    friend bool operator==(const AlarmRecord&, const AlarmRecord&) = default;
};

template <class A, class V>
requires FieldsOf<A, AlarmRecord>
void visitFields(A& a, V& v) {
    fields(v, a.TimeStamp, a.Milliseconds, a.Channel, a.Tach, a.Bin, a.Level, a.FifoRecord, a.Value);
}

inline AlarmRecord decodeAlarmRecord(ByteReader& r) {
    return decodePacked<AlarmRecord>(r);
}

} // namespace varnek
