// Runs the built varnek-cli's export, report, copy and stats commands against projects made in the test.

#include "CliRun.h"
#include "model/DateTime.h"
#include "storage/Project.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::TempDir;

using test::quoted;
using test::runCli;

// Counts line ends, so a last line without one is not counted.
std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

/// A template project with a FIFO of 4 records that has wrapped: 6 records stored at seconds 1..6 with
/// every gauge value equal to the second, and alarms at seconds 2, 3 and 5.
struct AnalysisCli : ::testing::Test {
    // Declared first because home and base are initialised from it, and members are initialised in
    // the order of their declaration.
    TempDir dir;
    std::filesystem::path home = dir / "home";
    std::filesystem::path base = dir / "plant";

    // Writes the project through the storage layer and closes it, so that each test starts the
    // command-line program on finished files.
    void SetUp() override {
        test::RecordingMessages messages;
        Station st;
        Project project(st, StationFolder(home), messages);
        // A fatal failure here returns from SetUp, and GoogleTest then skips the test body, so no
        // test runs against a half-made project.
        ASSERT_TRUE(project.OpenProject(base, true));
        // The size is set and stored before the first record is appended. Six records in four
        // places then leave seconds 3 to 6, so position 1 is second 3 and position 4 is second 6.
        st.gConfig.acq.FifoRecords = 4;
        project.StoreConfigSet();
        std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * 8, 0.5f);
        for (int s = 1; s <= 6; ++s) {
            // AppendRecord and AppendAlarm are given no time; the second set here is the one that
            // the exports later show for the record.
            st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, s, 0});
            st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
            if (s == 2 || s == 3 || s == 5) {
                ASSERT_TRUE(project.alarmLog().AppendAlarm(1, 1, 1, 2, static_cast<float>(s)));
            }
            std::vector<GaugeSet> gauges(1);
            // The stored value is a tenth of the second: 0.3 for second 3 and 0.6 for second 6.
            // The averages and deviations expected in the tests follow from this.
            gauges[0].value.v.fill(static_cast<float>(s) / 10.0f);
            ASSERT_TRUE(project.history().AppendRecord(gauges, time));
        }
        project.close();
    }

    // Reads the project's files 1 to 20 in order. Comparing two such snapshots shows a change in
    // any byte of any of them.
    std::vector<std::vector<unsigned char>> projectBytes() const {
        std::vector<std::vector<unsigned char>> all;
        for (int k = 1; k <= 20; ++k)
            all.push_back(test::readAll(projectFile(base, k)));
        return all;
    }
};

TEST_F(AnalysisCli, TextExportsOfARangeLeaveTheProjectAsItWas) {
    const auto before = projectBytes();
    const auto gauges = dir / "gauges.txt";
    // Positions count from the oldest record still held, so 2 to 4 are the records of seconds 4, 5
    // and 6.
    const auto r = runCli(home, "export gauge " + quoted(base) + " --from 2 --to 4 " + quoted(gauges));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Wrote " + gauges.string()), std::string::npos);
    const std::string g = test::fileText(gauges);
    // rfind with position 0 can match only at the start of the text, so this checks a prefix. The
    // tests below use the same form.
    EXPECT_EQ(g.rfind("---Varnek v.", 0), 0u);
    EXPECT_NE(g.find("---Gauge Data From 15-Dec-2026 10:00:04 . 000 To 15-Dec-2026 10:00:06 . 000\r\n"),
              std::string::npos)
        << "position 1 of the wrapped FIFO is the record of second 3";
    EXPECT_NE(g.find("\r\n15-Dec-2026 10:00:05   "), std::string::npos);
    EXPECT_EQ(g.find("\r\n15-Dec-2026 10:00:03   "), std::string::npos);

    const auto stats = dir / "stats.txt";
    const auto s =
        runCli(home, "export stats " + quoted(base) + " --from 1 --to 4 --tach 1 " + quoted(stats));
    ASSERT_EQ(s.status, 0) << s.output;
    EXPECT_NE(
        test::fileText(stats).find(
            "\r\nStart Date:   15-Dec-2026 10:00:03 . 000\r\nEnd Date:     15-Dec-2026 10:00:06 . 000\r\n"),
        std::string::npos);
    // Minimum, average, maximum and deviation of 0.3, 0.4, 0.5 and 0.6. The squared distances from
    // 0.45 add up to 0.05; divided by n - 1 = 3 that is 0.01667, whose root is 0.1291.
    EXPECT_NE(test::fileText(stats).find("0.3000     0.4500     0.6000     0.1291"), std::string::npos)
        << test::fileText(stats);

    const auto alarms = dir / "alarms.txt";
    const auto a = runCli(home, "export alarms " + quoted(base) + " " + quoted(alarms));
    ASSERT_EQ(a.status, 0) << a.output;
    // The log keeps all three alarms: the one of second 2 is still there although its record has
    // been overwritten in the FIFO.
    EXPECT_NE(test::fileText(alarms).find("\r\nAlarm Log File has 3 entries:\r\n"), std::string::npos);

    EXPECT_EQ(projectBytes(), before);
}

TEST_F(AnalysisCli, AnExistingOutputIsNotReplaced) {
    const auto out = dir / "taken.txt";
    test::writeAll(out, {'k', 'e', 'e', 'p'});
    // runCli gives the program an empty standard input, so the question about overwriting gets no
    // answer. That has to count as a no: status 2 and the old content kept.
    const auto r = runCli(home, "export gauge " + quoted(base) + " " + quoted(out));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("Do you want to OVERWRITE the existing file?"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing was written"), std::string::npos);
    EXPECT_EQ(test::fileText(out), "keep");
}

TEST_F(AnalysisCli, StatsPrintsTheReportGrid) {
    // Positions 3 and 4 are seconds 5 and 6. Their values 0.5 and 0.6 average 0.55, and the
    // deviation is the root of 2 x 0.0025 / 1, which is 0.0707.
    const auto r = runCli(home, "stats " + quoted(base) + " --from 3 --to 4");
    ASSERT_EQ(r.status, 0) << r.output;
    // The grid's 81 rows, then after an empty line the severity of the seven accelerometers.
    const std::string grid = r.output.substr(0, r.output.find("\n\n") + 1);
    // The cut keeps the line end of the last row, so that row is counted too. Without an empty
    // line in the output, npos + 1 wraps to 0, the grid is empty and the count fails.
    EXPECT_EQ(lineCount(grid), 81u);
    EXPECT_EQ(lineCount(r.output), 81u + 1 + 2 + 7);
    EXPECT_NE(r.output.find("\n\nSeverity (group 2, rigid): velocity RMS 10-1000 Hz"), std::string::npos);
    EXPECT_EQ(r.output.rfind("Chnl\tName\tUnits\tDescription\tMinimum\tAverage\tMaximum\tDeviation\n", 0),
              0u);
    // An unnamed band shows its bin's name.
    EXPECT_NE(r.output.find("\n1\tAcceleration 1\tg's\tOverall\t0.5000\t0.5500\t0.6000\t0.0707\n"),
              std::string::npos)
        << r.output;
}

TEST_F(AnalysisCli, LimitsShowsWhatLimitGenerationWouldGiveAndStoresNothing) {
    const auto before = projectBytes();
    const auto r = runCli(home, "limits " + quoted(base));
    ASSERT_EQ(r.status, 0) << r.output;
    // Overall over 0.3 .. 0.6: average 0.45, deviation 0.1291; LO-LO would be below the range.
    EXPECT_EQ(r.output.rfind("New limits for 7 bins of tach 1; bins not ticked keep their limits.\n"
                             "No limits for 1 ticked bin:\n",
                             0),
              0u)
        << r.output;
    // The default limits lie 2 and 4 deviations from the average: 0.45 - 0.2582 = 0.1918 and 0.45
    // + 0.2582 = 0.7082 for the alert, 0.45 + 0.5164 = 0.9664 for HI-HI. LO-LO would be -0.0664
    // and is shown as 0.
    EXPECT_NE(
        r.output.find("\nChnl\tBand\tLO-LO\tLO\tHI\tHI-HI\n1\tOverall\t0.0000\t0.1918\t0.7082\t0.9664\n"),
        std::string::npos)
        << r.output;
    // Channel 8 gets a reason in place of numbers, which makes it the one ticked bin that the
    // heading counts as having no limits.
    EXPECT_NE(r.output.find("\n8\tOverall\tthe alert band is within 2 % of the value range\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(projectBytes(), before) << "a preview changes no file";

    // The alert and danger options replace the factors 2 and 4. With 1 and 3 the limits are 0.55
    // -/+ 0.0707, giving 0.4793 and 0.6207, and 0.55 -/+ 0.2121, giving 0.3379 and 0.7621.
    const auto wider =
        runCli(home, "limits " + quoted(base) + " --from 3 --to 4 --bin 3 --alert 1 --danger 3");
    ASSERT_EQ(wider.status, 0) << wider.output;
    // Records 5 and 6: average 0.55, deviation 0.0707 of the 1x amplitude.
    EXPECT_NE(wider.output.find("\n1\t1x Amplitude\t0.3379\t0.4793\t0.6207\t0.7621\n"), std::string::npos)
        << wider.output;

    // A bin number that is not accepted, a factor of zero, a value that is no number and an option
    // without its value each end with status 2.
    for (const std::string& bad : {"--bin 11", "--alert 0", "--danger x", "--bin"}) {
        const auto refused = runCli(home, "limits " + quoted(base) + " " + bad);
        EXPECT_EQ(refused.status, 2) << bad;
    }
}

TEST_F(AnalysisCli, ConfigurationReportBesideTheProject) {
    const auto r = runCli(home, "report config " + quoted(base));
    ASSERT_EQ(r.status, 0) << r.output;
    // The command takes no output name; the report's path is the project's base path with .cfg
    // added.
    const std::string report = test::fileText(base.string() + ".cfg");
    EXPECT_EQ(report.rfind("Varnek v.", 0), 0u);
    // The 4 was stored by SetUp, so the report shows the project's own configuration and not the
    // default one.
    EXPECT_NE(report.find("\r\nFIFO File Size:      4 Records\r\n"), std::string::npos);
    EXPECT_NE(report.find("\r\nChannel  8:    K\r\n"), std::string::npos);
}

TEST_F(AnalysisCli, AConfigurationReportThatCannotBeWrittenIsNotReportedAsWritten) {
    const std::filesystem::path report = base.string() + ".cfg";
    std::filesystem::create_directory(report); // the rename over it fails
    const auto r = runCli(home, "report config " + quoted(base));
    EXPECT_EQ(r.status, 2) << r.output;
    // The failure comes at the last step of writing, so the success line may be printed only after
    // that step has worked.
    EXPECT_EQ(r.output.find("Wrote "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(report.string()), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(report));
}

TEST_F(AnalysisCli, CopiesOpenAsProjectsOfTheirOwn) {
    const auto part = dir / "part";
    // Positions 2 to 4 cover seconds 4 to 6. Of the alarms at seconds 2, 3 and 5 only the last
    // falls within them, hence 1 alarm entry.
    const auto p = runCli(home, "copy partial " + quoted(base) + " " + quoted(part) + " --from 2 --to 4");
    ASSERT_EQ(p.status, 0) << p.output;
    EXPECT_NE(p.output.find("Copied 3 records and 1 alarm entries to " + part.string()), std::string::npos)
        << p.output;
    const auto partInfo = runCli(home, "records " + quoted(part));
    ASSERT_EQ(partInfo.status, 0) << partInfo.output;
    EXPECT_EQ(lineCount(partInfo.output), 3u);
    // The copy numbers its records afresh: the record of second 4, at position 2 in the source, is
    // position 1 and #1 here.
    EXPECT_EQ(partInfo.output.rfind("1  #1  15-Dec-2026 10:00:04", 0), 0u) << partInfo.output;

    const auto whole = dir / "whole";
    ASSERT_EQ(runCli(home, "copy entire " + quoted(base) + " " + quoted(whole)).status, 0);
    // A whole copy has to equal its source byte for byte in each of the 20 files.
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(test::readAll(projectFile(whole, k)), test::readAll(projectFile(base, k))) << k;

    const auto again = runCli(home, "copy entire " + quoted(base) + " " + quoted(whole));
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("already exists in this directory."), std::string::npos) << again.output;
    // Source and target are the same project here, which must be refused like any other target
    // that exists.
    const auto onto = runCli(home, "copy partial " + quoted(base) + " " + quoted(base));
    EXPECT_EQ(onto.status, 2);
}

TEST_F(AnalysisCli, BadArgumentsAndDamagedProjectsExitWithStatus2AndWriteNothing) {
    const auto out = dir / "out.txt";
    struct Case {
        std::string args;
        std::string expected;
    };
    const std::string b = quoted(base);
    // Each case breaks one rule, and its message shows which one was hit. Record 5 is refused
    // because the FIFO holds 4. Tach 4 is outside the option's range, while tach 2 is a valid
    // number that this project has no reference for.
    const std::vector<Case> cases{
        {"export frames " + b + " " + quoted(out), "unknown kind of export"},
        {"export gauge " + b, "export needs"},
        {"export gauge " + b + " --from 2 " + quoted(out), "--from and --to go together"},
        {"export gauge " + b + " --from 3 --to 1 " + quoted(out), "--from must not be after --to"},
        {"export gauge " + b + " --from 0 --to 1 " + quoted(out), "record positions of 1 or more"},
        {"export gauge " + b + " --from 1 --to 5 " + quoted(out), "are not a range of the history"},
        {"export gauge " + b + " --tach 4 " + quoted(out), "--tach must be 1, 2 or 3"},
        {"export stats " + b + " --tach 2 " + quoted(out), "Tach reference 2 does not exist"},
        {"copy partial " + b + " " + quoted(dir / "p") + " --tach 1", "not an option"},
        {"copy entire " + b + " " + quoted(dir / "e") + " --from 1 --to 2", "takes no record range"},
        {"copy partial " + b + " " + quoted(dir / "nowhere" / "p"), "does not exist"},
        {"report config", "report needs"},
        {"stats " + quoted(dir / "missing"), "Project not found"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(home, c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }

    test::writeAll(projectFile(base, 2), std::vector<unsigned char>(40, 0xFF));
    // Taken after the damage, so a command that tried to repair or rewrite file 2 would show up as
    // a change too.
    const auto before = projectBytes();
    for (const std::string& args : {"export gauge " + b + " " + quoted(out), "stats " + b,
                                    "copy partial " + b + " " + quoted(dir / "p"), "report config " + b}) {
        const auto r = runCli(home, args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        EXPECT_NE(r.output.find(base.filename().string()), std::string::npos) << r.output;
    }
    EXPECT_EQ(projectBytes(), before);
    std::vector<std::string> made;
    // What may be in the directory is the project's own files, which start with plant.vnk, and the
    // station folder. Anything else was made by a refused command; a plant.cfg left by the report,
    // for instance, would be listed.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("plant.vnk", 0) != 0 && e.path().filename() != "home")
            made.push_back(e.path().filename().string());
    // front() is evaluated only when the check fails, and then the list has at least one name.
    EXPECT_TRUE(made.empty()) << made.front();
}

} // namespace
} // namespace varnek
