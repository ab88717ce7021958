// An accepted configuration text is stored as the dialogs store a change: a new slot, the header naming
// it, the limits; the rest of the project is left as it was.

#include "config/ConfigStore.h"

#include "config/ConfigText.h"
#include "storage/ConfigSlots.h"
#include "storage/MachineFile.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "storage/StorageError.h"
#include "support/ProjectFiles.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::TempDir;

std::filesystem::path makeProject(const TempDir& dir) {
    test::makeTemplateProject(dir / "home", dir / "plant");
    return dir / "plant";
}

// Gives an empty vector when the range passes the end, so a file that is too short shows up as a
// failed comparison with the expected bytes instead of a read beyond the buffer.
std::vector<unsigned char> slice(const std::vector<unsigned char>& bytes, std::size_t from,
                                 std::size_t count) {
    if (bytes.size() < from + count)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Sends the text through the same reader and import as a whole configuration file, with the
// default options, so unknown keys are errors here.
ConfigTextImport importText(const StoredConfiguration& stored, const std::string& text) {
    return importConfigText(stored.config, readIniText(text), {}, stored.historyExists);
}

// Writes the stored configuration as text, imports it unchanged and stores it. No value may count
// as changed, yet storing still takes a new slot, so the bytes of each project file before and
// after show exactly what a store touches.
TEST(ConfigStore, TheTemplatesOwnTextChangesNothingButTheSlot) {
    TempDir dir;
    const auto base = makeProject(dir);
    const auto before = test::projectFileBytes(base);
    const StoredConfiguration stored = readStoredConfiguration(base);
    const ConfigTextImport result = importText(stored, configText(stored.config, stored.tachs));
    ASSERT_TRUE(result.accepted());
    EXPECT_EQ(result.changedValues, 0);
    EXPECT_EQ(storeConfiguration(base, stored, result.config), 2);

    const auto after = test::projectFileBytes(base);
    // Files are numbered from 1 and the vectors from 0, hence k - 1.
    for (int k = 1; k <= 20; ++k) {
        const auto& was = before[static_cast<std::size_t>(k - 1)];
        const auto& is = after[static_cast<std::size_t>(k - 1)];
        if (k == kHeaderFile) {
            ASSERT_EQ(is.size(), was.size());
            // The first 4 bytes are left out of the comparison because they hold CurrentConfig,
            // which goes from 1 to 2. It is checked on its own at the end.
            EXPECT_EQ(slice(is, 4, is.size() - 4), slice(was, 4, was.size() - 4))
                << "only CurrentConfig changes";
        } else if (k == kAcqConfigFile || k == kChannelConfigFile) {
            const std::size_t slotSize = k == kAcqConfigFile ? kAcqSlotSize : kChannelSlotSize;
            // Slot 2 starts at slotSize, but for the acquisition file only the first kStoredSize
            // bytes of the slot are compared. For the channel file the comparison covers
            // everything the file held before the store.
            const std::size_t used = k == kAcqConfigFile ? AcqConfig::kStoredSize : was.size();
            EXPECT_EQ(slice(is, 0, was.size()), was) << "slot 1 stays as it was";
            EXPECT_EQ(slice(is, slotSize, used), slice(was, 0, used)) << "slot 2 repeats slot 1, file " << k;
        } else {
            EXPECT_EQ(is, was) << "file .vnk" << k << " changed";
        }
    }
    EXPECT_EQ(readStoredConfiguration(base).header.CurrentConfig, 2);
}

TEST(ConfigStore, AnImportGoesToANewSlotAndTheProjectOpensWithIt) {
    TempDir dir;
    const auto base = makeProject(dir);
    const StoredConfiguration stored = readStoredConfiguration(base);
    // The six assignments gather in one IniRead and are imported together, so they are judged as
    // one change and take one slot, not six.
    IniRead text;
    readIniAssignment("channel 3.EuPerVolt=20", "argument 1", text);
    readIniAssignment("channel 1.ChannelType=X", "argument 2", text);
    readIniAssignment("channel 2.ChannelType=Y", "argument 3", text);
    readIniAssignment("channel 1.ProbePair=2", "argument 4", text);
    readIniAssignment("display.MachineName=Pump 7", "argument 5", text);
    readIniAssignment("nodes.NodeAddress 1=10.0.0.7", "argument 6", text);
    const ConfigTextImport result = importConfigText(stored.config, text, {}, false);
    ASSERT_TRUE(result.accepted());
    EXPECT_EQ(storeConfiguration(base, stored, result.config), 2);

    EXPECT_EQ(readConfigSlot(base, 1).chan.EuPerVolt[3], 10.0) << "stored records keep their configuration";
    const ConfigSet slot2 = readConfigSlot(base, 2);
    EXPECT_EQ(slot2.chan.EuPerVolt[3], 20.0);
    // The text pairs only channel 1 with channel 2. The import enters the other direction, so
    // channel 2 points back at channel 1.
    EXPECT_EQ(slot2.chan.ProbePair[2], 1);
    EXPECT_EQ(slot2.acq.ProbePairCount, 1) << "derived again as the dialog's Save does";

    test::RecordingMessages messages;
    Station st;
    // Opening the project through Project checks that the slot named by the header is the one that
    // reaches the live station, not only that the bytes were written.
    Project project(st, StationFolder(dir / "home"), messages);
    ASSERT_TRUE(project.OpenProject(base, false));
    EXPECT_EQ(st.header.CurrentConfig, 2);
    EXPECT_EQ(st.gConfig.chan.EuPerVolt[3], 20.0);
    // Only the first six characters are compared, so whatever follows the name in its stored field
    // does not matter. The node address below is cut to eight for the same reason.
    EXPECT_EQ(st.displayPrefs.MachineName.substr(0, 6), "Pump 7");
    EXPECT_EQ(readStoredConfiguration(base).config.nodes.NodeAddress[0].substr(0, 8), "10.0.0.7");
}

TEST(ConfigStore, TheMachineClassIsStoredBesideTheConfigurationOnlyWhenItChanged) {
    TempDir dir;
    const auto base = makeProject(dir);
    const auto machineFile = projectFile(base, kMachineFile);
    // Not const, because the configuration is read again after the first store.
    StoredConfiguration stored = readStoredConfiguration(base);
    ConfigTextImport result = importText(stored, "[channel 3]\nEuPerVolt = 20\n");
    ASSERT_TRUE(result.accepted());
    storeConfiguration(base, stored, result.config);
    EXPECT_FALSE(std::filesystem::exists(machineFile)) << "an unchanged class writes no file";

    // Read again so that the second import starts from the configuration just stored and not from
    // the one before it.
    stored = readStoredConfiguration(base);
    result = importText(stored, "[machine]\nGroup = 1\nBearingChannels = 2 4\n");
    ASSERT_TRUE(result.accepted());
    storeConfiguration(base, stored, result.config);
    const MachineClass machine = MachineFile(base).load();
    EXPECT_EQ(machine.group, MachineGroup::Large);
    // The text does not name Support, so it keeps its default while Group and BearingChannels
    // change.
    EXPECT_EQ(machine.support, MachineSupport::Rigid);
    EXPECT_EQ(readStoredConfiguration(base).config.machine, machine);
}

TEST(ConfigStore, ADamagedMachineDescriptionIsNamed) {
    TempDir dir;
    const auto base = makeProject(dir);
    // The bad value stands on the third line of the file, which is the line number the message
    // must give.
    std::ofstream(projectFile(base, kMachineFile), std::ios::binary) << "[machine]\nversion = 1\ngroup = 7\n";
    try {
        readStoredConfiguration(base);
        // FAIL records the failure and returns from the test; it does not throw a StorageError, so
        // the handler below cannot swallow it.
        FAIL() << "the damaged file was read";
    } catch (const StorageError& e) {
        EXPECT_NE(std::string(e.what()).find(".vnk21 is damaged: line 3: group must be 1 or 2"),
                  std::string::npos)
            << e.what();
    }
}

TEST(ConfigStore, AProjectThatIsNotThereIsNamed) {
    TempDir dir;
    try {
        readStoredConfiguration(dir / "absent");
        FAIL() << "no project was found";
    } catch (const DamagedProjectError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.vnk1"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace varnek
