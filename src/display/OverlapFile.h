#pragma once
// Overlap files (".olp") as the display reads them: the step records of the file, and the index entry a
// step is shown with.

#include "model/HistoryIndex.h"
#include "model/OverlapStep.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace varnek {

/// The index entry the display shows for a step (time, speeds, slot, waveform position).
HistoryIndex overlapStepIndex(const OverlapStep& step, int32_t timeBytes);

/// Reads an overlap file. Throws std::runtime_error (missing, unreadable) or DecodeError naming the file
/// and the damaged step.
std::vector<OverlapStep> readOverlapFile(const std::filesystem::path& file);

} // namespace varnek
