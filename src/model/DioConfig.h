#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// Settings of the four-channel serial relay module. Stored form 86 bytes. Arrays are 1..4 on disk
/// and 0..3 here.
struct DioConfig {
    int16_t VersionStamp = 0; // major x 1000 + minor x 100
    int16_t ComPort = 0;
    std::array<bool, kDioChannels> DioEnabled{};
    std::array<bool, kDioChannels> NormallyClosed{};
    std::array<float, kDioChannels> PulseSeconds{};
    std::array<std::string, kDioChannels> AlarmMap; // text of 8: level digit per input channel 1..8
    std::array<int16_t, kDioChannels> IsInput{};
    std::array<int16_t, kDioChannels> InputAction{};
    int16_t RelayModel = 0;

    static constexpr std::size_t kStoredSize = 86;
    static constexpr std::size_t kAlarmMapLength = 8;

    friend bool operator==(const DioConfig&, const DioConfig&) = default;
};

template <class D, class V>
requires FieldsOf<D, DioConfig>
void visitFields(D& d, V& v) {
    fields(v, d.VersionStamp, d.ComPort, d.DioEnabled, d.NormallyClosed, d.PulseSeconds);
    for (auto& map : d.AlarmMap)
        v.charMap(map, DioConfig::kAlarmMapLength);
    fields(v, d.IsInput, d.InputAction, d.RelayModel);
}

inline DioConfig decodeDioConfig(ByteReader& r) {
    return decodePacked<DioConfig>(r);
}

} // namespace varnek
