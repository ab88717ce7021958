// The machine description file: default when missing, kept whole across a save, damaged files named,
// and carried by the project's configuration copy.

#include "storage/MachineFile.h"

#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace varnek {
namespace {

// An absent description is a normal state, not an error: load returns a value equal to a
// default-constructed MachineClass and leaves the folder untouched.
TEST(MachineFile, MissingFileGivesTheDefaultClassAndSavesRoundTrip) {
    test::TempDir dir;
    const MachineFile file(dir / "plant");
    EXPECT_EQ(file.load(), MachineClass{});
    EXPECT_FALSE(std::filesystem::exists(file.path())) << "loading must not create the file";
    MachineClass m;
    m.group = MachineGroup::Large;
    m.support = MachineSupport::Flexible;
    m.bearingChannels = ChannelArray<bool>{false, true, true};
    file.save(m);
    EXPECT_EQ(file.load(), m);
    EXPECT_EQ(file.path(), projectFile(dir / "plant", kMachineFile));
    // A completed save must leave no companion file with the added .new suffix next to the real
    // one.
    EXPECT_FALSE(std::filesystem::exists(file.path().string() + ".new"));
}

TEST(MachineFile, ADamagedFileIsNamedAndLeftAsItWas) {
    test::TempDir dir;
    const MachineFile file(dir / "plant");
    // The bad value stands on the third line, which is the line number the expected message has to
    // give.
    const std::string damaged = "[machine]\nversion = 1\ngroup = 7\n";
    std::ofstream(file.path(), std::ios::binary) << damaged;
    try {
        file.load();
        FAIL() << "a damaged machine description was read";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), "The machine description " + file.path().string() +
                                             " is damaged: line 3: group must be 1 or 2, not 7");
    }
    // The bytes are compared after the exception, to show that the failed load neither repaired
    // nor truncated the file.
    std::ifstream in(file.path(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST(MachineFile, SavingKeepsSectionsOfOtherPurposes) {
    test::TempDir dir;
    const MachineFile file(dir / "plant");
    // The temporary stream closes at the end of this statement, so save finds the complete text on
    // disk, including a section it does not own.
    std::ofstream(file.path(), std::ios::binary) << "[machine]\nversion = 1\n[bearing 1]\nballs = 9\n";
    file.save(MachineClass{});
    std::ifstream in(file.path(), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("[bearing 1]\nballs = 9\n"), std::string::npos) << text;
}

TEST(MachineFile, TravelsWithTheConfigurationCopy) {
    test::TempDir dir;
    MachineClass m;
    m.group = MachineGroup::Large;
    // No other configuration file is written for this base, so CopyConfigFiles must also get by
    // when the rest of its group is absent.
    MachineFile(dir / "from").save(m);
    CopyConfigFiles(dir / "from", dir / "to");
    EXPECT_EQ(MachineFile(dir / "to").load(), m);
}

} // namespace
} // namespace varnek
