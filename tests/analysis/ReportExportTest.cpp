// The statistics and alarm-log text exports, compared with whole files written out by hand.

#include "AnalysisTestProject.h"
#include "analysis/AlarmLogExport.h"
#include "analysis/StatisticsExport.h"
#include "analysis/TextExport.h"
#include "model/Version.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::AnalysisProject;
using test::crlfLines;
using test::fileText;
using test::TempDir;

// Runs the statistics and alarm-log exports on small stored projects and compares the text files
// they write with expected lines. The expected rows are built with Columns, joined by crlfLines
// and compared as a whole, so spacing, blank lines and line ends all count. Two of the alarm tests
// instead search the text for the part they are about. Clocks are set by hand, which keeps a
// generated date the same on every run.
const std::string kVersion = "Varnek v." + std::to_string(kVersionMajor) + "." +
                             std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);

/// Builds a line from items at column stops, as the export lays them out (the stops used here never
/// collide).
struct Columns {
    std::string line;
    // Columns count from 1. After "1" at column 1, at(5, ...) adds 5 - 1 - 1 = 3 spaces. The
    // subtraction is unsigned, so the line must not already reach past the column. Returning the
    // object lets the calls be chained.
    Columns& at(std::size_t column, const std::string& text) {
        line.append(column - 1 - line.size(), ' ');
        line += text;
        return *this;
    }
};

bool run(SteppedOperation& op) {
    ProgressReport none;
    return runToEnd(op, none);
}

TEST(StatisticsExport, WholeFile) {
    TempDir dir;
    AnalysisProject p(dir);
    // The values are chosen to lie inside each channel's range, since a value outside it would not
    // be counted.
    p.append(1, [](int c, int) { return c == 1 ? 0.5f : c == 2 ? 4.0f : 1800.0f; });
    p.append(
        2, [](int c, int) { return c == 1   ? 1.5f
                                   : c == 2 ? 6.0f
                                            : 1900.0f; }, 1900.0f, 250);
    // Record 3 lies after the exported range 1..2. Were it included, its 9.0 would change the
    // figures and the end date.
    p.append(3, [](int, int) { return 9.0f; });
    ManualClock clock(toDateTime({2026, 12, 16, 8, 30, 5, 0}));
    const auto out = dir / "stats.txt";
    ExportStatistics op(p.st, 1, 2, out, clock);
    ASSERT_TRUE(run(op));

    std::vector<std::string> lines{
        kVersion,
        "Statistical Report generated 16-Dec-2026 08:30:05",
        "Project Path: " + p.base.string(),
        "",
        "Start Date:   15-Dec-2026 10:00:01 . 000",
        "End Date:     15-Dec-2026 10:00:02 . 250",
        "",
        "Tach Reference: Shaft",
        "",
        "Ch  Name                Units   Description             Min        Avg        Max        Dev",
    };
    struct Channel {
        std::string name, units, values;
        std::string dcGap, phase; // values of bins 2 and 4
    };
    // From 0.5 and 1.5: average 1, deviation sqrt((0.25 + 0.25) / 1) = 0.7071, dividing by one
    // less than the count. Five spaces separate the values whatever their width, so they do not
    // stay exactly under the headings.
    const std::string acceleration = "0.5000     1.000     1.500     0.7071";
    const std::string velocity = "4.000     5.000     6.000     1.414";
    // A bin without counted values still prints 0.0000 as its average here, whereas the statistics
    // grid leaves that cell empty.
    const std::string nothing = "0.0000     0.0000     0.0000     0.0000";
    const std::vector<Channel> channels{
        {"Pump NDE", "g's", acceleration, acceleration, acceleration},
        {"Motor DE", "IPS", velocity, velocity, velocity},
        // Tach speeds lie outside the DC gap and phase ranges: nothing counted there.
        {"Shaft", "RPM", "1800.     1850.     1900.     70.71", nothing, nothing},
    };
    for (int c = 1; c <= 3; ++c) {
        const Channel& ch = channels[static_cast<std::size_t>(c - 1)];
        for (int b = 1; b <= 10; ++b) {
            // Bins 2 and 4 have units of their own on every channel; the other bins take the
            // channel's.
            const std::string units = b == 2 ? "Volts" : b == 4 ? "Degrees" : ch.units;
            const std::string values = b == 2 ? ch.dcGap : b == 4 ? ch.phase : ch.values;
            lines.push_back(Columns{}
                                .at(1, std::to_string(c))
                                .at(5, ch.name)
                                .at(25, units)
                                .at(33, "B" + std::to_string(b))
                                .at(57, values)
                                .line);
        }
    }
    lines.push_back("");
    lines.push_back("");
    // The severity section follows the bin rows, which stay as they were. The stored blocks are
    // constant: a bias, no vibration.
    lines.push_back("Severity (group 2, rigid): velocity RMS 10-1000 Hz, worst zone over the range");
    lines.push_back("");
    lines.push_back(
        "Ch  Name                Units       Records  Minimum     Average     Maximum     Worst Zone");
    // Only the two vibration channels get a severity row; the tach channel has none. The 2 under
    // Records is the number of records in the range.
    for (int c = 1; c <= 2; ++c)
        lines.push_back(Columns{}
                            .at(1, std::to_string(c))
                            .at(5, channels[static_cast<std::size_t>(c - 1)].name)
                            .at(25, "in/s RMS")
                            .at(37, "2")
                            .at(46, "0.0000     0.0000     0.0000     A")
                            .line);
    lines.push_back("");
    lines.push_back("");
    EXPECT_EQ(fileText(out), crlfLines(lines));
    EXPECT_EQ(op.statistics().count(1, 1), 2);
    ASSERT_EQ(op.severity().channels.size(), 2u);
}

struct AlarmLogExportTest : ::testing::Test {
    TempDir dir;
    // Three slots in the alarm log, so a fourth alarm is enough to wrap it.
    AnalysisProject p{dir, {.fifoRecords = 5, .alarmLogRecords = 3}};
    std::filesystem::path out = dir / "alarms.txt";

    // The dates here must match the two texts that exported passes in, because the export prints
    // them as given.
    std::vector<std::string> heading(const std::string& count) {
        return {kVersion,
                "Project Path: " + p.base.string(),
                "Start Date:   15-Dec-2026 10:00:01 . 000",
                "End Date:     15-Dec-2026 10:00:02 . 000",
                "",
                "Alarm Log File has " + count + " entries:",
                "",
                "Date / Time              Channel             Spectral Band       Tach  A-Type    Value"};
    }
    std::string exported() {
        ExportAlarmLog op(p.st, "15-Dec-2026 10:00:01 . 000", "15-Dec-2026 10:00:02 . 000", out);
        // EXPECT_TRUE and not ASSERT_TRUE, because GoogleTest's fatal assertions need a function
        // that returns void.
        EXPECT_TRUE(run(op));
        return fileText(out);
    }
};

// Four alarms go into three slots, so the first is lost and the rest are listed as 4, 3, 2. Alarms
// 3 and 4 are later than the end date in the heading and are still listed: the dates are text and
// do not filter.
TEST_F(AlarmLogExportTest, EntriesNewestFirstWithTheWrapOfLongNames) {
    p.appendNumbered(2);
    p.alarm(1, 1, 4, HiHi, 5.5f);
    // The last argument is the tach. Tach 2 gives the band text B1t2, while tach 0 below gives
    // plain B1.
    p.alarm(2, 2, 1, Lo, 1.25f, 2);
    p.alarm(3, 1, 1, LoLo, -0.5f, 0);
    p.alarm(4, 2, 10, Hi, 7.0f); // the fourth entry overwrites the first slot
    p.st.gConfig.chan.ChannelName[2] = "Motor DE drive end bearing"; // runs past the next column stop
    auto lines = heading("3");
    const std::string longName = "Motor DE drive end bearing";
    // The name has 26 characters and starts at column 26, so it ends at column 51, past the band's
    // stop at 46. The rest of the entry therefore goes on a new line, with its columns unchanged.
    lines.push_back("15-Dec-2026 10:00:04     " + longName);
    lines.push_back(Columns{}.at(46, "B10").at(66, "1").at(72, "HI").at(82, "7.000").line);
    lines.push_back(Columns{}
                        .at(1, "15-Dec-2026 10:00:03")
                        .at(26, "Pump NDE")
                        .at(46, "B1")
                        .at(66, "0")
                        .at(72, "LOLO")
                        .at(82, "-0.5000")
                        .line);
    lines.push_back("15-Dec-2026 10:00:02     " + longName);
    lines.push_back(Columns{}.at(46, "B1t2").at(66, "2").at(72, "LO").at(82, "1.250").line);
    EXPECT_EQ(exported(), crlfLines(lines));
}

TEST_F(AlarmLogExportTest, BandsShowTheNameTheViewerShows) {
    p.appendNumbered(2);
    // The names have to be set before the export runs, as it looks them up while writing. An empty
    // one falls back to gBinName.
    p.st.limits.table.bandName(1, 3, 1) = "";        // never named: the bin's own name
    p.st.limits.table.bandName(2, 5, 1) = "Gear   "; // stored padded
    p.st.gBinName[3] = "1x Amp";
    p.alarm(1, 1, 3, Hi, 2.0f);
    p.alarm(2, 2, 5, Hi, 3.0f, 0); // no tach: the first tach's band
    const std::string text = exported();
    EXPECT_NE(
        text.find(
            Columns{}.at(1, "15-Dec-2026 10:00:01").at(26, "Pump NDE").at(46, "1x Amp").at(66, "1").line),
        std::string::npos)
        << text;
    EXPECT_NE(
        text.find(Columns{}.at(1, "15-Dec-2026 10:00:02").at(26, "Motor DE").at(46, "Gear").at(66, "0").line),
        std::string::npos)
        << text;
}

TEST_F(AlarmLogExportTest, AnEmptyLogSaysSo) {
    p.appendNumbered(2);
    // The column headings are written even when no entry follows them.
    auto lines = heading("0");
    lines.push_back("");
    lines.push_back("**** No Alarm Records exist in Alarm Log File. ****");
    EXPECT_EQ(exported(), crlfLines(lines));
}

TEST_F(AlarmLogExportTest, TheDialogsDatesComeFromTheRecordFields) {
    p.appendNumbered(3);
    p.alarm(2, 1, 1, Hi, 1.5f);
    ManualClock clock(0.0);
    // This entry point takes record numbers and works out the two heading dates from records 1 and
    // 2. The clock can stand at zero because the alarm report prints no date of its own making.
    auto op = startTextExport(p.st, AsciiType::AlarmLog, 1, 2, out, clock, p.messages);
    ASSERT_TRUE(op && run(*op));
    const std::string text = fileText(out);
    // Searching for both lines as one text also proves that they follow each other directly.
    EXPECT_NE(
        text.find(
            "\r\nStart Date:   15-Dec-2026 10:00:01 . 000\r\nEnd Date:     15-Dec-2026 10:00:02 . 000\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("Alarm Log File has 1 entries:"), std::string::npos);
}

} // namespace
} // namespace varnek
