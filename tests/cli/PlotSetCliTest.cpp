// varnek-cli plotsets, baseline and list --baseline on a project with stored records, a saved plot
// set and a stored baseline.

#include "CliRun.h"
#include "ToneRecordsCli.h"
#include "display/BaselineOverlay.h"
#include "display/PlotSetRecall.h"
#include "display/SlotLoader.h"
#include "storage/PlotSetFile.h"
#include "storage/ProjectPaths.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;

/// The tone records' project (three records, record k a k-volt tone at 100 Hz stamped 10:00:0k, at
/// 1500 RPM).
struct PlotSetCli : test::ToneRecordsCli {
    /// Stores history record `record` as the baseline, as "Save Baseline Data" does.
    void storeBaseline(int32_t record) {
        // Fills the record and stores it through the display code's own loader and save function,
        // so the commands under test read a baseline written by that code and not one laid out by
        // the test.
        ShownRecord shown;
        SlotLoader(base).loadRecord(record, 1, shown);
        saveBaseline(base, shown);
    }
};

TEST_F(PlotSetCli, PlotSetsListsEachSetsWindows) {
    PlotWindow spectrum(1, 0.0);
    spectrum.chooseKind(PlotKind::Spectrum);
    spectrum.setChannels({2, 5}, 1);
    spectrum.setXUnit(XUnit::KCpm);
    spectrum.toggleLogScale();
    // Left as constructed, so its line in the listing shows the defaults: channel 3 from the first
    // argument, unit Hz and the instrument scale.
    const PlotWindow time(3, 0.0);
    // The order here is the order in the listing. The flags of the second window show up there as
    // cursor-values, which the first window's line lacks.
    const std::vector<OpenPlotWindow> open{{spectrum, {0, 0, 7200, 4320}, {}},
                                           {time, {7200, 0, 7200, 4320}, {true, false}}};
    const auto file = projectFile(base, kPlotSetFile);
    writePlotSet(file, 2, capturePlotSet(open));

    const auto r = runCli(home, "plotsets " + quoted(base));
    ASSERT_EQ(r.status, 0) << r.output;
    // The test never wrote set 1. What is listed is the set the file holds without it, a single
    // time window of 8000 x 6000 twips.
    EXPECT_NE(r.output.find("PSet 1\n  version 45.000, 1 window\n  1. Time Display  channels 1  unit Hz  "
                            "scale instrument  at 0, 0  size 8000 x 6000 twips\n"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("PSet 2\n  version 45.000, 2 windows\n"
                            "  1. Spectrum Display  channels 2,5  unit kCPM  scale instrument  at 0, 0  "
                            "size 7200 x 4320 twips  log  cursor-lock  peak-lock\n"
                            "  2. Time Display  channels 3  unit Hz  scale instrument  at 7200, 0  "
                            "size 7200 x 4320 twips  cursor-values  cursor-lock  peak-lock\n"),
              std::string::npos)
        << r.output;

    PlotSet damaged = capturePlotSet(open);
    // One unknown plot kind is enough to make the whole set count as damaged. It goes into set 4,
    // so the sound set 2 stays in place.
    damaged.PlotKind[1] = 42;
    writePlotSet(file, 4, damaged);
    const auto bad = runCli(home, "plotsets " + quoted(base));
    EXPECT_EQ(bad.status, 2);
    // The listing marks the set, and a second message gives the reason with the value found; the
    // status turns to 2 even though other sets are readable.
    EXPECT_NE(bad.output.find("PSet 4: damaged, left as it is\n"), std::string::npos) << bad.output;
    EXPECT_NE(bad.output.find("PSet 4: plot kind 42"), std::string::npos) << bad.output;

    EXPECT_NE(runCli(home, "plotsets " + quoted(dir / "none")).status, 0);
}

TEST_F(PlotSetCli, BaselineShowsTheStoredRecord) {
    const auto none = runCli(home, "baseline " + quoted(base));
    // Having no baseline is an answer here and not an error, so the status is 0. The list command
    // with --baseline refuses the same situation.
    ASSERT_EQ(none.status, 0) << none.output;
    EXPECT_NE(none.output.find("No baseline stored"), std::string::npos) << none.output;

    storeBaseline(1);
    // Saved second so that it must replace record 1. The time 10:00:02 and the overall of 2.000
    // below belong to record 2 alone.
    storeBaseline(2);
    const auto r = runCli(home, "baseline " + quoted(base));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Time:      15-Dec-2026 10:00:02 .000\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("tach 1 (channel 8) 1500. RPM"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Block:     2048 samples, analysis frequency 2000. Hz"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("overall 2.000\n"), std::string::npos) << "the second save replaced the first";
}

TEST_F(PlotSetCli, ListWithTheBaselineAddsItsBlock) {
    const auto out = dir / "spec.lst";
    // Ends in a blank so that the output path can be appended. The refused run and the successful
    // one share it, which leaves the stored baseline as the only difference.
    const std::string list = "list " + quoted(base) + " --plot spectrum --record 2 --channel 1 --baseline ";
    const auto refused = runCli(home, list + quoted(out));
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("You have not stored Baseline Data."), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(out));

    storeBaseline(1);
    const auto r = runCli(home, list + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string t = test::fileText(out);
    // The time in the title is that of record 1, while the list itself is of record 2, so the
    // block cannot be a second copy of the listed record.
    const auto block = t.find("\r\n\r\nBaseline Values:  15-Dec-2026 10:00:01, 1500. rpm\r\n0.0000  ");
    ASSERT_NE(block, std::string::npos) << t.substr(t.size() - 400);
    // The baseline (record 1, a 1-volt tone) at 100 Hz, hanning: 1 / sqrt 2.
    const auto row = t.find("\r\n100.0  ", block);
    ASSERT_NE(row, std::string::npos);
    // The row was searched from block onward. A search from the start would stop at record 2's own
    // 100 Hz row, whose value is 1.414 and not 0.707.
    EXPECT_NEAR(std::stod(t.substr(row + 9, 8)), 1.0 / std::numbers::sqrt2, 0.01) << t.substr(row, 40);
    // The file closes with a line that holds a single blank.
    EXPECT_EQ(t.substr(t.size() - 5), "\r\n \r\n");

    const auto picture =
        runCli(home, "plot " + quoted(base) + " --plot spectrum --record 2 --channel 1 --baseline --png " +
                         quoted(dir / "p.png"));
    // There is no skip for builds without the windows: the option must be refused with this
    // message there too.
    EXPECT_EQ(picture.status, 2);
    EXPECT_NE(picture.output.find("--baseline belongs to the list"), std::string::npos) << picture.output;
}

} // namespace
} // namespace varnek
