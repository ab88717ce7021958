/*
 * Stores gauge values as plain numbers in array order; a GaugeSet is its values, then its peaks,
 * then its peak times.
 */
#include "model/GaugeSet.h"

namespace varnek {

void encode(ByteWriter& w, const GaugeValues& g) {
    for (float v : g.v)
        w.f32(v);
}

GaugeValues decodeGaugeValues(ByteReader& r) {
    GaugeValues g;
    for (float& v : g.v)
        v = r.f32();
    return g;
}

void encode(ByteWriter& w, const GaugeSet& g) {
    encode(w, g.value);
    encode(w, g.peak);
    // The two float planes take 640 bytes before this point, and the 80 doubles take another 640.
    for (double t : g.peakTime)
        w.f64(t);
}

GaugeSet decodeGaugeSet(ByteReader& r) {
    GaugeSet g;
    g.value = decodeGaugeValues(r);
    g.peak = decodeGaugeValues(r);
    for (double& t : g.peakTime)
        t = r.f64();
    return g;
}

} // namespace varnek
