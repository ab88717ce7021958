/*
 * Writes and reads one alarm-log entry field by field in a fixed order, 26 bytes in all; padding
 * to the 64-byte slot is not added here.
 */
#include "model/AlarmRecord.h"

namespace varnek {

void encode(ByteWriter& w, const AlarmRecord& a) {
    w.f64(a.TimeStamp);
    w.i16(a.Milliseconds);
    w.i16(a.Channel);
    w.i16(a.Tach);
    w.i16(a.Bin);
    w.i16(a.Level);
    w.i32(a.FifoRecord);
    w.f32(a.Value);
}

AlarmRecord decodeAlarmRecord(ByteReader& r) {
    AlarmRecord a;
    a.TimeStamp = r.f64();
    a.Milliseconds = r.i16();
    a.Channel = r.i16();
    a.Tach = r.i16();
    a.Bin = r.i16();
    a.Level = r.i16();
    a.FifoRecord = r.i32();
    a.Value = r.f32();
    return a;
}

} // namespace varnek
