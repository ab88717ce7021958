#pragma once

#include "model/RecordFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// Display preferences (.vnk18). Stored form 206 bytes. Colours are 32-bit with red in the low byte;
/// the top bit set names a system colour.
struct DisplayPrefs {
    int16_t VersionMajor = 0;
    int16_t VersionMinor = 0;
    int32_t VersionRevision = 0;
    int16_t DisplayOption = 0;
    std::array<int32_t, 8> TraceColor{}; // 1..8 on disk
    int32_t TrendMinutes = 0;
    std::string MachineName;             // text of 20
    std::array<int32_t, 5> AlarmColor{}; // 0 no alarm, 1..4 levels
    int32_t PreAlarmRecords = 0;
    int32_t PostAlarmRecords = 0;
    std::array<uint32_t, 28> PlotSettings{}; // raw 32-bit words; some hold Singles

    static constexpr std::size_t kStoredSize = 206;
    static constexpr std::size_t kMachineNameLength = 20;

    friend bool operator==(const DisplayPrefs&, const DisplayPrefs&) = default;
};

template <class P, class V>
requires FieldsOf<P, DisplayPrefs>
void visitFields(P& p, V& v) {
    fields(v, p.VersionMajor, p.VersionMinor, p.VersionRevision, p.DisplayOption, p.TraceColor,
           p.TrendMinutes);
    v.text(p.MachineName, DisplayPrefs::kMachineNameLength);
    fields(v, p.AlarmColor, p.PreAlarmRecords, p.PostAlarmRecords, p.PlotSettings);
}

inline DisplayPrefs decodeDisplayPrefs(ByteReader& r) {
    return decodePacked<DisplayPrefs>(r);
}

} // namespace varnek
