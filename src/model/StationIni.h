#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <string>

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

template <class S, class V>
requires FieldsOf<S, StationIni>
void visitFields(S& s, V& v) {
    fields(v, s.AcqWasOn, s.LimitCheckWasOn, s.Unused);
    for (auto& project : s.RecentProjects)
        v.varText(project);
    v.field(s.DioWasOn);
}

inline StationIni decodeStationIni(ByteReader& r) {
    return decodePacked<StationIni>(r);
}

} // namespace varnek
