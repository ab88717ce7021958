#pragma once
// Reading a stored project without writing anything, and telling a damaged project from an old or a
// new one. Opening a project reads this snapshot first; only when it is usable is any file written.

#include "model/ConfigSet.h"
#include "model/ProjectHeader.h"
#include "storage/DisplayPrefsFile.h"
#include "storage/LimitsFile.h"
#include "storage/PlotSetFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnek {

/// A stored project that cannot be used as it is. what() is the operator's message; it names the file.
class DamagedProjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The block sizes the configuration offers.
inline constexpr std::array<int32_t, 5> kOfferedBlockSizes = {512, 1024, 2048, 4096, 8192};
/// The largest history any offered block size allows (smallest block, time file at its limit).
int32_t maxFifoRecords();
/// The alarm log is at most as long as the longest history: older projects took its size from it.
inline int32_t maxAlarmLogRecords() {
    return maxFifoRecords();
}

struct HeaderRead {
    ProjectHeader header;
    bool written = false; // false for a missing or empty .vnk1
};

/// Reads the ProjectHeader of `projectBase`.vnk1. Throws DamagedProjectError for a header whose
/// texts run past the end of the file or are negative, a file that ends before the picture path,
/// pointers out of any possible range, or a damaged password digest.
HeaderRead readProjectHeader(const std::filesystem::path& projectBase);

/// Why a configuration set (already upgraded) cannot be the configuration of a project: block size not
/// offered, analysis frequency not a positive number, a history that is empty or whose time file would
/// pass 2.1e9 bytes, an alarm log out of range, texts too long for the slot, then the first value
/// outside the ranges every configuration must respect (model/ConfigRanges.h). Empty when usable.
std::string configProblem(const ConfigSet& set);
/// The same without the slot's size limit, for a configuration stored elsewhere (the baseline's).
std::string configValueProblem(const ConfigSet& set);

struct ConfigRead {
    ConfigSet set;
    bool upgraded = false; // the set changed in the upgrade and must be written back
};

/// Reads configuration slot `slot` of `projectBase`, upgrades it in memory and checks it. Throws
/// DamagedProjectError for a slot that was never written, is cut short, or holds impossible values.
ConfigRead readCurrentConfig(const std::filesystem::path& projectBase, int32_t slot);

/// Everything a load reads from the stored files, checked.
struct ProjectSnapshot {
    HeaderRead header;
    std::optional<ConfigRead> config; // nothing when the header names no slot yet
    LimitsLoad limits;
    DisplayPrefsLoad displayPrefs;
    PlotSetsLoad plotSets;
};

/// Reads the project at `projectBase`. `existingProject` is true when an existing project is opened
/// (not created): then a header without a configuration slot beside configuration files that hold data
/// is damage, since building the template would overwrite them. Throws DamagedProjectError.
/// Display preferences and plot sets never block a load; their problems are left in the snapshot.
ProjectSnapshot readProjectSnapshot(const std::filesystem::path& projectBase, bool existingProject,
                                    int currentChannel);

} // namespace varnek
