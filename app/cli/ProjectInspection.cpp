/*
 * Loads a stored project into a Station for commands that only look at it, stopping with an
 * exception when the header file, the configuration or usable limits are missing.
 */
#include "ProjectInspection.h"

#include "Commands.h"
#include "model/ConfigDerivation.h"
#include "storage/ProjectPaths.h"
#include "storage/ProjectSnapshot.h"

#include <iostream>

namespace varnek::cli {

ProjectInspection::ProjectInspection(const std::filesystem::path& projectBase, UserMessages& messages)
    : history_(st_, header_, messages), alarms_(st_, header_, messages) {
    if (!std::filesystem::exists(projectFile(projectBase, kHeaderFile)))
        throw DamagedProjectError("Project not found: " + projectFile(projectBase, kHeaderFile).string());
    ProjectSnapshot snapshot = readProjectSnapshot(projectBase, true, 1);
    if (!snapshot.config)
        throw DamagedProjectError("The project " + projectBase.string() + " holds no configuration yet.");
    if (!snapshot.limits.problem.empty())
        throw DamagedProjectError(snapshot.limits.problem);

    st_.gProjectBase = projectBase;
    st_.header = snapshot.header.header;
    st_.gConfig = snapshot.config->set;
    st_.limits = snapshot.limits.limits;
    // When no preferences could be read, the station keeps its default ones instead of failing.
    if (snapshot.displayPrefs.state == DisplayPrefsLoad::State::Read)
        st_.displayPrefs = snapshot.displayPrefs.prefs;
    // The derived values come from the configuration and limits copied above, so these calls must
    // follow the copies.
    InitTachs(st_);
    DeriveTriggers(st_);
    SetDefaultBands(st_.limits.table, st_.gTachCount, st_.gConfig.acq.AnalysisFreq);

    history_.OpenHistoryFiles(BinaryFile::Mode::ReadIfExists);
    history_.ScanHistory();
    alarms_.openForReading();
}

int reportFailure() {
    try {
        // Rethrowing recovers the exception's type; outside a catch block this would end the
        // program. DecodeError is listed first because handlers are tried in order.
        throw;
    } catch (const DecodeError& e) {
        std::cerr << "varnek-cli: damaged project: " << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "varnek-cli: " << e.what() << '\n';
    }
    return kExitFailure;
}

} // namespace varnek::cli
