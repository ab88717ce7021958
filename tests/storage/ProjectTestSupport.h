#pragma once
// A station folder, a station and a project in a temporary folder, for the project tests.

#include "model/Station.h"
#include "storage/HeaderFile.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnek::test {

/// Remembers what the load asked the window to do.
struct RecordingView : ProjectView {
    int passwordDialogs = 0;
    int selectedLevel = -1;
    std::vector<std::string> recent;
    std::optional<std::filesystem::path> picture;
    std::string serialNumber;
    std::string caption;
    bool acquisitionTimer = false;

    void askForManagerPassword() override { ++passwordDialogs; }
    void selectSecurityLevel(int level) override { selectedLevel = level; }
    void showRecentProjects(const std::vector<std::string>& items) override { recent = items; }
    void showMachinePicture(const std::optional<std::filesystem::path>& p) override { picture = p; }
    void showSerialNumber(const std::string& s) override { serialNumber = s; }
    void setCaption(const std::string& c) override { caption = c; }
    void restoreSwitches(bool, bool, bool, bool startSoon) override { acquisitionTimer = startSoon; }
};

class ProjectFixture : public ::testing::Test {
protected:
    TempDir dir;
    StationFolder folder{dir / "station"};
    Station st;
    RecordingMessages messages;
    RecordingView view;
    std::unique_ptr<Project> project = std::make_unique<Project>(st, folder, messages, view);

    std::filesystem::path base(const std::string& name) const { return dir / name; }

    /// A new project (from the template when one exists) at dir/name, opened.
    std::filesystem::path create(const std::string& name) {
        const auto b = base(name);
        EXPECT_TRUE(project->OpenProject(b, true));
        return b;
    }

    static ProjectHeader readHeader(const std::filesystem::path& b) {
        HeaderFile f;
        f.open(b);
        return f.read();
    }
    static void writeHeader(const std::filesystem::path& b, const ProjectHeader& h) {
        HeaderFile f;
        f.open(b);
        f.save(h);
    }

    /// Every file of a project, by name, with its bytes.
    static std::vector<std::pair<std::string, std::vector<unsigned char>>>
    projectBytes(const std::filesystem::path& b) {
        std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
        for (int k = 1; k <= 60; ++k) {
            const auto f = projectFile(b, k);
            if (std::filesystem::exists(f))
                out.emplace_back(f.filename().string(), readAll(f));
        }
        return out;
    }
};

} // namespace varnek::test
