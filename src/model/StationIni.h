#pragma once

#include <array>
#include <string>

#include "model/ByteCodec.h"
#include "model/Numbering.h"

namespace varnek {

/// The station record (varnek.ini in the station folder): switch states and recent projects.
struct StationIni {
    bool AcqWasOn = false;
    bool LimitCheckWasOn = false;
    std::array<uint8_t, 4> Unused{};
    std::array<std::string, kRecentProjects> RecentProjects; // newest first, empty when unused
    bool DioWasOn = false;

    friend bool operator==(const StationIni&, const StationIni&) = default;
};

void encode(ByteWriter& w, const StationIni& s);
StationIni decodeStationIni(ByteReader& r);

} // namespace varnek
