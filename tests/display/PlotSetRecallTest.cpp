// Saving and recalling whole plot sets: the windows captured in order, the count a recall opens, and
// which slot a recall reads (never written, saved, damaged).

#include "display/PlotSetRecall.h"

#include "storage/BinaryFile.h"
#include "storage/PlotSetFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Builds plot windows in memory, turns them into a `PlotSet` and back, then passes sets through a
// file in a temporary folder. `windowOf` supplies the windows; it picks the kind before the
// channels because a single-trace kind keeps one trace only. `capturePlotSet` makes the set,
// `recallPlotSet` rebuilds the windows and puts bad counts right, and `readPlotSetForRecall` is
// stricter: it returns a set together with a problem text, which is empty when the slot can be
// used.
PlotWindow windowOf(PlotKind kind, std::vector<int> channels) {
    PlotWindow w(1, 0.0);
    w.chooseKind(kind);
    w.setChannels(channels, 1);
    return w;
}

TEST(PlotSetRecall, ThreeSavedWindowsRecallAsExactlyThree) {
    const PlotWindow a = windowOf(PlotKind::Spectrum, {2, 4});
    const PlotWindow b = windowOf(PlotKind::Time, {5});
    const PlotWindow c = windowOf(PlotKind::StripChart, {1, 2, 3});
    const std::vector<OpenPlotWindow> open{{a, {0, 0, 6000, 4000}, {}},
                                           {b, {6000, 0, 6000, 4000}, {true, true}},
                                           {c, {0, 4000, 12000, 3000}, {}}};
    const PlotSet set = capturePlotSet(open);
    EXPECT_EQ(set.WindowCount, 3);

    // Channel 7 is in none of the saved windows, so a trace that fell back to it would fail the
    // comparison below.
    const auto windows = recallPlotSet(set, 7, 0.0);
    ASSERT_EQ(windows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(windows[i].plot.kind(), open[i].plot.kind()) << i;
        EXPECT_EQ(windows[i].plot.traces(), open[i].plot.traces()) << i;
        EXPECT_EQ(windows[i].geometry, open[i].geometry) << i;
        EXPECT_EQ(windows[i].panels, open[i].panels) << i;
    }

    PlotSet odd = set;
    // Recalling forces the count into 1 to 8: 0 and -3 open one window, 12 opens eight.
    for (int16_t count : {int16_t(0), int16_t(-3)}) {
        odd.WindowCount = count;
        EXPECT_EQ(recallPlotSet(odd, 7, 0.0).size(), 1u) << count;
    }
    odd.WindowCount = 12;
    EXPECT_EQ(recallPlotSet(odd, 7, 0.0).size(), 8u);

    // Capturing does not adjust the number of windows: none or nine throws.
    EXPECT_THROW(capturePlotSet({}), std::length_error);
    const std::vector<OpenPlotWindow> nine(9, OpenPlotWindow{a, {}, {}});
    EXPECT_THROW(capturePlotSet(nine), std::length_error);
}

TEST(PlotSetRecall, ARecallReadsTheSlotOrItsDefaultAndRefusesADamagedOne) {
    test::TempDir dir;
    const auto file = dir / "plant.vnk17";
    // No file yet: every slot holds the default for the current channel.
    PlotSetForRecall none = readPlotSetForRecall(file, 2, 6);
    EXPECT_EQ(none.problem, "");
    EXPECT_EQ(none.set, defaultPlotSet(6));

    const PlotWindow a = windowOf(PlotKind::Spectrum, {2, 4});
    const std::vector<OpenPlotWindow> open{{a, {10, 20, 6000, 4000}, {}}, {a, {30, 40, 6000, 4000}, {}}};
    const PlotSet saved = capturePlotSet(open);
    writePlotSet(file, 2, saved);
    EXPECT_EQ(readPlotSetForRecall(file, 2, 6).set, saved);
    EXPECT_EQ(readPlotSetForRecall(file, 1, 6).set, defaultPlotSet(6)) << "a slot never written";

    // A count of 40 is written without complaint and refused on reading, with the slot, the file
    // and the count in the text.
    PlotSet damaged = saved;
    damaged.WindowCount = 40;
    writePlotSet(file, 3, damaged);
    const PlotSetForRecall refused = readPlotSetForRecall(file, 3, 6);
    EXPECT_EQ(refused.problem, "PSet 3 cannot be recalled from " + file.string() + ": window count 40");
    EXPECT_EQ(readPlotSetForRecall(file, 2, 6).problem, "") << "the other slots still recall";
    // A slot number out of range is thrown, not returned as a problem text.
    EXPECT_THROW(readPlotSetForRecall(file, 6, 6), std::out_of_range);

    // A file that cannot be read at all gives the read error.
    const auto folder = dir / "folder.vnk17";
    // A folder under the file's name exists but cannot be read as a file, which sets it apart from
    // the missing file above.
    std::filesystem::create_directory(folder);
    EXPECT_NE(readPlotSetForRecall(folder, 1, 6).problem.find("Error Reading " + folder.string()),
              std::string::npos);
}

} // namespace
} // namespace varnek
