// A backup a client asks for ("$PS") must never cost the previous good backup: it is staged beside the
// destination and replaces the earlier copy only when complete, and it is refused when it would leave
// the export folder's disk nearly full.

#include "NetworkTestSupport.h"
#include "network/NetworkSettings.h"
#include "network/ProjectActions.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using Files = std::map<std::string, std::vector<unsigned char>>;

// Adds nothing but the live results. saveEntireProject and setBackupDisk are the inherited ones,
// so the tests run the program's own backup code.
class BackupActions final : public ProjectActions {
public:
    using ProjectActions::ProjectActions;
    LiveResults& live() override { return live_; }

private:
    LiveResults live_;
};

/// Every file in `folder`, hidden ones included, with its bytes.
Files filesIn(const std::filesystem::path& folder) {
    // Keyed by file name, so comparing two of these maps with == covers missing files, extra files
    // and changed bytes in one step. Subfolders are not searched.
    Files out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        out[entry.path().filename().string()] = test::readAll(entry.path());
    return out;
}

/// A disk that takes `room` more bytes, then fails as a full disk does.
ChunkWriter diskFullAfter(uint64_t room) {
    // Held through a shared_ptr because a lambda that is not mutable cannot change its own
    // captures, and because copies of the writer have to draw on the same remaining room.
    auto written = std::make_shared<uint64_t>(0);
    return [room, written](BinaryFile& to, uint64_t offset, std::span<const uint8_t> bytes) {
        // With room for 100 bytes and chunks of 64, the first chunk passes and the second would
        // reach 128. Its first 36 bytes are written before the throw, so a partly written file is
        // left for the backup code to deal with. The count then stands at room, and any further
        // bytes fail as well.
        if (*written + bytes.size() > room) {
            const auto fits = static_cast<std::size_t>(room - *written);
            to.write(offset, bytes.first(fits));
            *written = room;
            throw StorageError("Cannot write " + to.path().string() + ": " + std::strerror(ENOSPC), to.path(),
                               ENOSPC);
        }
        to.write(offset, bytes);
        *written += bytes.size();
    };
}

std::filesystem::space_info diskOf(uint64_t capacity, uint64_t available) {
    return {capacity, available, available};
}

class ProjectBackup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(project.OpenProject(dir / "Pump", true));
        std::filesystem::create_directories(exports);
        // A generous disk unless a test says otherwise.
        disk.space = [](const std::filesystem::path&) { return diskOf(1ull << 40, 1ull << 39); };
    }

    /// A good earlier backup at exports / "Pump7".
    Files earlierBackup() {
        actions.setBackupDisk(disk);
        actions.saveEntireProject(exports / "Pump7");
        return filesIn(exports);
    }

    // The order of these members matters: project is built from st, dir and messages, and actions
    // from project and exports, so each has to stand below what it uses.
    test::TempDir dir;
    Station st;
    test::RecordingMessages messages;
    Project project{st, StationFolder(dir / "station"), messages};
    std::filesystem::path exports = dir / "exports";
    BackupActions actions{project, exports};
    BackupDisk disk;
};

TEST_F(ProjectBackup, ADiskFillingDuringTheCopyKeepsTheEarlierBackupAndLeavesNothingElse) {
    const Files before = earlierBackup();
    ASSERT_TRUE(before.contains("Pump7.vnk1"));
    const uint64_t projectSize = projectBytes(st.gProjectBase);
    // The failure is placed at the first byte, early, halfway and one byte short of the project's
    // size. The last one catches a backup that replaces the earlier copy before the new one is
    // complete.
    for (const uint64_t room : {uint64_t{0}, uint64_t{100}, projectSize / 2, projectSize - 1}) {
        SCOPED_TRACE(room);
        disk.writer = diskFullAfter(room);
        actions.setBackupDisk(disk);
        try {
            actions.saveEntireProject(exports / "Pump7");
            // Records a failure without throwing, so it is not caught below and the folder is
            // still compared afterwards.
            ADD_FAILURE() << "a full disk must fail the backup";
        } catch (const StorageError& e) {
            EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
            EXPECT_EQ(e.errorNumber(), ENOSPC);
        }
        // Holds only if the earlier files have kept their bytes and no staged file remains, since
        // filesIn lists hidden names too.
        EXPECT_EQ(filesIn(exports), before);
    }
}

TEST_F(ProjectBackup, ACompleteCopyReplacesTheEarlierBackupWhole) {
    earlierBackup();
    // Planted in the earlier backup after it was made. Overwriting file by file would leave it
    // there, mixed in with the new copy.
    test::writeAll(projectFile(exports / "Pump7", 33), {1, 2, 3}); // a file this project does not have
    actions.saveEntireProject(exports / "Pump7");
    const Files after = filesIn(exports);
    EXPECT_FALSE(after.contains("Pump7.vnk33"));
    for (const auto& [name, bytes] : after) {
        EXPECT_FALSE(name.starts_with(".")) << name << " left behind";
        // "Pump7" has five characters, so substr(5) keeps the ending: "Pump7.vnk1" is compared
        // with the project's own "Pump.vnk1".
        EXPECT_EQ(bytes, test::readAll(st.gProjectBase.parent_path() / ("Pump" + name.substr(5)))) << name;
    }
}

TEST_F(ProjectBackup, ABackupThatWouldLeaveTooLittleFreeSpaceIsRefused) {
    const Files before = earlierBackup();
    const uint64_t size = projectBytes(st.gProjectBase);
    // This is 100 MiB, so capacity / 20 is the 5 % that must stay free, or 5242880 bytes. The
    // first two cases differ only in ending 4096 bytes above or below that mark once the copy is
    // made. The last one has no room for the copy at all.
    const uint64_t capacity = 100ull << 20;
    struct SpaceCase {
        uint64_t available;
        int percentSetting; // 0: not set, the default 5 %
        bool refused;
    };
    const SpaceCase cases[] = {
        {capacity / 20 + size + 4096, 0, false}, // leaves just over 5 %
        {capacity / 20 + size - 4096, 0, true},  // just under
        {capacity / 10, 12, true},
        {size + 1, 0, true},
        {size / 2, 0, true},
    };
    // Opened on the same station folder as the fixture's project, which is how a percentage
    // written here reaches the backup check.
    auto settings = StationSettings::inFolder(dir / "station");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        // A percentage written for one case stays set for those after it. Cases whose outcome
        // depends on the default therefore have to come before the first one that sets a value.
        if (c.percentSetting != 0)
            settings.setValue(kNetworkBackupFreePercentKey, std::to_string(c.percentSetting));
        // Captures c by reference, so this function may be called only during the current pass of
        // the loop.
        disk.space = [&](const std::filesystem::path&) { return diskOf(capacity, c.available); };
        actions.setBackupDisk(disk);
        if (c.refused) {
            try {
                actions.saveEntireProject(exports / "Pump7");
                ADD_FAILURE() << "refused expected";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("% of it"), std::string::npos) << e.what();
            }
            // The accepted case has already replaced the backup, but with a copy of the same
            // unchanged project, so the earlier listing still holds.
            EXPECT_EQ(filesIn(exports), before);
        } else {
            EXPECT_NO_THROW(actions.saveEntireProject(exports / "Pump7"));
        }
    }
}

TEST(BackupSettings, FreeSpacePercentDefaultsToFiveAndStaysWithinAHundred) {
    test::TempDir dir;
    auto settings = StationSettings::inFolder(dir.path());
    EXPECT_EQ(backupMinFreePercent(settings), 5);
    // An explicit 0 is kept and does not count as unset, whereas 250 is lowered to 100 instead of
    // falling back to the default.
    settings.setValue(kNetworkBackupFreePercentKey, "0");
    EXPECT_EQ(backupMinFreePercent(settings), 0);
    settings.setValue(kNetworkBackupFreePercentKey, "250");
    EXPECT_EQ(backupMinFreePercent(settings), 100);
}

} // namespace
} // namespace varnek
