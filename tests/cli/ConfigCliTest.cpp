// varnek-cli config: export, import and export again give the same text; a refused import changes no
// byte; set and get go through the same path; a project another program holds is left alone.

#include "CliRun.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/ProjectFiles.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;
using test::TempDir;

// Runs the command-line program on a project built fresh in a temporary folder and checks exit
// status, printed text and stored files. Each test gets its project from makeProject, which puts
// the program's home beside it, and passes that same home to runCli so that the program and the
// project belong together. Success is status 0 and the refusals tested here are status 2. Where a
// command must leave the project alone, the project's bytes are read before it and compared after
// it.
std::filesystem::path makeProject(const TempDir& dir) {
    test::makeTemplateProject(dir / "home", dir / "plant");
    return dir / "plant";
}

/// The text without its comment lines, which carry the time it was written.
std::string withoutComments(const std::string& text) {
    // Blank lines stay, and each kept line ends in a newline even if the last one had none: ";
    // x\n\nA = 1" becomes "\nA = 1\n". Texts that differ only in a final newline therefore compare
    // equal.
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        // Without a further newline end is npos, and substr cuts the oversized count down to the
        // rest of the text.
        const std::string line = text.substr(start, end - start);
        if (line.empty() || line[0] != ';')
            kept += line + "\n";
        // npos + 1 would wrap to 0 and start the loop over for ever, so the last line moves start
        // to the end of the text instead.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return kept;
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // command reads it.
    std::ofstream(file, std::ios::binary) << text;
}

TEST(ConfigCli, ExportImportExportGivesTheSameText) {
    TempDir dir;
    const auto base = makeProject(dir);
    const auto home = dir / "home";
    // The quotes keep an assignment with spaces in its section, key or value together as one
    // argument.
    ASSERT_EQ(runCli(home, "config set " + quoted(base) +
                               " 'channel 5.ChannelName=Motor NDE Horiz' 'acquisition.AnalysisFreq=5000'"
                               " 'channel 3.EuPerVolt=0.1' 'display.MachineName=Pump 7'")
                  .status,
              0);
    const auto first = dir / "first.ini";
    const auto r = runCli(home, "config export " + quoted(base) + " " + quoted(first));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = test::fileText(first);
    // rfind with position 0 can match only at the very start, so this is a "begins with" check.
    EXPECT_EQ(text.rfind("; Varnek configuration of " + base.string() + "\n; written by Varnek ", 0), 0u)
        << text;
    // Searching for the three lines as one string also fixes their order: the type comes directly
    // before the name.
    EXPECT_NE(text.find("\n[channel 5]\nChannelType = A\nChannelName = Motor NDE Horiz\n"),
              std::string::npos);
    EXPECT_NE(text.find("AnalysisFreq = 5000\n"), std::string::npos);

    const auto imported = runCli(home, "config import " + quoted(base) + " " + quoted(first));
    ASSERT_EQ(imported.status, 0) << imported.output;
    // The set above took slot 2, so the import reports slot 3 even though it changes no value.
    EXPECT_NE(imported.output.find("in slot 3 (0 value(s) changed)"), std::string::npos) << imported.output;
    const auto shown = runCli(home, "config show " + quoted(base));
    ASSERT_EQ(shown.status, 0);
    EXPECT_EQ(withoutComments(shown.output), withoutComments(text));

    // first still holds the earlier export, so the same command that gave 0 above must now give 2.
    EXPECT_EQ(runCli(home, "config export " + quoted(base) + " " + quoted(first)).status, 2)
        << "an existing file is not replaced";
}

TEST(ConfigCli, ARefusedImportListsEveryValueAndChangesNoByte) {
    TempDir dir;
    const auto base = makeProject(dir);
    const auto before = test::projectFileBytes(base);
    const auto file = dir / "bad.ini";
    writeText(file,
              "[acquisition]\nBlockSize = 4096\nAnalysisFreq = 5\n[channel 3]\nEuPerVolt = 0\nEuPerVlt = 1\n"
              "[machine]\nGroup = 1\n");
    const auto r = runCli(dir / "home", "config import " + quoted(base) + " " + quoted(file));
    EXPECT_EQ(r.status, 2);
    const std::string at = file.string() + " line ";
    EXPECT_NE(r.output.find("[acquisition] AnalysisFreq: 5 is outside 10 .. 20000"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("[channel 3] EuPerVolt: 0 is not above 0"), std::string::npos);
    EXPECT_NE(r.output.find("[channel 3] EuPerVlt: no such key (" + at + "6)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("3 value(s) refused; the project " + base.string() + " was not changed"),
              std::string::npos);
    EXPECT_EQ(test::projectFileBytes(base), before);
    // Group in [machine] was acceptable by itself, yet one refused value anywhere keeps the whole
    // import from being stored.
    EXPECT_FALSE(std::filesystem::exists(projectFile(base, kMachineFile)))
        << "the accepted class is not stored";
    EXPECT_FALSE(std::filesystem::exists(projectLockFile(base)));
}

TEST(ConfigCli, SetAndGetGoThroughTheSameKeys) {
    TempDir dir;
    const auto base = makeProject(dir);
    const auto home = dir / "home";
    const auto set =
        runCli(home, "config set " + quoted(base) + " 'channel 3.EuPerVolt=20' 'acquisition.BlockSize=4096'");
    ASSERT_EQ(set.status, 0) << set.output;
    // This is the first change to a fresh project, hence slot 2. Both values count as changed, so
    // they must differ from what the template holds.
    EXPECT_NE(set.output.find("in slot 2 (2 value(s) changed)"), std::string::npos) << set.output;
    const auto get =
        runCli(home, "config get " + quoted(base) + " 'channel 3.EuPerVolt' acquisition.BlockSize");
    ASSERT_EQ(get.status, 0) << get.output;
    // get prints bare values, one to a line, in the order the keys were given.
    EXPECT_EQ(get.output, "20\n4096\n");
    // The start of a key is not enough: "Eu" does not stand for EuPerVolt.
    EXPECT_EQ(runCli(home, "config get " + quoted(base) + " 'channel 3.Eu'").status, 2);
    EXPECT_EQ(runCli(home, "config set " + quoted(base) + " channel").status, 2);
    EXPECT_EQ(runCli(home, "config frobnicate " + quoted(base)).status, 2);
}

TEST(ConfigCli, AProjectAStationHoldsIsNotChanged) {
    TempDir dir;
    const auto base = makeProject(dir);
    const auto home = dir / "home";
    test::RecordingMessages messages;
    Station st;
    Project station(st, StationFolder(home), messages);
    ASSERT_TRUE(station.OpenProject(base, false));
    // Read after the project was opened, so that nothing the opening itself may write is blamed on
    // the command.
    const auto before = test::projectFileBytes(base);

    const auto refused = runCli(home, "config set " + quoted(base) + " 'channel 3.EuPerVolt=20'");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("The project " + base.string() + " is open in another program ("),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(test::projectFileBytes(base), before);
    EXPECT_EQ(runCli(home, "config show " + quoted(base)).status, 0) << "reading needs no lock";

    station.close();
    // The same command that was refused above now succeeds, which shows that the open project was
    // the only obstacle.
    EXPECT_EQ(runCli(home, "config set " + quoted(base) + " 'channel 3.EuPerVolt=20'").status, 0);
}

} // namespace
} // namespace varnek
