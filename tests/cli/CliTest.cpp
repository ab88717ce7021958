// Runs the built varnek-cli against projects made in the test.

#include "CliRun.h"
#include "model/DateTime.h"
#include "storage/BinaryFile.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/ProjectFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::TempDir;

using test::runCli;
using RunResult = test::CliRun;

/// A project with `records` history records and `alarms` alarm entries, written through the storage layer.
std::filesystem::path makeProject(const TempDir& dir, int records, int alarms) {
    test::RecordingMessages messages;
    Station st;
    // The station folder is dir / "home", the same folder that the tests hand to runCli.
    Project project(st, StationFolder(dir / "home"), messages);
    const auto base = dir / "plant";
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so the checks here are EXPECT.
    EXPECT_TRUE(project.OpenProject(base, true));
    std::vector<GaugeSet> gauges(1);
    std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * 8, 0.5f);
    // Every field follows from the record's number, so a test can tell from the output which
    // record it sees: record 3 has second 3, 3 milliseconds, block 103 and 3003 RPM.
    for (int i = 1; i <= records; ++i) {
        st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, i, 0});
        st.CurrentIndex.Milliseconds = static_cast<int16_t>(i);
        st.CurrentIndex.BlockNumber = 100 + i;
        st.CurrentIndex.Speed[0] = 3000.0f + static_cast<float>(i);
        st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
        EXPECT_TRUE(project.history().AppendRecord(gauges, time));
    }
    // The values tell the alarms apart: the first is 2.5 + 1 = 3.5 and the second 4.5. They are
    // all appended after the last record.
    for (int i = 1; i <= alarms; ++i)
        EXPECT_TRUE(project.alarmLog().AppendAlarm(3, 1, 1, 2, 2.5f + static_cast<float>(i)));
    // Closed before the path is returned, so the program finds the files finished and no longer in
    // use by the test.
    project.close();
    return base;
}

std::vector<std::vector<unsigned char>> projectBytes(const std::filesystem::path& base) {
    return test::projectFileBytes(base);
}

TEST(Cli, InfoShowsConfigurationHistoryAndAlarmsWithoutChangingTheProject) {
    TempDir dir;
    const auto base = makeProject(dir, 3, 2);
    const auto before = projectBytes(base);

    const auto r = runCli(dir / "home", "info '" + base.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    // makeProject leaves the configuration as a new project has it, so the block size of 2048 and
    // the room for 100 records are the defaults.
    EXPECT_NE(r.output.find("Block size:           2048"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Acceleration 1"), std::string::npos);
    EXPECT_NE(r.output.find("Records:              3 of 100"), std::string::npos) << r.output;
    // The milliseconds equal the record's number, which is why #3 ends in 003 and #1 in 001.
    EXPECT_NE(r.output.find("Newest:               #3  15-Dec-2026 10:00:03 . 003"), std::string::npos);
    EXPECT_NE(r.output.find("Oldest:               #1  15-Dec-2026 10:00:01 . 001"), std::string::npos);
    EXPECT_NE(r.output.find("Entries:              2 / 100"), std::string::npos);

    EXPECT_EQ(projectBytes(base), before) << "inspection changed the project's files";
}

TEST(Cli, RecordsListsOldestFirstWithinTheRequestedPositions) {
    TempDir dir;
    const auto base = makeProject(dir, 5, 0);
    const auto all = runCli(dir / "home", "records '" + base.string() + "'");
    ASSERT_EQ(all.status, 0) << all.output;
    // One line is printed for each record, so the number of line ends is the number of records.
    EXPECT_EQ(std::count(all.output.begin(), all.output.end(), '\n'), 5);
    EXPECT_NE(all.output.find("block 101"), std::string::npos);

    // Both ends of the range are included: positions 2 and 3 give two lines, blocks 102 and 103.
    // The speed 3003.0 below belongs to position 3.
    const auto some = runCli(dir / "home", "records '" + base.string() + "' 2 3");
    ASSERT_EQ(some.status, 0) << some.output;
    EXPECT_EQ(std::count(some.output.begin(), some.output.end(), '\n'), 2);
    EXPECT_EQ(some.output.find("block 101"), std::string::npos);
    EXPECT_NE(some.output.find("block 102"), std::string::npos);
    EXPECT_NE(some.output.find("3003.0"), std::string::npos);
}

TEST(Cli, AlarmsListsNewestFirstWithTheViewerColumns) {
    TempDir dir;
    const auto base = makeProject(dir, 1, 2);
    const auto r = runCli(dir / "home", "alarms '" + base.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.rfind("Time\tChnl\tTach\tInstrument Name\tSpectral Band\tAlarm\tValue\n", 0), 0u);
    const auto second = r.output.find("4.500");
    const auto first = r.output.find("3.500");
    // Both positions must be checked before they are compared. npos is the largest value there is,
    // so a missing first alarm would otherwise pass as standing after the second.
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(second, first);
    EXPECT_NE(r.output.find("     HI   "), std::string::npos);
}

TEST(Cli, NewCreatesAProjectAndRefusesToOverwriteOne) {
    TempDir dir;
    const auto base = dir / "fresh";
    const auto created = runCli(dir / "home", "new '" + base.string() + "'");
    ASSERT_EQ(created.status, 0) << created.output;
    EXPECT_TRUE(std::filesystem::exists(projectFile(base, 1)));
    // Taken between the two runs, so it shows that the refused second run left the new project as
    // the first one made it.
    const auto before = projectBytes(base);
    const auto again = runCli(dir / "home", "new '" + base.string() + "'");
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("already exists"), std::string::npos);
    EXPECT_EQ(projectBytes(base), before);
}

TEST(Cli, MissingOrDamagedProjectsAndBadArgumentsExitWithStatus2) {
    TempDir dir;
    const auto base = makeProject(dir, 1, 0);
    // Damages file 2 of the project. The snapshot on the next line is taken afterwards, so an
    // attempt to repair the file would count as a change.
    test::writeAll(projectFile(base, 2), std::vector<unsigned char>(40, 0xFF));
    const auto damagedBefore = projectBytes(base);

    struct Case {
        std::string args;
        std::string expected;
    };
    // The two cases with a bad range use the damaged project and still expect the message about
    // the range, so arguments are refused before any damage is reported. The case without a range
    // gets as far as the project and must name it.
    const std::vector<Case> cases{
        {"info '" + (dir / "missing").string() + "'", "Project not found"},
        {"records '" + base.string() + "'", base.filename().string()},
        {"records '" + base.string() + "' 3 1", "FROM must not be after TO"},
        {"records '" + base.string() + "' 0 x", "FROM and TO"},
        {"frobnicate", "unknown command"},
        {"", "no command given"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(dir / "home", c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(projectBytes(base), damagedBefore);
    // Asking about a project that does not exist must not create it.
    EXPECT_FALSE(std::filesystem::exists(projectFile(dir / "missing", 1)));
}

TEST(Cli, NewRefusesAPathWithoutAProjectName) {
    TempDir dir;
    std::filesystem::create_directory(dir / "plants");
    // An empty path, a path that ends in a slash and one that ends in a dot all lack a last part
    // that could serve as the project's name.
    for (const std::string& path :
         {std::string(), (dir / "plants").string() + "/", (dir / "plants" / ".").string()}) {
        const auto r = runCli(dir / "home", "new '" + path + "'");
        EXPECT_EQ(r.status, 2) << path << "\n" << r.output;
        EXPECT_NE(r.output.find("names no project"), std::string::npos) << r.output;
    }
    // Checked after all three tries: no project files may have been put into the folder itself.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "plants"));
}

TEST(Cli, RecordPositionsOutsideTheHistoryAreRefused) {
    TempDir dir;
    const auto base = makeProject(dir, 5, 0);
    // The history holds 5 records. The first range lies wholly outside; the second starts inside
    // and must not be cut down to 4 to 5; the third begins just past the end.
    for (const std::string range : {"1000 2000", "4 200", "6 6"}) {
        const auto r = runCli(dir / "home", "records '" + base.string() + "' " + range);
        EXPECT_EQ(r.status, 2) << range << "\n" << r.output;
        EXPECT_NE(r.output.find("are not a range of the history, which holds records 1 to 5"),
                  std::string::npos)
            << r.output;
    }
    // The last two records are a valid range, so the limit is the fifth record itself and not the
    // one before it.
    EXPECT_EQ(runCli(dir / "home", "records '" + base.string() + "' 4 5").status, 0);
}

TEST(Cli, RepeatedOptionsAndAbsurdValuesAreRefusedAndWriteNothing) {
    TempDir dir;
    const auto base = makeProject(dir, 5, 0); // speeds 3001 to 3005 RPM, consecutive blocks
    const std::string b = test::quoted(base);
    const std::string out = test::quoted(dir / "out.txt");
    // Twenty nines exceed even an unsigned 64-bit number, so the conversion has to notice the
    // overflow instead of wrapping to some valid position. Channels 2 and 02 count as the same
    // channel because the numbers are compared, while the message repeats the text as typed. Two
    // different channels are not a repetition, as the first run after the loop shows.
    const struct {
        std::string args;
        std::string expected;
    } cases[] = {
        {"records " + b + " 1 99999999999999999999", "the record position 99999999999999999999 is too large"},
        {"stats " + b + " --from 99999999999999999999 --to 2", "--from 99999999999999999999 is too large"},
        {"export gauge " + b + " --from 1 --to 2 --from 2 " + out, "--from is given twice"},
        {"stats " + b + " --tach 1 --tach 1", "--tach is given twice"},
        {"list " + b + " --plot spectrum --record 1 --record 2 --channel 1 " + out,
         "--record is given twice"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --channel 1 " + out,
         "--channel 1 is given twice"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --channel 2 --channel 02 " + out,
         "--channel 02 is given twice"},
        {"list " + b + " --plot spectrum --record 99999999999999999999 --channel 1 " + out, "is too large"},
        {"fleet --broker 127.0.0.1:1 --once --once", "--once is given twice"},
        {"plot " + b + " --plot spectrum --record 1 --channel 1 --png " + test::quoted(dir / "x.jpg"),
         "give a name ending in .png"},
        {"plot " + b + " --plot waterfall --channel 1 --png " + test::quoted(dir / "x"), "ending in .png"},
        {"overlap " + b + " --step 1e-30 " + test::quoted(dir / "x.olp"),
         "--step is finer than any spectrum"},
        {"overlap " + b + " --step 0.001 " + test::quoted(dir / "x.olp"), "at least 0.0040 RPM"},
    };
    const auto before = projectBytes(base);
    // The refusals share one project and a few target names. The checks after the loop therefore
    // cover them all at once: no byte of the project has changed and none of the targets exists.
    for (const auto& c : cases) {
        const auto r = runCli(dir / "home", c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(projectBytes(base), before);
    for (const char* name : {"out.txt", "x.jpg", "x", "x.olp"})
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;

    // Different channels, a step of one line and a PNG in capitals are fine.
    const auto two =
        runCli(dir / "home", "list " + b + " --plot spectrum --record 1 --channel 1 --channel 2 " + out);
    EXPECT_EQ(two.status, 0) << two.output;
    // 0.001 was refused above with a minimum of 0.0040 RPM. Exactly 0.004 is accepted, so the
    // minimum itself is allowed.
    const auto step = runCli(dir / "home", "overlap " + b + " --step 0.004 " + test::quoted(dir / "x.olp"));
    EXPECT_EQ(step.status, 0) << step.output;
}

TEST(Cli, AnExportOntoAFolderSaysItIsAFolder) {
    TempDir dir;
    const auto base = makeProject(dir, 2, 0);
    std::filesystem::create_directory(dir / "out");
    const auto r =
        runCli(dir / "home", "export gauge '" + base.string() + "' '" + (dir / "out").string() + "'");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("is a folder"), std::string::npos) << r.output;
    // A folder cannot be overwritten, so the wording used for an existing file would mislead the
    // user.
    EXPECT_EQ(r.output.find("already exists"), std::string::npos) << r.output;
}

// Records no station could have written are listed and exported as one "Damaged" line each.
TEST(Cli, ImpossibleStoredRecordsAreMarkedDamaged) {
    TempDir dir;
    const auto base = makeProject(dir, 3, 2);
    {
        // The files are opened in a scope of their own, so both are closed again before the
        // program reads them.
        BinaryFile index(projectFile(base, 6));
        // Slots are laid out one after the other from the start of the file, so an offset of one
        // slot size is where record 2 begins.
        index.write(HistoryIndex::kSlotSize, std::vector<uint8_t>{0xA0, 0xC8, 0xEB, 0x85, 0xF3, 0xCC, 0xE1,
                                                                  0x7F}); // record 2: 1e308 days
        BinaryFile alarms(projectFile(base, 19));
        // Numbers are stored low byte first, so 100, 0 is channel 100. In the same way 0x78, 0xEC
        // in the next write is 0xEC78, which is 60536 unsigned and 60536 - 65536 = -5000 as a
        // signed 16-bit number.
        alarms.write(10, std::vector<uint8_t>{100, 0});                             // entry 1: channel 100
        alarms.write(AlarmRecord::kSlotSize + 8, std::vector<uint8_t>{0x78, 0xEC}); // entry 2: -5000 ms
    }
    const auto records = runCli(dir / "home", "records '" + base.string() + "'");
    ASSERT_EQ(records.status, 0) << records.output;
    // The damaged record keeps its position 2 in the list, and the run still ends with status 0.
    // Its neighbours, blocks 101 and 103, are listed as usual.
    EXPECT_NE(records.output.find("\n2  Damaged history record 2 (time stamp 1e+308)\n"), std::string::npos)
        << records.output;
    EXPECT_NE(records.output.find("block 101"), std::string::npos);
    EXPECT_NE(records.output.find("block 103"), std::string::npos);

    const auto alarms = runCli(dir / "home", "alarms '" + base.string() + "'");
    ASSERT_EQ(alarms.status, 0) << alarms.output;
    // Each entry has one impossible field, and its line names that field and value. The two
    // entries are damaged in different ways so that both checks are seen to work.
    EXPECT_NE(alarms.output.find("Damaged alarm log entry 1 (alarm of channel 100)\n"), std::string::npos)
        << alarms.output;
    EXPECT_NE(alarms.output.find("Damaged alarm log entry 2 (milliseconds -5000)\n"), std::string::npos)
        << alarms.output;

    const auto out = dir / "gauge.txt";
    const auto gauge = runCli(dir / "home", "export gauge '" + base.string() + "' '" + out.string() + "'");
    // One damaged record does not stop the export: the file is written, and the record's line ends
    // in CR LF like the others.
    ASSERT_EQ(gauge.status, 0) << gauge.output;
    const auto bytes = test::readAll(out);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Damaged history record 2 (time stamp 1e+308)\r\n"), std::string::npos) << text;
    const auto alarmOut = dir / "alarms.txt";
    ASSERT_EQ(
        runCli(dir / "home", "export alarms '" + base.string() + "' '" + alarmOut.string() + "'").status, 0);
    const auto alarmBytes = test::readAll(alarmOut);
    const std::string alarmText(alarmBytes.begin(), alarmBytes.end());
    EXPECT_NE(alarmText.find("Damaged alarm log entry 1 (alarm of channel 100)"), std::string::npos)
        << alarmText;
}

TEST(Cli, DevicesListsTheStationsCaptureDeviceWithWhatItOffers) {
    test::TempDir home;
    // This file stands in for the recorded signal: 64 zero bytes that the device defined below
    // reads its samples from.
    test::writeAll(home / "stream.raw", std::vector<unsigned char>(64, 0));
    // Defines an ALSA device vibin with the file plugin on top of the null device. It takes its
    // input from stream.raw, so the test needs no sound hardware.
    const std::string rc = "pcm.vibin { type file slave.pcm \"null\" file \"/dev/null\" infile \"" +
                           (home / "stream.raw").string() + "\" format \"raw\" }\n";
    test::writeAll(home / ".asoundrc", std::vector<unsigned char>(rc.begin(), rc.end()));
    // Makes the same device the station's source, so the last check can find it named together
    // with the driver and the settings section.
    const std::string ini = "[frontend]\ndriver = alsa\ndevice = vibin\n";
    test::writeAll(home / "settings.ini", std::vector<unsigned char>(ini.begin(), ini.end()));
    // One folder serves both as the station folder, where settings.ini is read, and as HOME, where
    // ALSA looks for .asoundrc. That is why both files were written into it.
    const test::CliRun r = test::runCli(home.path(), "devices", home.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Capture devices (ALSA):\nvibin\n"), std::string::npos) << r.output;
    // The upper channel count is left open, so the check does not depend on what the installed
    // ALSA reports.
    EXPECT_NE(r.output.find("    channels 1 to "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" 44100 48000 "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("The station acquires from: alsa, device 'vibin' (settings.ini [frontend])"),
              std::string::npos)
        << r.output;
}

} // namespace
} // namespace varnek
