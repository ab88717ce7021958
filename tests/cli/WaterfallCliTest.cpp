// Runs the built varnek-cli's list and plot commands for the waterfall of a range of stored records.

#include "CliRun.h"
#include "model/DateTime.h"
#include "storage/Project.h"
#include "support/StoredBlocks.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;
using test::TempDir;

/// The template project (2048 samples at 2000 Hz: 800 lines of 2.5 Hz; channel 8 a tach) with a run-up
/// of five records: record k at 1000 x k RPM holds a k-volt tone at 100 Hz on every channel.
struct WaterfallCli : ::testing::Test {
    TempDir dir;
    std::filesystem::path home = dir / "home";
    std::filesystem::path base = dir / "runup";

    // Everything about a record follows from its number k, which lets the tests tell which record
    // was listed. Record 4, for instance, is stamped 09:30:04 .400, runs at 4000 RPM and holds a
    // tone of 4 volts.
    void SetUp() override {
        test::RecordingMessages messages;
        Station st;
        Project project(st, StationFolder(home), messages);
        ASSERT_TRUE(project.OpenProject(base, true));
        st.gConfig.chan.ChannelName[1] = "Pump DE";
        project.StoreConfigSet();
        const int n = st.gConfig.acq.BlockSize;
        for (int k = 1; k <= 5; ++k) {
            st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 9, 30, k, 0});
            // The milliseconds have a field of their own beside the time stamp, whose last part is
            // left at 0 above.
            st.CurrentIndex.Milliseconds = static_cast<int16_t>(100 * k);
            // Read after StoreConfigSet has run, so that each record refers to the configuration
            // set stored for it.
            st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
            st.CurrentIndex.Speed = {1000.0f * static_cast<float>(k), 0.0f, 0.0f};
            const std::vector<float> time = test::storedBlock(
                n, [k](int, double t) { return k * std::cos(2.0 * std::numbers::pi * 100.0 * t); });
            std::vector<GaugeSet> gauges(1);
            gauges[0].value.at(1, 3) = static_cast<float>(k);
            ASSERT_TRUE(project.history().AppendRecord(gauges, time));
        }
        // Closed here because the tests read the project from another process.
        project.close();
    }
};

TEST_F(WaterfallCli, ListWritesTheCurrentRowOfTheRangeAndPlotDrawsTheWaterfall) {
    const auto out = dir / "wf.lst";
    const auto r =
        runCli(home, "list " + quoted(base) + " --plot waterfall --from 2 --to 4 --channel 1 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    // The newest record of the range is the current row, with its milliseconds.
    EXPECT_NE(t.find("---List Data from Plot 15-Dec-2026 09:30:04 .400\r\n"), std::string::npos)
        << t.substr(0, 300);
    EXPECT_NE(t.find("Spectrum Values (EU)\r\n\r\nCol  Instrument (EU Range)\r\n1.   Frequency (Hz)\r\n2.   "
                     "Pump DE  ("),
              std::string::npos);
    EXPECT_NE(t.find("\r\nSpeed:  4000. RPM\r\n"), std::string::npos);
    // Record 4's 4-volt tone at 100 Hz (hanning on an exact line): 4 / sqrt 2.
    const auto row = t.find("\r\n100.0  ");
    // Fatal because the offset is used next: npos + 9 would wrap round to 8 and read a piece of
    // the heading.
    ASSERT_NE(row, std::string::npos);
    // The text searched for is 9 characters long, counting CR and LF, so the 8 characters after it
    // hold the value of channel 1. The expected number is the RMS of the tone, 4 / 1.4142 = 2.828.
    EXPECT_NEAR(std::stod(t.substr(row + 9, 8)), 4.0 / std::numbers::sqrt2, 0.02) << t.substr(row, 40);

    const auto orders = dir / "orders.lst";
    ASSERT_EQ(
        runCli(home, "list " + quoted(base) + " --plot waterfall --channel 1 --unit order " + quoted(orders))
            .status,
        0);
    const std::string o = test::fileText(orders);
    EXPECT_NE(o.find("1.   Frequency (Order)\r\n"), std::string::npos);
    EXPECT_NE(o.find("---List Data from Plot 15-Dec-2026 09:30:05 .500\r\n"), std::string::npos)
        << "without a range the whole history, the newest record current";

    const auto png = dir / "wf.png";
    const auto p =
        runCli(home, "plot " + quoted(base) + " --plot waterfall --from 1 --to 5 --channel 1 --png " +
                         quoted(png) + " --size 640x400");
    if (p.output.find("no window library") != std::string::npos)
        GTEST_SKIP() << "built without the windows";
    ASSERT_EQ(p.status, 0) << p.output;
    const auto bytes = test::readAll(png);
    // Also guards the fixed offsets below, which reach up to byte 23.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    // Puts four bytes together with the highest first, the byte order of PNG. A width of 640 is
    // stored as 0, 0, 2, 128, which gives 2 x 256 + 128.
    const auto word = [&](std::size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    // The 8 bytes of signature and the 8 bytes of length and type of the first chunk come before
    // the width at 16 and the height at 20.
    EXPECT_EQ(word(16), 640);
    EXPECT_EQ(word(20), 400);
}

TEST_F(WaterfallCli, BadArgumentsAndRangesWriteNothing) {
    const auto out = dir / "out.lst";
    const std::string b = quoted(base);
    // The blanks at both ends separate this piece from the project path before it and the options
    // after it.
    const std::string wf = " --plot waterfall ";
    struct Case {
        std::string args;
        std::string expected;
    };
    // Each entry pairs a whole command line with a part of the message it must produce. The limits
    // are tried just outside what is valid: channel 0 where the first is 1, and a range ending at
    // 6 where five records are stored.
    const std::vector<Case> cases{
        {"list " + b + wf + "--from 1 --to 2 " + quoted(out), "--channel C is needed"},
        {"list " + b + wf + "--channel 1 --channel 2 " + quoted(out), "one channel"},
        {"list " + b + wf + "--channel 0 " + quoted(out), "from 1 to 8"},
        {"list " + b + wf + "--channel 1 --from 3 --to 2 " + quoted(out), "--from must not be after --to"},
        {"list " + b + wf + "--channel 1 --from 3 " + quoted(out), "go together"},
        {"list " + b + wf + "--channel 1 --from 2 --to 6 " + quoted(out), "holds 5 records"},
        {"list " + b + wf + "--channel 1 --tach 2 " + quoted(out), "no tach reference 2"},
        {"list " + b + wf + "--channel 1 --unit rpm " + quoted(out), "--unit must be"},
        {"list " + b + wf + "--channel 1 --png " + quoted(dir / "x.png") + " " + quoted(out),
         "unknown option --png"},
        {"list " + b + wf + "--channel 1", "list needs"},
        {"plot " + b + wf + "--channel 1", "--png OUT is needed"},
        {"plot " + b + wf + "--channel 1 --png " + quoted(dir / "x.png") + " --size 100x100",
         "--size must be"},
        {"list " + quoted(dir / "missing") + wf + "--channel 1 " + quoted(out), "not found"},
    };
    for (const auto& c : cases) {
        const auto r = runCli(home, c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
    }
    // Two paths are checked, since some cases name a picture as well as, or instead of, a list
    // file.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

} // namespace
} // namespace varnek
