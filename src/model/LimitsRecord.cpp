/*
 * Writes and reads the table before dio; the table's names vary in length, so dio has no fixed
 * start.
 */
#include "model/LimitsRecord.h"

namespace varnek {

void encode(ByteWriter& w, const LimitsRecord& l) {
    encode(w, l.table);
    encode(w, l.dio);
}

LimitsRecord decodeLimitsRecord(ByteReader& r) {
    LimitsRecord l;
    l.table = decodeLimitTable(r);
    l.dio = decodeDioConfig(r);
    return l;
}

} // namespace varnek
