/*
 * Copies a project in steps while its own files are closed. The constructor stages the destination
 * and closes the open project, step() copies chunk by chunk and then commits, and reopen()
 * restores the project on each way out.
 */
#include "analysis/EntireProjectCopy.h"

#include "storage/Project.h"
#include "storage/ProjectPaths.h"

namespace varnek {

void ReOpenMainVarnekFiles(Project& project) {
    const auto& base = project.station().gProjectBase;
    project.headerFile().open(base);
    project.history().OpenHistoryFiles();
    project.alarmLog().OpenAlarmLog();
    project.history().ScanHistory();
}

SaveEntireFiles::SaveEntireFiles(Station& st, const std::filesystem::path& destination, Project* openProject)
    : st_(st), openProject_(nullptr), staged_(stageProjectCopy(destination)),
      copy_(st.gProjectBase, staged_) {
    st_.gSelCancelled = false;
    if (openProject) {
        openProject->history().CloseHistoryFiles();
        openProject->alarmLog().close();
        openProject->headerFile().close();
        openProject_ = openProject;
    }
}

SaveEntireFiles::~SaveEntireFiles() {
    try {
        reopen();
    } catch (const std::exception&) {
        // Only reached when the operation was abandoned between steps; the caller saw no error to show.
    }
}

void SaveEntireFiles::reopen() {
    if (!openProject_)
        return;
    Project* project = openProject_;
    // Cleared before reopening, so a failed reopen is not tried again by the catch block in step()
    // or by the destructor.
    openProject_ = nullptr;
    ReOpenMainVarnekFiles(*project);
}

SteppedOperation::State SaveEntireFiles::step() {
    try {
        if (st_.gSelCancelled) {
            copy_.close();
            staged_.discard();
            reopen();
            return State::Cancelled;
        }
        if (copy_.copyChunk())
            return State::Running;
        staged_.commit();
        reopen();
        return State::Done;
    } catch (...) {
        // The copy is closed before its staged files are discarded.
        copy_.close();
        staged_.discard();
        reopen();
        throw;
    }
}

int SaveEntireFiles::percent() const {
    return percentOf(static_cast<long long>(copy_.copied()), static_cast<long long>(copy_.total()));
}

} // namespace varnek
