// Runs the built varnek-cli's list and plot commands on a project with stored waveforms.

#include "CliRun.h"
#include "ToneRecordsCli.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;
using test::TempDir;

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size()))
        ++n;
    return n;
}

struct PlotCli : test::ToneRecordsCli {};

TEST_F(PlotCli, ListWritesTheSpectrumOfAStoredRecord) {
    const auto out = dir / "spec.lst";
    const auto r = runCli(home, "list " + quoted(base) +
                                    " --plot spectrum --record 2 --channel 1 --channel 3 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    EXPECT_EQ(t.rfind("---Varnek v.", 0), 0u);
    EXPECT_NE(t.find("---List Data from Plot 15-Dec-2026 10:00:02 .000\r\n"), std::string::npos);
    EXPECT_NE(t.find("1.   Frequency (Hz)\r\n2.   Motor NDE  ("), std::string::npos) << t.substr(0, 800);
    EXPECT_NE(t.find("\r\nSpeed:  1500. RPM\r\n"), std::string::npos);
    // 800 rows of three columns; the tone of record 2 (2 EU peak, hanning) sits at 100 Hz, line 40.
    EXPECT_EQ(count(t, "\r\n"), 800u + 27u) << "header and gauge lines plus one row per line";
    const auto row = t.find("\r\n100.0  ");
    ASSERT_NE(row, std::string::npos);
    const double amplitude = std::stod(t.substr(row + 9, 8));
    EXPECT_NEAR(amplitude, 2.0 / std::numbers::sqrt2, 0.01) << t.substr(row, 40);
}

TEST_F(PlotCli, ListWritesTheTimeWaveformOverRevolutionsAndPlotDrawsIt) {
    const auto out = dir / "time.lst";
    const auto r =
        runCli(home, "list " + quoted(base) + " --plot time --record 3 --channel 2 --revs 1 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    EXPECT_NE(t.find("Time Values (EU)\r\n\r\nCol  Instrument (EU Range)\r\n1.   Time (Sec)\r\n"),
              std::string::npos);
    // One revolution: 205 samples from the trigger; the first row is at 0 seconds.
    const auto rows = t.substr(t.find("\r\n\r\n0.0000  ") + 4);
    EXPECT_EQ(count(rows, "\r\n"), 206u + 2u) << rows.substr(0, 200);

    const auto png = dir / "time.png";
    const auto p = runCli(home, "plot " + quoted(base) + " --plot time --record 3 --channel 2 --png " +
                                    quoted(png) + " --size 640x400");
    if (p.output.find("no window library") != std::string::npos)
        GTEST_SKIP() << "built without the windows";
    ASSERT_EQ(p.status, 0) << p.output;
    const auto bytes = test::readAll(png);
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
}

TEST_F(PlotCli, BadArgumentsMissingRecordsAndDamagedProjectsWriteNothing) {
    const auto out = dir / "out.lst";
    const std::string b = quoted(base);
    struct Case {
        std::string args;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"list " + b + " --record 1 --channel 1 " + quoted(out), "--plot spectrum or --plot time"},
        {"list " + b + " --plot bode --record 1 --channel 1 " + quoted(out), "--record belongs to the orbit"},
        {"list " + b + " --plot bars --record 1 --channel 1 " + quoted(out), "--plot must be spectrum, time"},
        {"list " + b + " --plot spectrum --channel 1 " + quoted(out), "--record N is needed"},
        {"list " + b + " --plot spectrum --record 1 " + quoted(out), "--channel C is needed"},
        {"list " + b + " --plot spectrum --record 1 --channel 9 " + quoted(out), "from 1 to 8"},
        {"list " + b + " --plot time --record 1 --channel 1 --channel 2 " + quoted(out), "one channel"},
        {"list " + b + " --plot time --record 1 --channel 1 --revs 3 " + quoted(out), "--revs must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --unit rpm " + quoted(out), "--unit must be"},
        {"list " + b + " --plot spectrum --record 1 --channel 1", "list needs"},
        {"list " + b + " --plot spectrum --record 4 --channel 1 " + quoted(out), "holds 3 records"},
        {"list " + b + " --plot spectrum --record 1 --channel 1 --tach 2 " + quoted(out),
         "no tach reference 2"},
        {"plot " + b + " --plot spectrum --record 1 --channel 1", "--png OUT is needed"},
        {"plot " + b + " --plot spectrum --record 1 --channel 1 --png " + quoted(dir / "x.png") +
             " --size 10x10",
         "--size must be"},
        {"list " + quoted(dir / "missing") + " --plot spectrum --record 1 --channel 1 " + quoted(out),
         "not found"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(home, c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));

    test::writeAll(projectFile(base, 2), std::vector<unsigned char>(40, 0xFF));
    const auto r = runCli(home, "list " + b + " --plot spectrum --record 1 --channel 1 " + quoted(out));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
} // namespace varnek
