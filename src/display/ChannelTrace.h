#pragma once
// The header of a channel's trace: its number, name and instrument range (the units follow the plot).

#include "display/PlotData.h"
#include "model/ConfigSet.h"

#include <string>

namespace varnek {

PlotTrace channelTrace(const ConfigSet& set, int c, std::string units = {});

} // namespace varnek
