/*
 * Writes and reads the station record as a plain sequence of unlabelled fields, so both directions
 * must keep the same order and the same project count.
 */
#include "model/StationIni.h"

namespace varnek {

void encode(ByteWriter& w, const StationIni& s) {
    w.flag(s.AcqWasOn);
    w.flag(s.LimitCheckWasOn);
    w.bytes(s.Unused);
    for (const auto& p : s.RecentProjects)
        w.varText(p);
    w.flag(s.DioWasOn);
}

StationIni decodeStationIni(ByteReader& r) {
    StationIni s;
    s.AcqWasOn = r.flag();
    s.LimitCheckWasOn = r.flag();
    s.Unused = r.bytes<4>();
    for (auto& p : s.RecentProjects)
        p = r.varText();
    s.DioWasOn = r.flag();
    return s;
}

} // namespace varnek
