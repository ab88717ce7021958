#pragma once

#include "model/RecordFields.h"

#include <array>
#include <cstdint>

namespace varnek {

/// Acquisition and storage settings; one per configuration slot. Stored form 106 bytes.
struct AcqConfig {
    int16_t Averages = 0;
    int32_t BlockSize = 0;
    double AnalysisFreq = 0.0;
    int16_t FftWindow = 0; // 0 None, 1 Hanning, 2 Flat Top, 3 Blackman Harris
    float DeltaSpeed = 0.0f;
    float DeltaTime = 0.0f;
    int32_t FifoRecords = 0;
    int16_t ProbePairCount = 0;
    int16_t VersionMajor = 0;
    int16_t DeltaTimeUnits = 0;  // 0 Sec, 1 Min, 2 Hr, 3 Day, 4 none
    int16_t DeltaSpeedUnits = 0; // 0 RPM, 1 Hz, 2 kCPM, 3 none
    int32_t SizeMarker = 0;
    int32_t ConfigSlots = 0;
    int32_t AlarmLogRecords = 0;
    int16_t Reserved48 = 0;
    int16_t LegacyPreAlarm = 0;
    int16_t LegacyPostAlarm = 0;
    float LowCutSingle = 0.0f;
    float LowCutDouble = 0.0f;
    float SpeedRangeLow = 0.0f;
    float SpeedRangeHigh = 0.0f;
    int16_t RpmRangeApplies = 0; // 0 Not Applied, 1 Data Only, 2 Alarms Only, 3 Data and Alarms
    int16_t VersionMinorRev = 0;
    std::array<uint8_t, 20> LegacyMachineName{};
    std::array<uint8_t, 4> Reserved94{};
    int32_t ContStoreSeconds = 0;
    float LowCutNone = 0.0f;

    static constexpr std::size_t kStoredSize = 106;

    friend bool operator==(const AcqConfig&, const AcqConfig&) = default;
};

template <class A, class V>
requires FieldsOf<A, AcqConfig>
void visitFields(A& a, V& v) {
    fields(v, a.Averages, a.BlockSize, a.AnalysisFreq, a.FftWindow, a.DeltaSpeed, a.DeltaTime, a.FifoRecords,
           a.ProbePairCount, a.VersionMajor, a.DeltaTimeUnits, a.DeltaSpeedUnits, a.SizeMarker, a.ConfigSlots,
           a.AlarmLogRecords, a.Reserved48, a.LegacyPreAlarm, a.LegacyPostAlarm, a.LowCutSingle,
           a.LowCutDouble, a.SpeedRangeLow, a.SpeedRangeHigh, a.RpmRangeApplies, a.VersionMinorRev,
           a.LegacyMachineName, a.Reserved94, a.ContStoreSeconds, a.LowCutNone);
}

inline AcqConfig decodeAcqConfig(ByteReader& r) {
    return decodePacked<AcqConfig>(r);
}

} // namespace varnek
