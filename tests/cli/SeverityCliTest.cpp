// varnek-cli severity on stored tone records: the zone line of every bearing-housing channel, the class
// from the project's machine description or the command line, and refused arguments.

#include "CliRun.h"
#include "HistoryDamage.h"
#include "ToneRecordsCli.h"
#include "storage/MachineFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <sstream>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;

// The shared project holds three records in which record k is a tone of k g peak at 100 Hz, so
// expected velocities grow in step with the record number.
struct SeverityCli : test::ToneRecordsCli {};

/// The velocity printed at the start of a "ch C: V unit RMS ..." line.
double printedVelocity(const std::string& line) {
    // Reads the first number behind the first colon. In a line without a colon, npos + 1 wraps to
    // 0, the text is read from its start, and the failed read leaves 0, which misses any expected
    // velocity.
    std::istringstream in(line.substr(line.find(':') + 1));
    double v = 0.0;
    in >> v;
    return v;
}

TEST_F(SeverityCli, PrintsEveryBearingChannelWithItsZoneAndIndicators) {
    const auto r = runCli(home, "severity " + quoted(base) + " --record 2");
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int channels = 0;
    // Record 2: a 2 g peak tone at 100 Hz on the seven accelerometers (g's -> ips: shown in in/s).
    const double inchesPerSecond = 2.0 / (2.0 * std::numbers::pi * 100.0) * 9806.65 / std::sqrt(2.0) / 25.4;
    while (std::getline(lines, line)) {
        if (line.rfind("ch ", 0) != 0)
            continue;
        ++channels;
        // No machine description has been saved in this test, so group 2 on a rigid support is the
        // class used by default.
        EXPECT_NE(line.find(" in/s RMS 10-1000 Hz, zone D (group 2, rigid)"), std::string::npos) << line;
        EXPECT_NEAR(printedVelocity(line), inchesPerSecond, inchesPerSecond * 0.002) << line;
        std::string indicators;
        // The indicators follow on the very next line. Reading it here keeps the two lines of a
        // channel together and out of the loop's own search.
        ASSERT_TRUE(std::getline(lines, indicators));
        // For a pure sine of 2 g peak the RMS is 2 / 1.414 = 1.414, the crest factor is the square
        // root of 2 and the kurtosis is 1.5.
        EXPECT_EQ(indicators, "  true RMS 1.414 g's, peak 2.000 g's, crest factor 1.414, kurtosis 1.500");
    }
    // Counted apart from the checks in the loop, which would all pass if no channel line were
    // printed. Channel 8 carries the tach and is not among the seven.
    EXPECT_EQ(channels, 7) << r.output;
}

TEST_F(SeverityCli, TheClassComesFromTheProjectUnlessTheCommandLineOverridesIt) {
    MachineClass m;
    m.group = MachineGroup::Large;
    m.support = MachineSupport::Flexible;
    // Entries are addressed by channel number and start at 0, so the third value selects channel
    // 2.
    m.bearingChannels = ChannelArray<bool>{false, false, true};
    MachineFile(base).save(m);
    auto r = runCli(home, "severity " + quoted(base) + " --record 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.rfind("ch 2: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("(group 1, flexible)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ch 1:"), std::string::npos) << "only the chosen channel";
    // The saved description stays as it is; the options take precedence over it for this run.
    r = runCli(home, "severity " + quoted(base) + " --record 1 --group 2 --support rigid");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("(group 2, rigid)"), std::string::npos) << r.output;
}

TEST_F(SeverityCli, StatsAddTheRangesSeverityAfterTheBinRows) {
    // Record k: a k g peak tone at 100 Hz on the accelerometers, shown in in/s.
    const double perG = 1.0 / (2.0 * std::numbers::pi * 100.0) * 9806.65 / std::sqrt(2.0) / 25.4;
    MachineClass m;
    m.group = MachineGroup::Large;
    m.support = MachineSupport::Flexible; // D above 11.0 mm/s: record 1 (11.03 mm/s) is just over
    m.bearingChannels = ChannelArray<bool>{false, true, false, true};
    MachineFile(base).save(m);
    const auto r = runCli(home, "stats " + quoted(base) + " --from 1 --to 3 --tach 1");
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int binRows = 0;
    // Stops at the blank line and consumes it, so the next line read is the severity title.
    while (std::getline(lines, line) && !line.empty())
        ++binRows;
    EXPECT_EQ(binRows, 81) << "the bin rows come first, as they always did";
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "Severity (group 1, flexible): velocity RMS 10-1000 Hz, worst zone over the range");
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "Chnl\tName\tUnits\tRecords\tMinimum\tAverage\tMaximum\tWorst Zone");
    // One row for each chosen channel, in rising order. The first row must also show the count of
    // 3 records; for channel 3 only the number is fixed.
    for (const char* expected : {"1\tMotor NDE\tin/s RMS\t3\t", "3\t"}) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '\t');)
            cells.push_back(cell);
        // Fatal because the cells up to index 7 are read below.
        ASSERT_EQ(cells.size(), 8u) << line;
        // Cells 4 to 6 are the minimum, average and maximum. Over records 1 to 3 these are 1, 2
        // and 3 times perG, or 0.4345, 0.869 and 1.304 in/s, each allowed 0.3 percent.
        EXPECT_NEAR(std::stod(cells[4]), perG, perG * 0.003) << line;
        EXPECT_NEAR(std::stod(cells[5]), 2.0 * perG, perG * 0.006) << line;
        EXPECT_NEAR(std::stod(cells[6]), 3.0 * perG, perG * 0.009) << line;
        EXPECT_EQ(cells[7], "D");
    }
    EXPECT_FALSE(std::getline(lines, line)) << "only the chosen channels: " << line;
}

TEST_F(SeverityCli, StatsSkipARecordWithDamagedWaveformsInTheSeverity) {
    const HistoryIndex second = test::storedIndex(base, 2);
    ByteWriter nan;
    nan.f32(std::numeric_limits<float>::quiet_NaN());
    // The stored position counts from 1 and the patch offset from 0, hence the subtraction. Four
    // bytes change, so a single value that is not a number is enough to disqualify the record.
    test::patchBytes(projectFile(base, kTimeFile), static_cast<uint64_t>(second.TimePosition - 1), nan);
    const auto r = runCli(home, "stats " + quoted(base) + " --from 1 --to 3 --tach 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Damaged history record 2 ("), std::string::npos) << r.output;
    // The count falls to 2 while the command still succeeds: records 1 and 3 go into the
    // statistics without the damaged one.
    EXPECT_NE(r.output.find("1\tMotor NDE\tin/s RMS\t2\t"), std::string::npos) << r.output;
}

TEST_F(SeverityCli, RefusesBadArgumentsWithStatusTwo) {
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"severity", "BASE is needed"},
        {"severity " + quoted(base), "--record N is needed"},
        {"severity " + quoted(base) + " --record 0", "--record must be a record position of 1 or more"},
        {"severity " + quoted(base) + " --record 1 --record 2", "--record is given twice"},
        {"severity " + quoted(base) + " --record 9", "record 9 is not in the history, which holds 3 records"},
        {"severity " + quoted(base) + " --record 1 --group 3", "--group must be 1 or 2"},
        {"severity " + quoted(base) + " --record 1 --support soft", "--support must be rigid or flexible"},
        {"severity " + quoted(base) + " --record 1 --zone A", "unknown option --zone"},
        {"severity " + quoted(dir / "nothing") + " --record 1", ""},
    };
    for (const auto& c : cases) {
        const auto r = runCli(home, c.args);
        // Refusals share status 2, so the message is what tells one cause from another.
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace
} // namespace varnek
