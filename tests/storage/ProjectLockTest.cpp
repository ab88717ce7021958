// A project open in one process is refused to another, and taken again once let go.

#include "storage/ProjectLock.h"

#include "storage/Project.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnek {
namespace {

using test::TempDir;

/// A child process that holds the lock of `base` until the parent drops it.
class LockingChild {
public:
    // Returns only after the child has reported through the ready pipe that it holds the lock, so
    // a test can rely on the lock without sleeping.
    explicit LockingChild(const std::filesystem::path& base) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("no pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            char byte = 0;
            {
                // The inner block ends the lock's life before _exit, which runs no destructors;
                // without it the lock file would not be removed.
                ProjectLock lock(base);
                [[maybe_unused]] auto w = ::write(ready[1], "x", 1);
                // End of file arrives only when no write end is open any more, which is why the
                // child closed its own copy of release[1] first.
                [[maybe_unused]] auto r = ::read(release[0], &byte, 1); // returns when the parent closes
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // The parent never writes to this end; closing it is the signal to let go.
        release_ = release[1];
        char byte = 0;
        [[maybe_unused]] auto r = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
    }
    ~LockingChild() { stop(); }
    // Waits for the child to exit, so the lock is already free on return. Clearing pid_ makes a
    // second call, such as the one from the destructor, do nothing.
    void stop() {
        if (pid_ <= 0)
            return;
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int release_ = -1;
};

TEST(ProjectLock, AnotherProcessIsRefusedUntilTheHolderLetsGo) {
    TempDir dir;
    const auto base = dir / "plant";
    LockingChild child(base);
    try {
        ProjectLock lock(base);
        FAIL() << "the lock was taken twice";
    } catch (const ProjectInUseError& e) {
        EXPECT_NE(std::string(e.what()).find("is open in another program ("), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("process "), std::string::npos) << e.what();
    }
    child.stop();
    EXPECT_FALSE(std::filesystem::exists(projectLockFile(base))) << "a lock let go leaves no file";
    ProjectLock lock(base);
    EXPECT_TRUE(std::filesystem::exists(projectLockFile(base)));
}

TEST(ProjectLock, HoldersInOneProcessShareIt) {
    TempDir dir;
    const auto base = dir / "plant";
    // The optional lets the first holder be dropped while the second lives on.
    std::optional<ProjectLock> first(base);
    ProjectLock second(base);
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(projectLockFile(base))) << "the second holder still holds it";
}

TEST(ProjectLock, AProjectHeldElsewhereIsNotOpenedAndTheOpenOneStays) {
    TempDir dir;
    test::RecordingMessages messages;
    Station st;
    Project project(st, StationFolder(dir / "home"), messages);
    ASSERT_TRUE(project.OpenProject(dir / "first", true));
    ASSERT_TRUE(project.OpenProject(dir / "second", true));
    // Going back to the first project lets go of the second, which the child could not lock
    // otherwise.
    ASSERT_TRUE(project.OpenProject(dir / "first", false));

    LockingChild child(dir / "second");
    const OpenResult refused = project.OpenProject(dir / "second", false);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.problem.find("is open in another program"), std::string::npos) << refused.problem;
    EXPECT_TRUE(project.isOpen());
    // The refusal must come before the open project is given up, so the station still points at
    // the first one.
    EXPECT_EQ(st.gProjectBase, dir / "first");
    child.stop();
    // The same call succeeds once the child is gone: a refusal leaves nothing behind that blocks a
    // later try.
    EXPECT_TRUE(project.OpenProject(dir / "second", false));
}

} // namespace
} // namespace varnek
