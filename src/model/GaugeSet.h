#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>

namespace varnek {

/// Present values of one tach reference: value(channel, bin), channel varying fastest. This is the
/// 320-byte record of the gauge files (.vnk11 to .vnk13) and the first plane of a GaugeSet.
struct GaugeValues {
    std::array<float, kBins * kChannels> v{};

    static constexpr std::size_t kStoredSize = 320;
    static constexpr std::size_t kSlotSize = 384;
    static constexpr std::size_t index(int channel, int bin) {
        return static_cast<std::size_t>((bin - 1) * kChannels + (channel - 1));
    }
    float& at(int channel, int bin) { return v[index(channel, bin)]; }
    float at(int channel, int bin) const { return v[index(channel, bin)]; }

    friend bool operator==(const GaugeValues&, const GaugeValues&) = default;
};

/// Live results of one tach reference: value, peak hold and peak time per bin and channel.
/// Stored form 1280 bytes: the values, the peaks, then the peak times.
struct GaugeSet {
    GaugeValues value;
    GaugeValues peak;
    std::array<double, kBins * kChannels> peakTime{};

    static constexpr std::size_t kStoredSize = 1280;
    double& peakTimeAt(int channel, int bin) { return peakTime[GaugeValues::index(channel, bin)]; }
    double peakTimeAt(int channel, int bin) const { return peakTime[GaugeValues::index(channel, bin)]; }

    friend bool operator==(const GaugeSet&, const GaugeSet&) = default;
};

template <class G, class V>
requires FieldsOf<G, GaugeValues>
void visitFields(G& g, V& v) {
    v.field(g.v);
}

template <class G, class V>
requires FieldsOf<G, GaugeSet>
void visitFields(G& g, V& v) {
    visitFields(g.value, v);
    visitFields(g.peak, v);
    v.field(g.peakTime);
}

inline GaugeValues decodeGaugeValues(ByteReader& r) {
    return decodePacked<GaugeValues>(r);
}
inline GaugeSet decodeGaugeSet(ByteReader& r) {
    return decodePacked<GaugeSet>(r);
}

} // namespace varnek
