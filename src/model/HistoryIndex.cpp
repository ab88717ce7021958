/*
 * Writes and reads one history index entry as a plain run of values, where a field is known by its
 * position alone. encode and decodeHistoryIndex must therefore go through the same fields in the
 * same order and widths, or the fields after a mismatch are read from the wrong bytes.
 */
#include "model/HistoryIndex.h"

namespace varnek {

void encode(ByteWriter& w, const HistoryIndex& h) {
    w.f64(h.TimeStamp);
    for (float v : h.Speed)
        w.f32(v);
    w.fixedText(h.SerialNumber, HistoryIndex::kSerialNumberLength);
    for (float v : h.SpeedMin)
        w.f32(v);
    // The 8 + 12 + 20 + 12 bytes before it put this block at 52. Reserved bytes are carried in the
    // struct, so an entry read and written again keeps them.
    w.bytes(h.Reserved52);
    for (float v : h.SpeedMax)
        w.f32(v);
    w.bytes(h.Reserved84);
    for (int16_t v : h.OneXLine)
        w.i16(v);
    w.bytes(h.Reserved110);
    w.i16(h.VersionMajor);
    w.i16(h.VersionMinor);
    w.i16(h.VersionRevision);
    w.i32(h.ConfigSlot);
    w.i32(h.TimePosition);
    w.i32(h.TimeBytes);
    w.i32(h.BlockNumber);
    w.i16(h.Milliseconds);
}

HistoryIndex decodeHistoryIndex(ByteReader& r) {
    HistoryIndex h;
    h.TimeStamp = r.f64();
    for (float& v : h.Speed)
        v = r.f32();
    h.SerialNumber = r.fixedText(HistoryIndex::kSerialNumberLength);
    for (float& v : h.SpeedMin)
        v = r.f32();
    h.Reserved52 = r.bytes<20>();
    for (float& v : h.SpeedMax)
        v = r.f32();
    h.Reserved84 = r.bytes<20>();
    for (int16_t& v : h.OneXLine)
        v = r.i16();
    h.Reserved110 = r.bytes<4>();
    h.VersionMajor = r.i16();
    h.VersionMinor = r.i16();
    h.VersionRevision = r.i16();
    h.ConfigSlot = r.i32();
    h.TimePosition = r.i32();
    h.TimeBytes = r.i32();
    h.BlockNumber = r.i32();
    h.Milliseconds = r.i16();
    return h;
}

} // namespace varnek
