/*
 * Checks what a station keeps on disk: the list of recent projects, the station ini, the function
 * key file, and the folder that holds them. The list and key-line tests work on values in memory,
 * while the file tests each make a TempDir of their own, so no state passes between them. Loaders
 * are expected to hand back defaults together with a `problem` text, whereas a folder that cannot
 * be chosen or created throws.
 */
#include "storage/StationFiles.h"

#include "storage/StationFolder.h"
#include "storage/StorageError.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::TempDir;

using Recent = std::array<std::string, kRecentProjects>;

TEST(RecentProjects, SixthProjectDropsTheOldest) {
    Recent recent{"/p/e", "/p/d", "/p/c", "/p/b", "/p/a"};
    updateRecentProjects(recent, "/p/f");
    EXPECT_EQ(recent, (Recent{"/p/f", "/p/e", "/p/d", "/p/c", "/p/b"}));
}

TEST(RecentProjects, ReopeningAListedProjectMovesItToTheFront) {
    Recent recent{"/p/e", "/p/d", "/p/c", "/p/b", "/p/a"};
    // Only the entries in front of the reopened one move back a place; /p/b and /p/a stay where
    // they are.
    updateRecentProjects(recent, "/p/c");
    EXPECT_EQ(recent, (Recent{"/p/c", "/p/e", "/p/d", "/p/b", "/p/a"}));
    updateRecentProjects(recent, "/p/c");
    EXPECT_EQ(recent, (Recent{"/p/c", "/p/e", "/p/d", "/p/b", "/p/a"}));
    // Taking the last entry shifts the other four, and nothing drops out.
    updateRecentProjects(recent, "/p/a");
    EXPECT_EQ(recent, (Recent{"/p/a", "/p/c", "/p/e", "/p/d", "/p/b"}));
}

TEST(RecentProjects, FillsAnEmptyList) {
    Recent recent{};
    updateRecentProjects(recent, "/p/a");
    updateRecentProjects(recent, "/p/b");
    // Empty strings are free slots and stay behind the real entries.
    EXPECT_EQ(recent, (Recent{"/p/b", "/p/a", "", "", ""}));
}

TEST(StationIniFile, RoundTripAndMissingFile) {
    TempDir dir;
    const auto file = dir / "varnek.ini";
    const StationIniLoad missing = loadStationIni(file);
    // Having no file is a normal state: `existed` tells it apart, and no message is given.
    EXPECT_FALSE(missing.existed);
    EXPECT_TRUE(missing.problem.empty());
    EXPECT_EQ(missing.ini, StationIni{});

    StationIni ini;
    ini.AcqWasOn = true;
    ini.DioWasOn = true;
    ini.RecentProjects = {"/data/pump", "/data/fan", "", "", ""};
    saveStationIni(file, ini);
    const StationIniLoad read = loadStationIni(file);
    EXPECT_TRUE(read.existed);
    EXPECT_TRUE(read.problem.empty());
    EXPECT_EQ(read.ini, ini);
}

TEST(StationIniFile, DamagedFileGivesDefaultsAndAMessageAndIsNotTouched) {
    TempDir dir;
    const auto file = dir / "varnek.ini";
    // Flags, four unused bytes, then a recent-project text whose count runs far past the end.
    const std::vector<unsigned char> bytes = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 'a', 'b'};
    // Same layout with a count below zero: a check against the end of the file alone would let it
    // through.
    const std::vector<unsigned char> negative = {0, 0, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 'a', 'b'};
    for (const auto& content : {bytes, negative}) {
        test::writeAll(file, content);
        const StationIniLoad read = loadStationIni(file);
        EXPECT_TRUE(read.damaged);
        EXPECT_EQ(read.ini, StationIni{});
        // Only the path is looked for, so the rest of the wording can change freely.
        EXPECT_NE(read.problem.find(file.string()), std::string::npos) << read.problem;
        EXPECT_EQ(test::readAll(file), content);
    }
}

// One line of the key file and the binding it must give; projectBase stays empty unless the action
// opens a project.
struct KeyCase {
    const char* line;
    int key;
    FunctionKeyAction action;
    const char* projectBase;
};

// The lines share fixed columns: the number in columns 2 and 3, padded with a blank on either side
// ("F2 ", "F 9"), a separator such as a space or "=" in column 4, and the action from column 5 in
// either case. For a project, the .vnk1 ending and a trailing carriage return are cut off, so
// "/data/FAN.VNK1\r" gives "/data/FAN".
TEST(FunctionKeys, LinesBindKeysByPositionAndAction) {
    const KeyCase cases[] = {
        {"F10 ACQ", 10, FunctionKeyAction::Acquisition, ""},
        {"F01 HELP", 1, FunctionKeyAction::Help, ""},
        {"F2  LC", 2, FunctionKeyAction::LimitCheck, ""},
        {"F03=PRINT", 3, FunctionKeyAction::Print, ""},
        {"F06 SAVE", 6, FunctionKeyAction::Snapshot, ""},
        {"F07 SN  ", 7, FunctionKeyAction::SerialNumber, ""},
        {"F12 /data/plant/Pump 3.vnk1", 12, FunctionKeyAction::OpenProject, "/data/plant/Pump 3"},
        {"F11 /data/FAN.VNK1\r", 11, FunctionKeyAction::OpenProject, "/data/FAN"},
        {"F 9 acq", 9, FunctionKeyAction::Acquisition, ""},
    };
    for (const auto& c : cases) {
        const FunctionKeyTable keys = parseFunctionKeys(c.line);
        // The table is indexed by the key number itself, so F10 is at 10 and not at 9.
        EXPECT_EQ(keys[static_cast<std::size_t>(c.key)].action, c.action) << c.line;
        EXPECT_EQ(keys[static_cast<std::size_t>(c.key)].projectBase, c.projectBase) << c.line;
    }
}

// Each line but the last fails in its own way: number too high, number zero, unknown action, no
// leading F, no action, blank, and a project file other than .vnk1. The valid F08 comes last to
// show that bad lines do not stop the parsing.
TEST(FunctionKeys, IgnoresKeysOutsideOneToTwelveAndUnknownLines) {
    const FunctionKeyTable keys =
        parseFunctionKeys("F13 ACQ\nF00 HELP\nF05 JUMP\nX05 ACQ\nF5\n\nF04 /data/pump.vnk2\nF08 LC\r\n");
    for (int k = 1; k <= kFunctionKeys; ++k)
        EXPECT_EQ(keys[static_cast<std::size_t>(k)].action,
                  k == 8 ? FunctionKeyAction::LimitCheck : FunctionKeyAction::None)
            << "key " << k;
}

TEST(FunctionKeys, FileMissingUnreadableOrRead) {
    TempDir dir;
    const FunctionKeyLoad missing = loadFunctionKeys(dir / "varnekfkeys.ini");
    EXPECT_TRUE(missing.problem.empty());
    EXPECT_EQ(missing.keys[10].action, FunctionKeyAction::None);

    test::writeAll(dir / "varnekfkeys.ini", {'F', '1', '0', ' ', 'A', 'C', 'Q', '\r', '\n'});
    EXPECT_EQ(loadFunctionKeys(dir / "varnekfkeys.ini").keys[10].action, FunctionKeyAction::Acquisition);

    // A folder in place of the file cannot be read: the message carries the system error number.
    std::filesystem::create_directory(dir / "folder");
    // On Linux a directory can be opened for reading and only the read fails, so a loader that
    // checks just the open would miss this.
    const FunctionKeyLoad failed = loadFunctionKeys(dir / "folder");
    EXPECT_EQ(failed.problem, "Error Reading Varnekfkeys.ini   " + std::to_string(EISDIR));
}

struct FolderCase {
    StationEnvironment env;
    const char* expected;
};

// The first folder is used as it stands, while the other two get a varnek folder below them. Empty
// counts the same as unset, and a relative XDG path is passed over, as the XDG rules ask.
TEST(StationFolderChoice, VarnekHomeThenXdgDataHomeThenHome) {
    const FolderCase cases[] = {
        {{"/opt/station", "/xdg", "/home/op"}, "/opt/station"},
        {{"", "/xdg", "/home/op"}, "/xdg/varnek"},
        {{std::nullopt, "/xdg", "/home/op"}, "/xdg/varnek"},
        {{std::nullopt, "relative/xdg", "/home/op"}, "/home/op/.local/share/varnek"},
        {{std::nullopt, "", "/home/op"}, "/home/op/.local/share/varnek"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StationFolder::fromEnvironment(c.env).path(), std::filesystem::path(c.expected))
            << c.expected;
    EXPECT_THROW(StationFolder::fromEnvironment(StationEnvironment{}), std::runtime_error);
}

TEST(StationFolderChoice, FilesLiveInTheFolderWhichIsCreatedWhenMissing) {
    TempDir dir;
    // Two levels are missing here, so the parent has to be created too.
    const StationFolder folder(dir / "a" / "b");
    folder.ensureExists();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
    EXPECT_EQ(folder.stationIniFile(), dir / "a" / "b" / "varnek.ini");
    EXPECT_EQ(folder.functionKeyFile(), dir / "a" / "b" / "varnekfkeys.ini");
    EXPECT_EQ(folder.templateBase(), dir / "a" / "b" / "VARNEK");

    // A plain file already holds the name, so no folder can be made there.
    test::writeAll(dir / "plain", {'x'});
    EXPECT_THROW(StationFolder(dir / "plain").ensureExists(), StorageError);
}

} // namespace
} // namespace varnek
