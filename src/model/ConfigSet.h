/*
 * Pairs the two configuration records and gives them one field walk and one decoder.
 */
#pragma once

#include "model/AcqConfig.h"
#include "model/ChannelConfig.h"

namespace varnek {

/// An AcqConfig immediately followed by its ChannelConfig.
struct ConfigSet {
    AcqConfig acq;
    ChannelConfig chan;

    friend bool operator==(const ConfigSet&, const ConfigSet&) = default;
};

// Visits acq before chan, the same order in which encode writes them.
template <class S, class V>
requires FieldsOf<S, ConfigSet>
void visitFields(S& s, V& v) {
    visitFields(s.acq, v);
    visitFields(s.chan, v);
}

inline ConfigSet decodeConfigSet(ByteReader& r) {
    return decodePacked<ConfigSet>(r);
}

} // namespace varnek
