#pragma once

#include "model/DioConfig.h"
#include "model/LimitTable.h"

namespace varnek {

/// A LimitTable followed by a DioConfig: the whole content of the limits file.
struct LimitsRecord {
    LimitTable table;
    DioConfig dio;

    friend bool operator==(const LimitsRecord&, const LimitsRecord&) = default;
};

void encode(ByteWriter& w, const LimitsRecord& l);
LimitsRecord decodeLimitsRecord(ByteReader& r);

} // namespace varnek
