// The numbers behind the spectrum and time plots: stored spectra against the live ones, x axes in the
// three units, y scaling, the limit overlay, the revolution and order filters.

#include "display/PlotPreparation.h"

#include "ProcessedRecord.h"
#include "acquisition/BlockProcessor.h"
#include "acquisition/LineNumbers.h"
#include "acquisition/StoredBlockSpectrum.h"
#include "acquisition/SyntheticBlock.h"
#include "display/YScaling.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek {
namespace {

using test::SyntheticStation;

/// A 1024-sample block at 1000 Hz (400 lines of 2.5 Hz, 2560 samples/s) without a window, so a tone on
/// an exact line keeps its amplitude in that line.
struct PlotFixture : ::testing::Test {
    // The block lasts 1024 / 2560 = 0.4 s, so lines are 1 / 0.4 = 2.5 Hz apart and element 40 is
    // 100 Hz.
    SyntheticStation s{1024, 0, 1000.0};

    // Call this after the channels and raw samples are set up. Tests that need another speed or a
    // missing waveform change the returned record, not the station.
    ShownRecord processed() { return test::processedRecord(s); }
};

TEST_F(PlotFixture, StoredSpectraOfEngineeringUnitsMatchTheLiveSpectraOfTheSameBlock) {
    // Sensitivities other than 1 on every kind of line rule: a stored waveform is already in EU, so a
    // recomputed spectrum that applied EuPerVolt again would be off by that factor.
    s.setChannel(1, "A", 5.0);
    s.setChannel(2, "A", 2.0, 0.0, 10.0, 1);
    s.setChannel(3, "M", 0.5);
    s.setChannel(4, "V", 3.0, 0.0, 10.0, 1);
    s.setChannel(5, "X", 8.0);
    for (int c = 1; c <= 5; ++c) {
        test::addCosine(s.rawRow(c), 0.2 * c, s.periodOfElement(40));
        test::addCosine(s.rawRow(c), 0.05, s.periodOfElement(97));
    }
    const ShownRecord shown = processed();
    const int lines = lineCountOf(1024);
    StoredBlockSpectrum stored;
    std::vector<float> row(static_cast<std::size_t>(lines));
    for (int c = 1; c <= 5; ++c) {
        stored.compute(shown.view.config, shown.time, c, row);
        for (int i = 0; i < lines; ++i) {
            // The live spectra lie one channel after another, 400 lines each: channel 3, element
            // 40 is at 2 x 400 + 40 = 840.
            const float live = s.live.LiveSpectrum[static_cast<std::size_t>((c - 1) * lines + i)];
            // Above 1 the tolerance grows with the value; below 1 it stays at 1e-4, so lines near
            // zero do not fail on rounding.
            EXPECT_NEAR(row[static_cast<std::size_t>(i)], live, 1e-4 * std::max(1.0f, std::abs(live)))
                << "channel " << c << " line " << i + 1;
        }
    }
    // Channel 1: a 0.2 V tone at 5 EU/V is 1 EU peak, 1 / sqrt 2 RMS at power element 40.
    stored.compute(shown.view.config, shown.time, 1, row);
    EXPECT_NEAR(row[40], 1.0 / std::numbers::sqrt2, 1e-4);
}

TEST_F(PlotFixture, SpectrumXAxisInHzKcpmAndOrders) {
    s.setChannel(1, "A");
    s.setTach(8);
    test::addCosine(s.rawRow(1), 2.0, s.periodOfElement(40));
    ShownRecord shown = processed();
    shown.view.index.Speed = {1500.0f, 0.0f, 0.0f};
    PlotWindow w(1, 1500.0);
    w.chooseKind(PlotKind::Spectrum);
    PlotPreparation prep;
    struct Case {
        XUnit unit;
        double speed;
        double step;
        double xMax;
    };
    // At 1500 RPM the shaft turns at 25 Hz. A line step of 2.5 Hz is 2.5 x 60 / 1000 = 0.15 kCPM
    // or 2.5 / 25 = 0.1 orders, and 1000 Hz becomes 60 or 40. At speed 0 orders cannot be formed:
    // the points collapse to 0 and the axis keeps its maximum of 1000.
    for (const Case& c : {Case{XUnit::Hz, 1500.0, 2.5, 1000.0}, Case{XUnit::KCpm, 1500.0, 0.15, 60.0},
                          Case{XUnit::Order, 1500.0, 0.1, 40.0}, Case{XUnit::Order, 0.0, 0.0, 1000.0}}) {
        shown.view.index.Speed[0] = static_cast<float>(c.speed);
        w.setXUnit(c.unit);
        const PlotData d = prep.spectrum(w, shown, s.st.limits.table);
        ASSERT_EQ(d.x.size(), 400u);
        EXPECT_NEAR(d.x[10], 10 * c.step, 1e-9);
        EXPECT_DOUBLE_EQ(d.xRange.max, c.xMax);
        EXPECT_NEAR(resolutionIn(c.unit, 2.5, c.speed), c.step, 1e-12);
    }
    // The last case left the record at speed 0; the Hz axis does not depend on it.
    w.setXUnit(XUnit::Hz);
    const PlotData d = prep.spectrum(w, shown, s.st.limits.table);
    ASSERT_EQ(d.traces.size(), 1u);
    EXPECT_EQ(d.traces[0].y[0], 0.0) << "line 0 is below the low cut";
    EXPECT_NEAR(d.traces[0].y[40], std::numbers::sqrt2, 1e-4);
    EXPECT_EQ(d.xLabel, "(Hz)");

    // The live source's own spectrum row is drawn as it is.
    shown.liveSpectrum = s.live.LiveSpectrum;
    // The samples give about 1.414 in this line, so reading back 7.0 proves that a filled
    // liveSpectrum is used instead of a new calculation.
    shown.liveSpectrum[40] = 7.0f;
    EXPECT_EQ(prep.spectrum(w, shown, s.st.limits.table).traces[0].y[40], 7.0f);
}

TEST(YScaling, ModesUnionsAndTheLogFloor) {
    // Each trace carries its instrument range first and the range of its data second.
    const std::vector<TraceRanges> traces{{{0.0, 10.0}, {0.0, 2.0}}, {{-1.0, 5.0}, {0.5, 1.0}}};
    const AxisRange instrument = yRangeFor(ScaleMode::Instrument, traces, {}, false);
    EXPECT_DOUBLE_EQ(instrument.min, -1.0);
    EXPECT_DOUBLE_EQ(instrument.max, 10.0);
    const AxisRange automatic = yRangeFor(ScaleMode::Auto, traces, {}, false);
    EXPECT_DOUBLE_EQ(automatic.min, 0.0);
    // The data together span 0 to 2, and the top is widened by a tenth to 2.2; a lower end of 0
    // stays 0.
    EXPECT_DOUBLE_EQ(automatic.max, 2.2);
    // Each end is multiplied by 1.1: -2 becomes -2.2 and 5 becomes 5.5. Adding a tenth of the span
    // of 7 would give -2.7 and 5.7.
    const AxisRange widened = autoRange(-2.0, 5.0);
    EXPECT_DOUBLE_EQ(widened.min, -2.2);
    EXPECT_DOUBLE_EQ(widened.max, 5.5);
    const AxisRange user = yRangeFor(ScaleMode::User, traces, {3.0, 4.0}, false);
    EXPECT_DOUBLE_EQ(user.min, 3.0);
    // An empty range falls back to the first trace's instrument range; a log axis never starts at 0.
    const std::vector<TraceRanges> flat{{{0.0, 5.0}, {0.0, 0.0}}};
    const AxisRange fallback = yRangeFor(ScaleMode::Auto, flat, {}, true);
    EXPECT_DOUBLE_EQ(fallback.max, 5.0);
    // The minimum is lifted from 0 to a millionth of the maximum here, 5.0 x 0.000001, because 0
    // has no logarithm.
    EXPECT_DOUBLE_EQ(fallback.min, 0.000005);
}

TEST(LimitOverlay, BandsInTheXUnitWithGapsForMissingLevelsAndSkippedBins) {
    LimitTable table;
    const int c = 2;
    const int t = 1;
    for (int b = 1; b <= kBins; ++b) {
        const std::size_t cell = LimitTable::cell(c, b, t);
        table.BandUnits[cell] = b >= 8 ? 1 : 0; // bins 8..10 in Hz, the rest in orders
        // Band b runs from b to b + 0.5, so the expected x values below can be read off the band
        // number.
        table.BandLow[cell] = static_cast<float>(b);
        table.BandHigh[cell] = static_cast<float>(b) + 0.5f;
        for (int level = 1; level <= kLevels; ++level)
            table.limit(c, b, level, t) = static_cast<float>(10 * level);
    }
    // A limit of 0 means that none is set, not a limit at 0.
    table.limit(c, 7, Hi, t) = 0.0f;
    const std::vector<LimitLine> lines = limitLines(table, c, t, XUnit::Hz, 1200.0);
    ASSERT_EQ(lines.size(), 4u);
    const LimitLine& hi = lines[Hi - 1];
    ASSERT_EQ(hi.x.size(), 40u);
    // Each band has four points. Points 0 and 1 share its low edge, first at the gap value and
    // then at the limit; point 2 lies at the high edge. Band 5 starts at index 4 x 4 = 16.
    const auto point = [](int band, int k) { return static_cast<std::size_t>(4 * (band - 1) + k); };
    EXPECT_DOUBLE_EQ(hi.y[point(5, 0)], kLimitAbove);
    EXPECT_DOUBLE_EQ(hi.y[point(5, 1)], 20.0);
    EXPECT_DOUBLE_EQ(hi.x[point(5, 1)], 5.0 * 1200.0 / 60.0) << "orders to Hz";
    EXPECT_DOUBLE_EQ(hi.x[point(9, 2)], 9.5) << "Hz stays";
    EXPECT_DOUBLE_EQ(hi.y[point(7, 1)], kLimitAbove) << "no HI limit on band 7: a gap";
    EXPECT_DOUBLE_EQ(hi.y[point(6, 1)], 20.0);
    // These bins are the overall value, the gap and the phase, so their limits are not drawn on
    // the spectrum although they are set. The HI line goes to the upper gap value and the LOLO
    // line to the lower one.
    for (int b : {1, 2, 4}) {
        EXPECT_DOUBLE_EQ(hi.y[point(b, 1)], kLimitAbove) << b;
        EXPECT_DOUBLE_EQ(lines[LoLo - 1].y[point(b, 2)], kLimitBelow) << b;
    }
    EXPECT_DOUBLE_EQ(hi.y[point(3, 1)], 20.0) << "the 1x band is drawn";

    const std::vector<LimitLine> kcpm = limitLines(table, c, t, XUnit::KCpm, 1200.0);
    EXPECT_DOUBLE_EQ(kcpm[0].x[point(5, 0)], 5.0 * 1200.0 / 1000.0);
    EXPECT_DOUBLE_EQ(kcpm[0].x[point(9, 0)], 9.0 * 60.0 / 1000.0);
    const std::vector<LimitLine> orders = limitLines(table, c, t, XUnit::Order, 1200.0);
    EXPECT_DOUBLE_EQ(orders[0].x[point(5, 0)], 5.0);
    EXPECT_DOUBLE_EQ(orders[0].x[point(9, 0)], 9.0 * 60.0 / 1200.0);
    // Bands in Hz are divided by the speed to become orders; a stopped shaft must give 0 here and
    // not infinity.
    EXPECT_DOUBLE_EQ(limitLines(table, c, t, XUnit::Order, 0.0)[0].x[point(9, 0)], 0.0);
}

TEST_F(PlotFixture, TimePlotWholeBlockRevolutionsAndOrderFilter) {
    s.setChannel(1, "A", 1.0, 0.0, 8.0);
    s.setTach(8, 2.5);
    // 1500 RPM: one pulse every 102.4 samples; a 2x tone (element 20 is 50 Hz) on channel 1.
    const double samplesPerRev = 2560.0 / 25.0;
    test::addPulses(s.rawRow(8), 5.0, samplesPerRev, 30.0);
    test::addCosine(s.rawRow(1), 1.5, s.periodOfElement(20));
    // Element 60 is 150 Hz, the sixth order at 25 Hz, which the 2x filter must remove. Left in, it
    // would raise the largest value to about 2.0.
    test::addCosine(s.rawRow(1), 0.5, s.periodOfElement(60));
    ShownRecord shown = processed();
    shown.view.index.Speed = {1500.0f, 0.0f, 0.0f};

    PlotWindow w(1, 0.0);
    PlotPreparation prep;
    const PlotData whole = prep.time(w, shown);
    ASSERT_EQ(whole.x.size(), 1024u);
    EXPECT_EQ(whole.xLabel, "(Sec's)");
    // Sample 256 lies at 256 / 2560 = 0.1 s; the axis runs over the full 0.4 s of the block.
    EXPECT_DOUBLE_EQ(whole.x[256], 0.1);
    EXPECT_DOUBLE_EQ(whole.xRange.max, 0.4);
    EXPECT_DOUBLE_EQ(whole.yRange.min, -4.0) << "instrument scale: half the range either side";
    EXPECT_FLOAT_EQ(static_cast<float>(whole.traces[0].y[5]), shown.time[5]);

    const RevolutionWindow rev = revolutionWindow(shown, 2);
    ASSERT_TRUE(rev.active);
    EXPECT_EQ(rev.trigger, 29) << "first sample above 2.5 V on the rising edge of the pulse at 30";
    EXPECT_NEAR(rev.degreesPerSample, 360.0 / samplesPerRev, 1e-9);
    // Two revolutions are 204.8 samples. Offset 205 is the first one past the end, so with offset
    // 0 that makes 206 samples, and the last lies at 205 x 3.515625 = 720.7 degrees.
    EXPECT_EQ(rev.count, 206) << "two revolutions, both ends";
    ASSERT_TRUE(w.chooseRevolutionFilter(2, 1500.0));
    const PlotData revs = prep.time(w, shown);
    EXPECT_EQ(revs.xLabel, "(Deg's)");
    ASSERT_EQ(revs.x.size(), 206u);
    EXPECT_NEAR(revs.x.back(), 720.0, 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(revs.traces[0].y[0]), shown.time[29]);

    // The 2x filter keeps the 2x tone only: an accelerometer's line is rms, drawn as its peak.
    ASSERT_TRUE(w.chooseRevolutionFilter(0, 1500.0));
    ASSERT_TRUE(w.chooseBandPassFilter(2, 1500.0));
    const PlotData order = prep.time(w, shown);
    double largest = 0.0;
    for (double v : order.traces[0].y)
        largest = std::max(largest, std::abs(v));
    EXPECT_NEAR(largest, 1.5, 0.01) << "line RMS of a 1.5 peak tone, times sqrt 2 for an accelerometer";
}

TEST_F(PlotFixture, ATimePlotOfSeveralChannelsShowsEachOverTheSameSamples) {
    s.setChannel(1, "A", 1.0, 0.0, 8.0);
    s.setChannel(2, "V", 1.0, 0.0, 20.0);
    test::addCosine(s.rawRow(1), 1.0, s.periodOfElement(20));
    test::addCosine(s.rawRow(2), 3.0, s.periodOfElement(50));
    const ShownRecord shown = processed();
    PlotWindow w(1, 0.0);
    // The list is given as 2, 1 and kept in ascending order, so trace index t below belongs to
    // channel t + 1.
    w.setChannels({2, 1}, 1);
    ASSERT_EQ(w.traces(), (std::vector<int>{1, 2})) << "the command line's several waveforms";
    PlotPreparation prep;
    const PlotData data = prep.time(w, shown);
    ASSERT_EQ(data.traces.size(), 2u);
    for (std::size_t t = 0; t < 2; ++t) {
        ASSERT_EQ(data.traces[t].y.size(), data.x.size());
        const auto row = shown.channelSamples(static_cast<int>(t) + 1);
        EXPECT_FLOAT_EQ(static_cast<float>(data.traces[t].y[7]), row[7]) << "trace " << t + 1;
    }
    EXPECT_DOUBLE_EQ(data.yRange.min, -10.0) << "the wider of the two instrument scales";
    EXPECT_DOUBLE_EQ(data.yRange.max, 10.0);
    w.setScaleMode(ScaleMode::Auto);
    EXPECT_NEAR(prep.time(w, shown).yRange.max, 3.3, 0.01) << "the larger waveform, widened by a tenth";

    w.selectChannel(1, 1);
    EXPECT_EQ(w.traces(), (std::vector<int>{1})) << "a channel button still chooses one waveform";
}

TEST_F(PlotFixture, AnXZoomShowsItsBandAndTheAutoScaleFitsWhatIsShown) {
    s.setChannel(1, "A", 1.0, 0.0, 50.0);
    test::addCosine(s.rawRow(1), 2.0, s.periodOfElement(40)); // 100 Hz
    test::addCosine(s.rawRow(1), 0.2, s.periodOfElement(97)); // 242.5 Hz
    const ShownRecord shown = processed();
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Spectrum);
    w.setScaleMode(ScaleMode::Auto);
    PlotPreparation prep;
    EXPECT_NEAR(prep.spectrum(w, shown, s.st.limits.table).yRange.max, 1.1 * 2.0 / std::numbers::sqrt2, 1e-3);
    // The limits are reversed, so the band holds nothing; the call reports this by returning false
    // and does not throw.
    EXPECT_FALSE(w.setXZoom({300.0, 200.0})) << "an empty band";
    ASSERT_TRUE(w.setXZoom({200.0, 300.0}));
    const PlotData zoomed = prep.spectrum(w, shown, s.st.limits.table);
    EXPECT_DOUBLE_EQ(zoomed.xRange.min, 200.0);
    EXPECT_DOUBLE_EQ(zoomed.xRange.max, 300.0);
    EXPECT_EQ(zoomed.x.size(), 400u) << "every line is kept; the axis shows the band";
    EXPECT_NEAR(zoomed.yRange.max, 1.1 * 0.2 / std::numbers::sqrt2, 1e-3) << "the tone inside the band";
    // The instrument scale ignores the zoom: it follows the channel's range of 50, though the
    // largest line in the band is only about 0.14.
    w.setScaleMode(ScaleMode::Instrument);
    EXPECT_DOUBLE_EQ(prep.spectrum(w, shown, s.st.limits.table).yRange.max, 50.0);
    w.resetXZoom();
    EXPECT_DOUBLE_EQ(prep.spectrum(w, shown, s.st.limits.table).xRange.max, 1000.0);
}

TEST_F(PlotFixture, ARecordWithoutWaveformsGivesAnEmptyPlotWithANote) {
    s.setChannel(1, "A");
    ShownRecord shown = processed();
    // An empty time vector stands for a record without waveforms; the channel's configuration is
    // still there.
    shown.time.clear();
    PlotWindow w(1, 0.0);
    PlotPreparation prep;
    const PlotData time = prep.time(w, shown);
    EXPECT_TRUE(time.traces.empty());
    EXPECT_FALSE(time.note.empty());
    // prepare picks the plot by the window's kind, and its note has to name that kind.
    w.chooseKind(PlotKind::Polar);
    EXPECT_NE(prep.prepare(w, shown, s.st.limits.table).note.find("Polar Display"), std::string::npos);
}

} // namespace
} // namespace varnek
