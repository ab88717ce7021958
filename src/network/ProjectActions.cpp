#include "network/ProjectActions.h"

#include "model/ConfigDerivation.h"
#include "storage/AlarmLog.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"
#include "storage/StorageLabels.h"

#include <stdexcept>

namespace varnek {

std::string ProjectActions::dataRangeText() const {
    return recordRangeText(project_.station());
}

std::string ProjectActions::alarmRangeText() const {
    return alarmLabelText(project_.station());
}

int16_t ProjectActions::alarmColorIndex() const {
    const AlarmRecord& newest = project_.station().LastAlarm;
    if (newest.TimeStamp == 0.0 || newest.Level < HiHi || newest.Level > LoLo)
        return 0;
    return newest.Level;
}

void ProjectActions::storeConfigSet() {
    project_.StoreConfigSet();
    InitTachs(project_.station());
    DeriveTriggers(project_.station());
}

void ProjectActions::eraseHistory() {
    project_.EraseHistory();
}

void ProjectActions::saveEntireProject(const std::filesystem::path& destinationBase) {
    const std::filesystem::path from = project_.station().gProjectBase;
    std::error_code ec;
    if (std::filesystem::equivalent(projectFile(from, kHeaderFile), projectFile(destinationBase, kHeaderFile),
                                    ec))
        throw std::runtime_error(destinationBase.string() + " is the open project");
    std::filesystem::create_directories(destinationBase.parent_path());
    // An earlier copy may hold files this project does not have: they must not mix.
    for (int n = 1; n <= kLastDataFile; ++n)
        std::filesystem::remove(projectFile(destinationBase, n));
    std::filesystem::copy_file(projectFile(from, kHeaderFile), projectFile(destinationBase, kHeaderFile),
                               std::filesystem::copy_options::overwrite_existing);
    CopyConfigFiles(from, destinationBase);
    CopyDataFiles(from, destinationBase);
}

} // namespace varnek
