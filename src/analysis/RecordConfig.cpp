/*
 * Reads the configuration slot a history record names and turns a bad slot number, a decoding
 * failure or an empty slot into an AnalysisError that names both record and slot.
 */
#include "analysis/RecordConfig.h"

#include "analysis/AnalysisError.h"
#include "storage/ConfigSlots.h"

#include <string>

namespace varnek {

ConfigSet recordConfigSet(const std::filesystem::path& projectBase, int32_t slot, int32_t record) {
    const std::string problem = "History record " + std::to_string(record) + " names configuration slot " +
                                std::to_string(slot) + ", which ";
    if (slot < 1 || slot > kMaxConfigSlot)
        throw AnalysisError(problem + "cannot exist: the history files are damaged.");
    ConfigSet set;
    try {
        set = readConfigSlot(projectBase, slot);
    } catch (const DecodeError& e) {
        throw AnalysisError(problem + "is damaged: " + e.what());
    }
    // A slot can decode without error and still hold no configuration; its block size tells.
    if (set.acq.BlockSize <= 0)
        throw AnalysisError(problem + "was never written: the configuration files are damaged.");
    return set;
}

} // namespace varnek
