#pragma once
// Overlap files (".olp"): an Int32 count, then that many 398-byte step records, each either a copy of a
// stored record or a block cut from the joined waveforms of two consecutive records.

#include "model/GaugeSet.h"
#include "model/HistoryIndex.h"
#include "model/Numbering.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace varnek {

struct OverlapStep {
    int32_t TimePosFirst = 0;
    int32_t TimePosSecond = 0;
    int32_t StepCount = 0; // blocks made for the pair; the record number of a copy
    int32_t StepIndex = 0;
    double StepTime = 0.0;
    int16_t StepMs = 0;
    GaugeValues StepData; // gauge values of the reference tach
    int32_t StepConfigSlot = 0;
    std::array<float, kMaxTachs> StepSpeed{};
    std::array<int16_t, kMaxTachs> StepOneXLine{};

    static constexpr std::size_t kStoredSize = 398;

    bool isCopy() const { return TimePosFirst == TimePosSecond; }
    /// The index entry the display shows for the step (time, speeds, slot, waveform position).
    HistoryIndex index(int32_t timeBytes) const;
};

/// Decodes the step records of an overlap file's bytes. Throws DecodeError when the count is negative or
/// larger than the records present.
std::vector<OverlapStep> decodeOverlapFile(std::span<const uint8_t> bytes);

/// Reads an overlap file. Throws std::runtime_error (missing, unreadable) or DecodeError (damaged).
std::vector<OverlapStep> readOverlapFile(const std::filesystem::path& file);

} // namespace varnek
