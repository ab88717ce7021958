/*
 * Writes a plot window arrangement to its stored form and reads it back, one primitive per array
 * element. encode and decodePlotSet name the fields in the same order; since nothing in the bytes
 * marks a field, a change to one order has to be made in the other and in visitFields in the
 * header.
 */
#include "model/PlotSet.h"

namespace varnek {

namespace {

template <typename A> void putI16(ByteWriter& w, const A& a) {
    for (int16_t v : a)
        w.i16(v);
}
template <typename A> void putI32(ByteWriter& w, const A& a) {
    for (int32_t v : a)
        w.i32(v);
}
// A flag takes two bytes like an int16, so the flags of eight windows fill 16 bytes.
template <typename A> void putFlags(ByteWriter& w, const A& a) {
    for (bool v : a)
        w.flag(v);
}
template <typename A> void getI16(ByteReader& r, A& a) {
    for (int16_t& v : a)
        v = r.i16();
}
template <typename A> void getI32(ByteReader& r, A& a) {
    for (int32_t& v : a)
        v = r.i32();
}
template <typename A> void getFlags(ByteReader& r, A& a) {
    for (bool& v : a)
        v = r.flag();
}

} // namespace

void encode(ByteWriter& w, const PlotSet& p) {
    w.f32(p.Version);
    w.i16(p.WindowCount);
    putI32(w, p.WinLeft);
    putI32(w, p.WinTop);
    putI32(w, p.WinWidth);
    putI32(w, p.WinHeight);
    putI16(w, p.PlotKind);
    putI16(w, p.TraceChannel);
    putI16(w, p.ScaleMode);
    putI16(w, p.XUnit);
    putFlags(w, p.LogScale);
    putFlags(w, p.ShowLimits);
    putFlags(w, p.ShowCursorValues);
    putFlags(w, p.RunoutComp);
    // The reserved arrays are written from the record, so what was read into them survives a save.
    // Reserved374 begins at byte 374: 6 bytes for the first two fields, 128 for the window
    // positions and sizes, and 240 for the int16 and flag arrays before it.
    putI16(w, p.Reserved374);
    putI16(w, p.OrbitMode);
    putI16(w, p.Reserved406);
    putFlags(w, p.PeakCursorLock);
    putI16(w, p.RevFilter);
    putI16(w, p.StripBands);
    putI16(w, p.BandFilter);
    putFlags(w, p.ShowGaugeList);
    putFlags(w, p.ShowBaseline);
    putI16(w, p.Reserved550);
    putI16(w, p.CursorMode);
    putFlags(w, p.CursorLock);
}

PlotSet decodePlotSet(ByteReader& r) {
    PlotSet p;
    p.Version = r.f32();
    p.WindowCount = r.i16();
    getI32(r, p.WinLeft);
    getI32(r, p.WinTop);
    getI32(r, p.WinWidth);
    getI32(r, p.WinHeight);
    getI16(r, p.PlotKind);
    getI16(r, p.TraceChannel);
    getI16(r, p.ScaleMode);
    getI16(r, p.XUnit);
    getFlags(r, p.LogScale);
    getFlags(r, p.ShowLimits);
    getFlags(r, p.ShowCursorValues);
    getFlags(r, p.RunoutComp);
    getI16(r, p.Reserved374);
    getI16(r, p.OrbitMode);
    getI16(r, p.Reserved406);
    getFlags(r, p.PeakCursorLock);
    getI16(r, p.RevFilter);
    getI16(r, p.StripBands);
    getI16(r, p.BandFilter);
    getFlags(r, p.ShowGaugeList);
    getFlags(r, p.ShowBaseline);
    getI16(r, p.Reserved550);
    getI16(r, p.CursorMode);
    getFlags(r, p.CursorLock);
    return p;
}

} // namespace varnek
