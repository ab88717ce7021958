// The security step of a real project load, with the passwords checked on disk.

#include "SecurityTestHost.h"
#include "monitor/SecurityLevels.h"
#include "storage/HeaderFile.h"
#include "storage/PasswordDigest.h"
#include "storage/Project.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace varnek {
namespace {

/// The window's side of a project load: the two security hooks go to the level logic.
struct SecurityView : ProjectView {
    // Not owned. SetUp sets it before a project is opened, because both hooks use it without a
    // null check.
    SecurityLevels* levels = nullptr;
    int passwordRequests = 0;
    void askForManagerPassword() override {
        ++passwordRequests;
        levels->askForManagerPassword();
    }
    // Takes the same path as a click on a level button, so the window and password rules apply
    // here too. The resulting level is dropped.
    void selectSecurityLevel(int level) override { levels->levelClicked(static_cast<int16_t>(level)); }
};

// Compares byte by byte and is case-sensitive, so callers list each spelling they want to rule
// out. An empty text counts as found.
bool contains(const std::vector<unsigned char>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class SecuredProject : public ::testing::Test {
protected:
    // The order of the members matters: folder and pump are made from dir, and project comes after
    // the objects it is given, so it is destroyed before them.
    test::TempDir dir;
    StationFolder folder{dir / "station"};
    Station st;
    test::RecordingMessages messages;
    SecurityView view;
    test::ScriptedHost host{st};
    SecurityLevels levels{st, host, messages};
    std::unique_ptr<Project> project;
    std::filesystem::path pump = dir / "pump";

    void SetUp() override {
        view.levels = &levels;
        project = std::make_unique<Project>(st, folder, messages, view);
        // Connects the recording host to the real file. Without this hook a level change would
        // only be noted in storedLevelAtWrite, and the checks on disk would not see it.
        host.writeHeader = [this] { project->SaveHeader(); };
    }

    std::vector<unsigned char> headerBytes() const { return test::readAll(pump.string() + ".vnk1"); }
    // Opens the file anew each time, so the result comes from the disk and not from st.header.
    ProjectHeader headerOnDisk() const {
        HeaderFile f;
        f.open(pump);
        return f.read();
    }
    /// Every file of the project folder and the station folder, for a search through all bytes.
    std::vector<unsigned char> allBytes() const {
        std::vector<unsigned char> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file()) {
                const auto b = test::readAll(e.path());
                out.insert(out.end(), b.begin(), b.end());
            }
        return out;
    }
};

TEST_F(SecuredProject, NewProjectGetsAManagerPasswordStoredOnlyAsADigest) {
    host.scripts = {test::setManagerPassword("Kompressor9")};
    ASSERT_TRUE(project->OpenProject(pump, true));
    EXPECT_EQ(view.passwordRequests, 1);
    EXPECT_EQ(host.cancelAtOpen, std::vector{false});

    const auto bytes = allBytes();
    // Three spellings, because a password folded to upper or lower case before storing would be
    // just as readable.
    for (const char* clear : {"Kompressor9", "KOMPRESSOR9", "kompressor9"})
        EXPECT_FALSE(contains(bytes, clear)) << clear;
    const ProjectHeader h = headerOnDisk();
    EXPECT_TRUE(isDigest(h.Password3));
    EXPECT_TRUE(verifyPassword(h.Password3, "kompressor9"));
    EXPECT_EQ(h.Password2, "");
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(SecuredProject, ReopenedProjectKeepsItsPasswordAndLevel) {
    // The first script answers the password dialog of the new project, the second the raise to
    // level 2.
    host.scripts = {test::setManagerPassword("Kompressor9"), test::enterPassword("KOMPRESSOR9")};
    ASSERT_TRUE(project->OpenProject(pump, true));
    // This load asks through askForManagerPassword, which sets the password without raising the
    // level. The click on 2 is therefore a raise and uses the second script.
    ASSERT_EQ(st.gSecurityLevel, 0);
    EXPECT_EQ(levels.levelClicked(2), 2);
    EXPECT_EQ(headerOnDisk().SecurityLevel, 2);

    ASSERT_TRUE(project->OpenProject(pump, false));
    EXPECT_EQ(view.passwordRequests, 1) << "a project with a manager password opens without the dialog";
    EXPECT_EQ(st.gSecurityLevel, 2);
    // Only the last entry counts, since the earlier click has already applied a level.
    EXPECT_EQ(host.applied.back(), 2);
    EXPECT_TRUE(verifyPassword(st.header.Password3, "kompressor9"));
}

TEST_F(SecuredProject, OlderProjectsClearPasswordsLeaveTheDiskAndStillWork) {
    host.scripts = {test::setManagerPassword("First")};
    ASSERT_TRUE(project->OpenProject(pump, true));
    // Closed first, so that the header can be rewritten below without the open project in between.
    project->close();
    ProjectHeader old = headerOnDisk();
    old.Password2 = "TechOnly";
    old.Password3 = "OLDSECRET";
    // Level 0 makes the later click on 3 a raise that needs the old password.
    old.SecurityLevel = 0;
    {
        // The block ends the life of f before the project is opened again.
        HeaderFile f;
        f.open(pump);
        f.save(old);
    }
    // Proves that the clear text really was on disk; otherwise the searches after the load would
    // show nothing.
    ASSERT_TRUE(contains(headerBytes(), "OLDSECRET"));

    ASSERT_TRUE(project->OpenProject(pump, false));
    EXPECT_EQ(view.passwordRequests, 1);
    for (const char* clear : {"OLDSECRET", "TechOnly"})
        EXPECT_FALSE(contains(headerBytes(), clear)) << clear;

    // One dialog has been shown so far, so this second script is the one played next. The old
    // clear password still works through its digest, in any case.
    host.scripts.push_back(test::enterPassword("oldsecret"));
    EXPECT_EQ(levels.levelClicked(3), 3);
    EXPECT_EQ(headerOnDisk().SecurityLevel, 3);
}

TEST_F(SecuredProject, ChangedPasswordReachesTheDiskAsADigest) {
    host.scripts = {test::setManagerPassword("First"), test::setManagerPassword("Second Pass")};
    ASSERT_TRUE(project->OpenProject(pump, true));
    levels.changePasswords();
    // The replaced password is searched for too, and in all files of both folders, not just the
    // header.
    for (const char* clear : {"First", "FIRST", "Second Pass", "SECOND PASS"})
        EXPECT_FALSE(contains(allBytes(), clear)) << clear;
    const ProjectHeader h = headerOnDisk();
    EXPECT_TRUE(verifyPassword(h.Password3, "second pass"));
    EXPECT_FALSE(verifyPassword(h.Password3, "first"));
}

} // namespace
} // namespace varnek
