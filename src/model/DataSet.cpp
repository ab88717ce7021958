/*
 * Stores a DataSet as config, gauges and index in turn; decodeDataSet has to read them in that
 * order.
 */
#include "model/DataSet.h"

namespace varnek {

void encode(ByteWriter& w, const DataSet& d) {
    encode(w, d.config);
    encode(w, d.gauges);
    encode(w, d.index);
}

DataSet decodeDataSet(ByteReader& r) {
    DataSet d;
    d.config = decodeConfigSet(r);
    d.gauges = decodeGaugeSet(r);
    d.index = decodeHistoryIndex(r);
    return d;
}

} // namespace varnek
