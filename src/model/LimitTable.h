/*
 * Holds band definitions and alarm limits in flat arrays, with one element per combination of
 * channel, band and tach, and level as a fourth index for the limits. cell and limitCell turn
 * those indices into a position; bandName and limit go through them, while users of the other
 * arrays call cell themselves. visitFields hands the arrays to a visitor in a fixed order.
 */
#pragma once

#include "model/Numbering.h"
#include "model/RecordFields.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// Band definitions and alarm limits. Every array is indexed channel 0..8, band 0..10, tach 0..3
/// (the limits also by level 0..4); the first index varies fastest in storage.
struct LimitTable {
    static constexpr int kBands = 11;                                      // 0..10, band 0 unused
    static constexpr int kTachs = 4;                                       // 0..3, tach 0 unused
    static constexpr int kLevelSlots = 5;                                  // 0..4, level 0 unused
    static constexpr std::size_t kCells = kChannelSlots * kBands * kTachs; // 396
    static constexpr std::size_t kLimitCells = kChannelSlots * kBands * kLevelSlots * kTachs; // 1980
    static constexpr std::size_t kFixedStoredSize = 14256;

    // A step in channel moves 1 element, in band 9 and in tach 99: cell(1, 2, 3) is 1 + 9 * (2 +
    // 11 * 3) = 316. The range is not checked here, and channel 9 would give the element of
    // channel 0 in the next band.
    static constexpr std::size_t cell(int channel, int band, int tach) {
        return static_cast<std::size_t>(channel + kChannelSlots * (band + kBands * tach));
    }
    // Level lies between band and tach: limitCell(1, 2, 3, 1) is 1 + 9 * (2 + 11 * (3 + 5 * 1)) =
    // 811.
    static constexpr std::size_t limitCell(int channel, int band, int level, int tach) {
        return static_cast<std::size_t>(channel +
                                        kChannelSlots * (band + kBands * (level + kLevelSlots * tach)));
    }

    std::array<std::string, kCells> BandName;
    std::array<float, kCells> BandLow{};
    std::array<float, kCells> BandHigh{};
    std::array<int16_t, kCells> BandMeasure{}; // 0 Peak, 1 Overall, 2 Phase
    std::array<bool, kCells> BandDefined{};
    std::array<int16_t, kCells> BandUnits{}; // 0 Orders, 1 Hz
    std::array<float, kLimitCells> Limit{};  // 0.0 = no limit at this level

    std::string& bandName(int c, int b, int t) { return BandName[cell(c, b, t)]; }
    const std::string& bandName(int c, int b, int t) const { return BandName[cell(c, b, t)]; }
    float& limit(int c, int b, int level, int t) { return Limit[limitCell(c, b, level, t)]; }
    float limit(int c, int b, int level, int t) const { return Limit[limitCell(c, b, level, t)]; }

    std::size_t storedSize() const;

    friend bool operator==(const LimitTable&, const LimitTable&) = default;
};

template <class T, class V>
requires FieldsOf<T, LimitTable>
void visitFields(T& t, V& v) {
    // The names go first and vary in length, so the arrays after them have no fixed offset.
    for (auto& name : t.BandName)
        v.varText(name);
    fields(v, t.BandLow, t.BandHigh, t.BandMeasure, t.BandDefined, t.BandUnits, t.Limit);
}

inline LimitTable decodeLimitTable(ByteReader& r) {
    return decodePacked<LimitTable>(r);
}

} // namespace varnek
