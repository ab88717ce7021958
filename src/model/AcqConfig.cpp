/*
 * Writes and reads the acquisition settings as one packed record. Fields carry no tags or padding,
 * so their position alone identifies them, and both functions and visitFields must keep the same
 * order and widths.
 */
#include "model/AcqConfig.h"

namespace varnek {

// The widths add up to kStoredSize, 106 bytes. Reserved and legacy fields are written too, because
// dropping one would shift everything after it: Reserved94 starts at byte 94 and ContStoreSeconds
// at 98.
void encode(ByteWriter& w, const AcqConfig& a) {
    w.i16(a.Averages);
    w.i32(a.BlockSize);
    w.f64(a.AnalysisFreq);
    w.i16(a.FftWindow);
    w.f32(a.DeltaSpeed);
    w.f32(a.DeltaTime);
    w.i32(a.FifoRecords);
    w.i16(a.ProbePairCount);
    w.i16(a.VersionMajor);
    w.i16(a.DeltaTimeUnits);
    w.i16(a.DeltaSpeedUnits);
    w.i32(a.SizeMarker);
    w.i32(a.ConfigSlots);
    w.i32(a.AlarmLogRecords);
    w.i16(a.Reserved48);
    w.i16(a.LegacyPreAlarm);
    w.i16(a.LegacyPostAlarm);
    w.f32(a.LowCutSingle);
    w.f32(a.LowCutDouble);
    w.f32(a.SpeedRangeLow);
    w.f32(a.SpeedRangeHigh);
    w.i16(a.RpmRangeApplies);
    w.i16(a.VersionMinorRev);
    w.bytes(a.LegacyMachineName);
    w.bytes(a.Reserved94);
    w.i32(a.ContStoreSeconds);
    w.f32(a.LowCutNone);
}

// A short record does not fail: bytes past its end read as zero, so one of 98 bytes gives
// ContStoreSeconds and LowCutNone as 0.
AcqConfig decodeAcqConfig(ByteReader& r) {
    AcqConfig a;
    a.Averages = r.i16();
    a.BlockSize = r.i32();
    a.AnalysisFreq = r.f64();
    a.FftWindow = r.i16();
    a.DeltaSpeed = r.f32();
    a.DeltaTime = r.f32();
    a.FifoRecords = r.i32();
    a.ProbePairCount = r.i16();
    a.VersionMajor = r.i16();
    a.DeltaTimeUnits = r.i16();
    a.DeltaSpeedUnits = r.i16();
    a.SizeMarker = r.i32();
    a.ConfigSlots = r.i32();
    a.AlarmLogRecords = r.i32();
    a.Reserved48 = r.i16();
    a.LegacyPreAlarm = r.i16();
    a.LegacyPostAlarm = r.i16();
    a.LowCutSingle = r.f32();
    a.LowCutDouble = r.f32();
    a.SpeedRangeLow = r.f32();
    a.SpeedRangeHigh = r.f32();
    a.RpmRangeApplies = r.i16();
    a.VersionMinorRev = r.i16();
    a.LegacyMachineName = r.bytes<20>();
    a.Reserved94 = r.bytes<4>();
    a.ContStoreSeconds = r.i32();
    a.LowCutNone = r.f32();
    return a;
}

} // namespace varnek
