#pragma once
// The configuration set a history record was stored with, read by its slot for the analysis.

#include "model/ConfigSet.h"

#include <cstdint>
#include <filesystem>

namespace varnek {

/// Configuration slot `slot` of the project at `projectBase`, named by history record `record`.
/// Throws AnalysisError naming the record when the slot cannot exist, is damaged or was never written.
ConfigSet recordConfigSet(const std::filesystem::path& projectBase, int32_t slot, int32_t record);

} // namespace varnek
