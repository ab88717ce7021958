/*
 * Gathers a project's stored configuration from its separate files into one record, and writes an
 * accepted edit back to them. Reading stops with DamagedProjectError when the header file is
 * missing, there is no configuration, or the limits report a problem; unread display preferences
 * are replaced by defaults instead. The record read is also the writer's baseline: it supplies the
 * header and shows whether machine class, display preferences or nodes changed.
 */
#include "config/ConfigStore.h"

#include "config/ChannelRules.h"
#include "config/ConfigEditApply.h"
#include "model/ConfigDerivation.h"
#include "model/Station.h"
#include "network/NodeTableFile.h"
#include "storage/ConfigSlots.h"
#include "storage/DisplayPrefsFile.h"
#include "storage/HeaderFile.h"
#include "storage/LimitsFile.h"
#include "storage/MachineFile.h"
#include "storage/ProjectPaths.h"
#include "storage/ProjectSnapshot.h"

#include <algorithm>

namespace varnek {

namespace {

// Dereferences snapshot.config when the preferences were not read, so the caller must first have
// checked that a configuration exists.
DisplayPrefs loadedDisplayPrefs(const ProjectSnapshot& snapshot) {
    if (snapshot.displayPrefs.state == DisplayPrefsLoad::State::Read) {
        DisplayPrefs prefs = snapshot.displayPrefs.prefs;
        repairDisplayPrefs(prefs);
        return prefs;
    }
    // What a load would build in their place.
    const AcqConfig& acq = snapshot.config->set.acq;
    return defaultDisplayPrefs({snapshot.header.header.LegacyTrendMinutes, acq.LegacyPreAlarm,
                                acq.LegacyPostAlarm, acq.LegacyMachineName});
}

} // namespace

StoredConfiguration readStoredConfiguration(const std::filesystem::path& projectBase) {
    if (!std::filesystem::exists(projectFile(projectBase, kHeaderFile)))
        throw DamagedProjectError("Project not found: " + projectFile(projectBase, kHeaderFile).string());
    const ProjectSnapshot snapshot = readProjectSnapshot(projectBase, true, 1);
    if (!snapshot.config)
        throw DamagedProjectError("The project " + projectBase.string() + " holds no configuration yet.");
    if (!snapshot.limits.problem.empty())
        throw DamagedProjectError(snapshot.limits.problem);

    StoredConfiguration stored;
    stored.header = snapshot.header.header;
    stored.config.set = snapshot.config->set;
    // Caps the count at kMaxTachs, however many tach rows the channel table yields, before the
    // band defaults use it.
    stored.tachs = std::min(tachRowCount(stored.config.set.chan), kMaxTachs);
    // An absent limits file is no error: the steps below then start from a default record.
    stored.config.limits = snapshot.limits.existed ? snapshot.limits.limits : LimitsRecord{};
    SetDefaultBands(stored.config.limits.table, stored.tachs, stored.config.set.acq.AnalysisFreq);
    repairDioConfig(stored.config.limits.dio);
    stored.config.display = loadedDisplayPrefs(snapshot);
    stored.config.nodes = loadNodeTable(projectBase);
    stored.config.machine = MachineFile(projectBase).load();
    stored.historyExists = stored.header.FifoPointer > 0;
    return stored;
}

int32_t storeConfiguration(const std::filesystem::path& projectBase, const StoredConfiguration& stored,
                           const ProjectConfiguration& accepted) {
    Station st;
    st.gProjectBase = projectBase;
    st.header = stored.header;
    st.limits = accepted.limits;
    st.displayPrefs = accepted.display;
    // Must precede the slot write, which stores st.gConfig; nothing else here fills that in.
    applyConfigEdit(st, accepted.set, accepted.limits.table);
    // The machine class first: its file is replaced whole, so a refusal here leaves every file as it was.
    if (accepted.machine != stored.config.machine)
        MachineFile(projectBase).save(accepted.machine);

    // The slot is written before the header that names it, so an exception here leaves the header
    // file pointing at the former slot.
    const int32_t slot = writeNextConfigSlot(projectBase, st.header.CurrentConfig, st.gConfig);
    st.header.CurrentConfig = slot;
    HeaderFile header;
    header.open(projectBase);
    header.save(st.header);
    header.close();
    writeLimits(projectFile(projectBase, kLimitsFile), st.limits);
    // The baseline already holds repaired or default preferences, so those alone do not cause a
    // write.
    if (accepted.display != stored.config.display)
        writeDisplayPrefs(projectFile(projectBase, kDisplayPrefsFile), st.displayPrefs);
    if (accepted.nodes != stored.config.nodes)
        saveNodeTable(projectBase, accepted.nodes);
    return slot;
}

} // namespace varnek
