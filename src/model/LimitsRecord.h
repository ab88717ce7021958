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

template <class L, class V>
requires FieldsOf<L, LimitsRecord>
void visitFields(L& l, V& v) {
    visitFields(l.table, v);
    visitFields(l.dio, v);
}

inline LimitsRecord decodeLimitsRecord(ByteReader& r) {
    return decodePacked<LimitsRecord>(r);
}

} // namespace varnek
