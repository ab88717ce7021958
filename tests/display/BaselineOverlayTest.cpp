// The baseline: saving the shown record (a second save replaces the first), the overlay's curve from
// the baseline's own block size and analysis frequency, its label, and its block of the list file.

#include "display/BaselineOverlay.h"

#include "ProcessedRecord.h"
#include "display/PointListFile.h"
#include "model/DateTime.h"
#include "storage/BaselineFile.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::SyntheticStation;

/// A processed block with a tone of `amplitude` on channel 1 at power element 40 and a tach at 1500
/// RPM on channel 8, stamped `second` seconds after 10:00 on 8 December 2026.
ShownRecord record(int blockSize, double analysisFreq, double amplitude, int second) {
    // The tone and the tach have to be in the station before processedRecord runs, since the
    // record is computed from them. The changes to the view further down touch only its
    // configuration and index, not the computed data.
    SyntheticStation s{blockSize, 0, analysisFreq};
    s.setChannel(1, "A");
    s.setTach(8);
    test::addCosine(s.rawRow(1), amplitude, s.periodOfElement(40));
    ShownRecord shown = test::processedRecord(s);
    // A stored baseline comes from a project's record: its configuration keeps the project's rules.
    shown.view.config.acq.FifoRecords = 100;
    shown.view.config.acq.AlarmLogRecords = 100;
    shown.view.config.acq.DeltaTimeUnits = 4; // no time trigger
    ChannelConfig& chan = shown.view.config.chan;
    for (std::size_t c = 1; c <= kChannels; ++c) {
        chan.OverallChangePct[c] = 10.0f;
        // Written as "not above zero" so that a NaN is replaced as well; a plain <= 0 would let it
        // through. The range test below works the same way and opens an empty or reversed range to
        // a width of 10.
        if (!(chan.EuPerVolt[c] > 0.0))
            chan.EuPerVolt[c] = 1.0;
        if (!(chan.RangeMax[c] > chan.RangeMin[c]))
            chan.RangeMax[c] = chan.RangeMin[c] + 10.0;
    }
    // Time and speed are set by hand because the overlay's label and the list block print them;
    // the seconds tell one record from another.
    shown.view.index.TimeStamp = toDateTime({2026, 12, 8, 10, 0, second, 0});
    shown.view.index.Speed = {1500.0f, 0.0f, 0.0f};
    return shown;
}

// Encodes a data set to bytes so that two sets can be compared in one step, covering whatever
// encode writes.
std::vector<uint8_t> storedForm(const DataSet& set) {
    ByteWriter w;
    encode(w, set);
    return {w.data().begin(), w.data().end()};
}

struct BaselineFixture : ::testing::Test {
    // Must stay declared before base, which is built from it: members are initialised in the order
    // of their declaration.
    test::TempDir dir;
    std::filesystem::path base = dir / "plant";
};

TEST_F(BaselineFixture, NothingStoredUntilSavedAndASecondSaveReplacesTheFirst) {
    BaselineOverlay overlay;
    // A missing baseline is an ordinary answer of false, not an exception, and leaves the overlay
    // empty with an empty label.
    EXPECT_FALSE(overlay.load(base, 1));
    EXPECT_FALSE(overlay.loaded());
    EXPECT_EQ(overlay.label(), "");
    EXPECT_STREQ(kNoBaselineMessage, "You have not stored Baseline Data.");

    saveBaseline(base, record(1024, 1000.0, 1.0, 1));
    // Differs from the first record in both amplitude and second, so a leftover of the first save
    // would show in the stored bytes and in the label.
    const ShownRecord second = record(1024, 1000.0, 2.0, 2);
    saveBaseline(base, second);
    ASSERT_TRUE(overlay.load(base, 1));
    EXPECT_EQ(storedForm(overlay.record().view), storedForm(second.view));
    EXPECT_EQ(overlay.record().time, second.time);
    EXPECT_EQ(overlay.label(), "BL: 08-Dec-2026 10:00:02, 1500. rpm");
    EXPECT_EQ(BaselineOverlay().label(), "");
}

TEST_F(BaselineFixture, TheSpectrumCurveUsesTheBaselinesOwnBlockSizeAndAnalysisFrequency) {
    saveBaseline(base, record(1024, 1000.0, 1.0, 1)); // 400 lines of 2.5 Hz
    BaselineOverlay overlay;
    ASSERT_TRUE(overlay.load(base, 1));

    PlotWindow window(1, 1500.0);
    window.chooseKind(PlotKind::Spectrum);
    window.setChannels({1, 3}, 1);
    window.toggleLimits();
    const BaselineCurve spectrum = overlay.curve(window);
    EXPECT_EQ(spectrum.channel, 1) << "the first trace's channel";
    ASSERT_EQ(spectrum.y.size(), 400u);
    EXPECT_DOUBLE_EQ(spectrum.x[1], 2.5);
    const auto peak = std::max_element(spectrum.y.begin(), spectrum.y.end()) - spectrum.y.begin();
    // The tone sits at power element 40 and the lines are 2.5 Hz apart, so the peak belongs at 40
    // x 2.5 = 100 Hz.
    EXPECT_DOUBLE_EQ(spectrum.x[std::size_t(peak)], 100.0);

    window.setXUnit(XUnit::Order);
    // The baseline ran at 1500 RPM, which is 25 turns a second, so the 100 Hz peak falls at order
    // 100 / 25 = 4.
    EXPECT_DOUBLE_EQ(overlay.curve(window).x[std::size_t(peak)], 4.0) << "the baseline's own speed";

    window.chooseKind(PlotKind::Time);
    window.chooseRevolutionFilter(0, 1500.0);
    const BaselineCurve time = overlay.curve(window);
    EXPECT_EQ(time.y.size(), 1024u);
    // The curve has the full 1024 samples at 2560 a second, 2.56 times the analysis frequency of
    // 1000 Hz. That makes 0.4 s in all, which agrees with the line spacing of 2.5 Hz.
    EXPECT_DOUBLE_EQ(time.sampleSeconds, 1.0 / 2560.0);

    window.chooseKind(PlotKind::Polar);
    EXPECT_TRUE(overlay.curve(window).empty()) << "drawn over spectrum and time plots only";
}

TEST_F(BaselineFixture, TheListFileCarriesTheBaselineBlockBeforeItsClosingLine) {
    const ShownRecord shown = record(1024, 1000.0, 1.0, 5);
    saveBaseline(base, shown);
    BaselineOverlay overlay;
    ASSERT_TRUE(overlay.load(base, 1));
    PlotWindow window(1, 0.0); // the whole block
    const BaselineCurve curve = overlay.curve(window);
    const std::string block = baselineListBlock(curve, overlay.record());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the block begins with this heading and the row for time zero.
    EXPECT_EQ(block.rfind("Baseline Values:  08-Dec-2026 10:00:05, 1500. rpm\r\n0.0000  ", 0), 0u);
    // One heading line plus one row for each of the 1024 samples.
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 1 + 1024);
    // 1 / 2560 s is 0.00039, which four decimals show as 0.0004.
    EXPECT_NE(block.find("\r\n0.0004  "), std::string::npos) << "the second row at 1 / 2560 s";

    PlotPreparation prep;
    const std::string list = pointListText(prep.time(window, shown), shown, {}, base);
    const std::string with = withBaselineBlock(list, block);
    // Equal lengths show that the block is inserted and nothing of the list is dropped or
    // replaced.
    EXPECT_EQ(with.size(), list.size() + block.size());
    EXPECT_NE(with.find("\r\n\r\nBaseline Values:  "), std::string::npos) << "after the empty line";
    EXPECT_EQ(with.substr(with.size() - 5), "\r\n \r\n") << "the closing line stays last";
}

TEST_F(BaselineFixture, ADamagedBaselineIsReportedAndTheLoadedOneKept) {
    saveBaseline(base, record(1024, 1000.0, 1.0, 1));
    BaselineOverlay overlay;
    ASSERT_TRUE(overlay.load(base, 1));
    // The file still exists but no longer holds a whole record, so load throws, unlike the plain
    // false for a baseline that was never saved.
    std::filesystem::resize_file(BaselineFile(base).path(), 5000);
    EXPECT_ANY_THROW(overlay.load(base, 1));
    // The failed load must not touch what is already held: a new record may replace the old one
    // only after it has been read in full.
    EXPECT_TRUE(overlay.loaded());
    EXPECT_EQ(overlay.label(), "BL: 08-Dec-2026 10:00:01, 1500. rpm");
}

} // namespace
} // namespace varnek
