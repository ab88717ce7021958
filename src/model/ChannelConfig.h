#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

template <typename T> using ChannelArray = std::array<T, kChannelSlots>; // 0..8, element 0 unused

/// One row per input channel; each field is an array over channels 0..8. Stored form 1056 bytes plus
/// the lengths of its 27 texts.
struct ChannelConfig {
    ChannelArray<std::string> ChannelType; // one letter: A V X Y Z S K M U
    ChannelArray<std::string> ChannelName;
    ChannelArray<double> EuPerVolt{};
    ChannelArray<float> OffsetEU{};
    ChannelArray<float> PulsesPerRev{};
    ChannelArray<int16_t> LegacyPulses{};
    ChannelArray<double> RangeMin{};
    ChannelArray<double> RangeMax{};
    ChannelArray<std::string> Units;
    ChannelArray<double> GapRefVolts{};
    ChannelArray<double> AmpRef1x{};
    ChannelArray<double> PhaseRef1x{};
    ChannelArray<double> Angle{};
    ChannelArray<double> FullScaleVolts{};
    ChannelArray<int16_t> TrigDirection{}; // 0 Neg, 1 Pos
    ChannelArray<double> TrigVolts{};
    ChannelArray<int16_t> ProbePair{};
    ChannelArray<double> BearingClearance{};
    ChannelArray<int16_t> RotationDir{}; // 0 CCW, 1 CW
    ChannelArray<int16_t> Integration{}; // 0 none, 1 single, 2 double
    ChannelArray<float> OverallChangePct{};
    ChannelArray<bool> OverallChangeOn{};
    std::array<int16_t, kChannels> Reserved16{};                // 1..8
    std::array<std::array<uint8_t, 4>, kChannels> Reserved32{}; // 1..8
    ChannelArray<int16_t> IntegrationChain{};

    static constexpr std::size_t kFixedStoredSize = 1056;
    /// Stored size: the fixed part plus the bytes of every text.
    std::size_t storedSize() const;
    /// Type letter of channel c (first character, upper case), or 'U' when empty.
    char type(int c) const;

    friend bool operator==(const ChannelConfig&, const ChannelConfig&) = default;
};

template <class C, class V>
requires FieldsOf<C, ChannelConfig>
void visitFields(C& c, V& v) {
    for (auto& type : c.ChannelType)
        v.varText(type);
    for (auto& name : c.ChannelName)
        v.varText(name);
    fields(v, c.EuPerVolt, c.OffsetEU, c.PulsesPerRev, c.LegacyPulses, c.RangeMin, c.RangeMax);
    for (auto& units : c.Units)
        v.varText(units);
    fields(v, c.GapRefVolts, c.AmpRef1x, c.PhaseRef1x, c.Angle, c.FullScaleVolts, c.TrigDirection,
           c.TrigVolts, c.ProbePair, c.BearingClearance, c.RotationDir, c.Integration, c.OverallChangePct,
           c.OverallChangeOn, c.Reserved16, c.Reserved32, c.IntegrationChain);
}

inline ChannelConfig decodeChannelConfig(ByteReader& r) {
    return decodePacked<ChannelConfig>(r);
}

} // namespace varnek
