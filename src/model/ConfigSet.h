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

void encode(ByteWriter& w, const ConfigSet& s);
ConfigSet decodeConfigSet(ByteReader& r);

} // namespace varnek
