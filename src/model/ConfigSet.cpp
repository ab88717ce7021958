/*
 * Writes and reads a ConfigSet as its two parts back to back, acq first.
 */
#include "model/ConfigSet.h"

namespace varnek {

void encode(ByteWriter& w, const ConfigSet& s) {
    encode(w, s.acq);
    encode(w, s.chan);
}

ConfigSet decodeConfigSet(ByteReader& r) {
    ConfigSet s;
    s.acq = decodeAcqConfig(r);
    s.chan = decodeChannelConfig(r);
    return s;
}

} // namespace varnek
