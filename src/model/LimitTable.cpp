#include "model/LimitTable.h"

namespace varnek {

std::size_t LimitTable::storedSize() const {
    std::size_t n = kFixedStoredSize;
    for (const auto& s : BandName)
        n += s.size();
    return n;
}

void encode(ByteWriter& w, const LimitTable& t) {
    for (const auto& s : t.BandName)
        w.varText(s);
    for (float v : t.BandLow)
        w.f32(v);
    for (float v : t.BandHigh)
        w.f32(v);
    for (int16_t v : t.BandMeasure)
        w.i16(v);
    for (bool v : t.BandDefined)
        w.flag(v);
    for (int16_t v : t.BandUnits)
        w.i16(v);
    for (float v : t.Limit)
        w.f32(v);
}

LimitTable decodeLimitTable(ByteReader& r) {
    LimitTable t;
    for (auto& s : t.BandName)
        s = r.varText();
    for (float& v : t.BandLow)
        v = r.f32();
    for (float& v : t.BandHigh)
        v = r.f32();
    for (int16_t& v : t.BandMeasure)
        v = r.i16();
    for (bool& v : t.BandDefined)
        v = r.flag();
    for (int16_t& v : t.BandUnits)
        v = r.i16();
    for (float& v : t.Limit)
        v = r.f32();
    return t;
}

} // namespace varnek
