#pragma once

#include "model/ConfigSet.h"
#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"

namespace varnek {

/// The unit in which one shown measurement is held: its configuration, the gauge set of one tach
/// reference and its history index.
struct DataSet {
    ConfigSet config;
    GaugeSet gauges;
    HistoryIndex index;

    friend bool operator==(const DataSet&, const DataSet&) = default;
};

template <class D, class V>
requires FieldsOf<D, DataSet>
void visitFields(D& d, V& v) {
    visitFields(d.config, v);
    visitFields(d.gauges, v);
    visitFields(d.index, v);
}

inline DataSet decodeDataSet(ByteReader& r) {
    return decodePacked<DataSet>(r);
}

} // namespace varnek
