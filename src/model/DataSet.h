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

void encode(ByteWriter& w, const DataSet& d);
DataSet decodeDataSet(ByteReader& r);

} // namespace varnek
