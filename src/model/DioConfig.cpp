/*
 * Stores a DioConfig field by field in a fixed order, which decodeDioConfig repeats; each array is
 * written whole before the next one starts.
 */
#include "model/DioConfig.h"

namespace varnek {

void encode(ByteWriter& w, const DioConfig& d) {
    w.i16(d.VersionStamp);
    w.i16(d.ComPort);
    // With four channels, the other fields take 70 of the 86 stored bytes, which leaves two bytes
    // for each of the eight flags.
    for (bool v : d.DioEnabled)
        w.flag(v);
    for (bool v : d.NormallyClosed)
        w.flag(v);
    for (float v : d.PulseSeconds)
        w.f32(v);
    for (const auto& s : d.AlarmMap)
        w.fixedText(s, DioConfig::kAlarmMapLength);
    for (int16_t v : d.IsInput)
        w.i16(v);
    for (int16_t v : d.InputAction)
        w.i16(v);
    w.i16(d.RelayModel);
}

DioConfig decodeDioConfig(ByteReader& r) {
    DioConfig d;
    d.VersionStamp = r.i16();
    d.ComPort = r.i16();
    for (bool& v : d.DioEnabled)
        v = r.flag();
    for (bool& v : d.NormallyClosed)
        v = r.flag();
    for (float& v : d.PulseSeconds)
        v = r.f32();
    // The length must match the one used in encode, or the fields after the maps would shift.
    for (auto& s : d.AlarmMap)
        s = r.fixedText(DioConfig::kAlarmMapLength);
    for (int16_t& v : d.IsInput)
        v = r.i16();
    for (int16_t& v : d.InputAction)
        v = r.i16();
    d.RelayModel = r.i16();
    return d;
}

} // namespace varnek
