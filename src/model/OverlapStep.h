#pragma once
// One record of an overlap file (.olp): either a block cut from the joined time data of two consecutive
// history records (TimePosFirst differs from TimePosSecond) or a copy of a stored record (both equal).
// The file is an Int32 count followed by the records back to back.

#include "model/ByteCodec.h"
#include "model/GaugeSet.h"
#include "model/Numbering.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace varnek {

/// Stored form 398 bytes. Per-tach arrays are 1..3 on disk and 0..2 here.
struct OverlapStep {
    int32_t TimePosFirst = 0;  // TimePosition of the first source record (of the record for a copy)
    int32_t TimePosSecond = 0; // TimePosition of the second source record (same as first for a copy)
    int32_t StepCount = 0;     // blocks made for the pair; the record number for a copy
    int32_t StepIndex = 0;     // 0..StepCount - 1; 0 for a copy
    double StepTime = 0.0;     // time stamp of the block
    int16_t StepMs = 0;        // its milliseconds, 0..999
    GaugeValues StepData;      // gauge values of the reference tach
    int32_t StepConfigSlot = 0;
    std::array<float, kMaxTachs> StepSpeed{};      // only the reference tach's element is set
    std::array<int16_t, kMaxTachs> StepOneXLine{}; // likewise

    static constexpr std::size_t kStoredSize = 398;
    static constexpr std::size_t kSpeedReservedBytes = 20;
    static constexpr std::size_t kTailReservedBytes = 10;

    bool isCopy() const { return TimePosFirst == TimePosSecond; }

    friend bool operator==(const OverlapStep&, const OverlapStep&) = default;
};

void encode(ByteWriter& w, const OverlapStep& s);
OverlapStep decodeOverlapStep(ByteReader& r);

/// Why a step cannot have been written by an overlap run ("step index 7 of 4 steps", "speed nan" ...),
/// or nothing when it can be shown.
std::optional<std::string> overlapStepDamage(const OverlapStep& step);

/// The bytes of a whole overlap file.
std::vector<uint8_t> encodeOverlapFile(std::span<const OverlapStep> steps);
/// The steps of an overlap file. Throws DecodeError, its message starting with `what`, when the count is
/// negative or does not match the file's length, or a step is damaged (named by its number from 1).
std::vector<OverlapStep> decodeOverlapFile(std::span<const uint8_t> bytes,
                                           const std::string& what = "overlap file");

} // namespace varnek
