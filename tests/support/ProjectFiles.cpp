/*
 * Makes projects on disk and reads their files back as raw bytes for comparison.
 */
#include "support/ProjectFiles.h"

#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <stdexcept>

namespace varnek::test {

std::vector<std::vector<unsigned char>> projectFileBytes(const std::filesystem::path& base) {
    std::vector<std::vector<unsigned char>> all;
    for (int k = 1; k <= kLastDataFile; ++k)
        all.push_back(readAll(projectFile(base, k)));
    return all;
}

void makeTemplateProject(const std::filesystem::path& home, const std::filesystem::path& base) {
    // Declared before the project, the messages and the station outlive it.
    RecordingMessages messages;
    Station st;
    Project project(st, StationFolder(home), messages);
    // Throws instead of recording a failure, so the caller cannot go on without a project.
    if (!project.OpenProject(base, true))
        throw std::runtime_error("no project could be made at " + base.string());
    project.close();
}

} // namespace varnek::test
