// varnek-cli severity on stored tone records: the zone line of every bearing-housing channel, the class
// from the project's machine description or the command line, and refused arguments.

#include "CliRun.h"
#include "ToneRecordsCli.h"
#include "storage/MachineFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <sstream>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;

struct SeverityCli : test::ToneRecordsCli {};

/// The velocity printed at the start of a "ch C: V unit RMS ..." line.
double printedVelocity(const std::string& line) {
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
        EXPECT_NE(line.find(" in/s RMS 10-1000 Hz, zone D (group 2, rigid)"), std::string::npos) << line;
        EXPECT_NEAR(printedVelocity(line), inchesPerSecond, inchesPerSecond * 0.002) << line;
        std::string indicators;
        ASSERT_TRUE(std::getline(lines, indicators));
        EXPECT_EQ(indicators, "  true RMS 1.414 g's, peak 2.000 g's, crest factor 1.414, kurtosis 1.500");
    }
    EXPECT_EQ(channels, 7) << r.output;
}

TEST_F(SeverityCli, TheClassComesFromTheProjectUnlessTheCommandLineOverridesIt) {
    MachineClass m;
    m.group = MachineGroup::Large;
    m.support = MachineSupport::Flexible;
    m.bearingChannels = ChannelArray<bool>{false, false, true};
    MachineFile(base).save(m);
    auto r = runCli(home, "severity " + quoted(base) + " --record 1");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.rfind("ch 2: ", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("(group 1, flexible)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ch 1:"), std::string::npos) << "only the chosen channel";
    r = runCli(home, "severity " + quoted(base) + " --record 1 --group 2 --support rigid");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("(group 2, rigid)"), std::string::npos) << r.output;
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
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace
} // namespace varnek
