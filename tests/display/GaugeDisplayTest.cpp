// What the gauges show for the selected bin and tach: bins, scales, labels, list mode, peaks; the display
// tick's interval and the keys that choose bins.

#include "display/GaugeDisplay.h"

#include "display/DisplayTiming.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(DisplayTiming, TickIsOnePointOneBlocksRoundedAndCappedAtThirtySeconds) {
    struct Case {
        int32_t blockSize;
        double analysisFreq;
        int expected;
    };
    // An interval is 1.1 times the block's duration, with 2.56 samples per second for each Hz of
    // analysis frequency: 2048 / (2.56 x 2000) is 0.4 s, which gives 440 ms. 65536 samples at 1 Hz
    // would take hours and stop at 30000. A zero frequency or block size has no usable duration,
    // so the result is 1000.
    for (const Case& c : {Case{2048, 2000.0, 440}, Case{512, 20000.0, 11}, Case{8192, 1000.0, 3520},
                          Case{65536, 1.0, 30000}, Case{1024, 0.0, 1000}, Case{0, 2000.0, 1000}})
        EXPECT_EQ(displayTickInterval(c.blockSize, c.analysisFreq), c.expected)
            << c.blockSize << " " << c.analysisFreq;
}

TEST(DisplayTiming, DigitsOneToNineSelectTheirBinAndZeroSelectsBinTen) {
    EXPECT_EQ(binForDigit(0), 10);
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(binForDigit(d), d);
    EXPECT_EQ(binForDigit(10), 0);
    EXPECT_EQ(binForDigit(-1), 0);
}

class GaugeDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        st.gConfig = templateConfigSet(); // channels 1..7 accelerometers, 8 a tach
        applyChannelTypeDefaults(st.gConfig.chan, 3, 'U');
        InitTachs(st);
        // SetDefaultBands is given the tach count, so it has to come after InitTachs, which in
        // turn follows the channel setup.
        SetDefaultBands(st.limits.table, st.gTachCount, st.gConfig.acq.AnalysisFreq);
        // Every cell gets its own value: channel 3, bin 7 holds 3.07. A label that read the wrong
        // channel or bin would show a different number.
        for (int c = 1; c <= kChannels; ++c)
            for (int b = 1; b <= kBins; ++b)
                set.value.at(c, b) = static_cast<float>(c + b / 100.0);
    }
    Station st;
    GaugeSet set;
};

TEST_F(GaugeDisplayTest, ATachGaugeShowsItsSpeedUnlessTheGapIsSelected) {
    for (int bin = 1; bin <= kBins; ++bin) {
        EXPECT_EQ(gaugeBin(st, 1, {bin, 1}), bin);
        // On the tach channel only bin 2, the gap, is kept; bins 3 to 10 fall back to bin 1, the
        // speed.
        EXPECT_EQ(gaugeBin(st, 8, {bin, 1}), bin == 2 ? 2 : 1) << bin;
    }
    // A bin never chosen (0) shows bin 1.
    EXPECT_EQ(gaugeBin(st, 1, {0, 1}), 1);
    EXPECT_EQ(normalisedBin(11), 1);
    EXPECT_EQ(normalisedTach(st, 2), 1); // one tach only
}

TEST_F(GaugeDisplayTest, ScalesFollowTheBin) {
    auto& chan = st.gConfig.chan;
    chan.RangeMin[1] = 0.5;
    chan.RangeMax[1] = 4.0;
    chan.FullScaleVolts[1] = 10.0;
    struct Case {
        int channel;
        int bin;
        double min;
        double max;
    };
    // Bin 1 and the ordinary band in bin 5 use the channel's range, bin 2 spans plus and minus the
    // full scale volts, and bin 4 is a phase of 0 to 360. Channel 8 with bin 4 chosen shows its
    // speed, so it gets 0 to 5000 and not the phase scale.
    for (const Case& c : {Case{1, 1, 0.5, 4.0}, Case{1, 2, -10.0, 10.0}, Case{1, 4, 0.0, 360.0},
                          Case{8, 4, 0.0, 5000.0}, Case{8, 2, -20.0, 20.0}, Case{1, 5, 0.5, 4.0}}) {
        const GaugeScale s = gaugeScale(st, c.channel, {c.bin, 1});
        EXPECT_EQ(s.minimum, c.min) << c.channel << "/" << c.bin;
        EXPECT_EQ(s.maximum, c.max) << c.channel << "/" << c.bin;
    }
    // A band measured as phase gets the phase scale.
    st.limits.table.BandMeasure[LimitTable::cell(1, 6, 1)] = 2;
    EXPECT_EQ(gaugeScale(st, 1, {6, 1}).maximum, 360.0);
}

TEST_F(GaugeDisplayTest, NameAndValueLabels) {
    // Bands never named show the bin's name.
    EXPECT_EQ(gaugeNameText(st, 1, {1, 1}), "Overall\ng's");
    // The two trailing blanks are missing from the expected labels: a stored name is trimmed
    // before the unit line is added.
    for (int c = 1; c <= kChannels; ++c)
        for (int b = 1; b <= kBins; ++b)
            st.limits.table.bandName(c, b, 1) = "Band " + std::to_string(b) + "  ";
    EXPECT_EQ(gaugeNameText(st, 1, {1, 1}), "Band 1\ng's");
    EXPECT_EQ(gaugeNameText(st, 1, {2, 1}), "Band 2\nVolts");
    EXPECT_EQ(gaugeNameText(st, 1, {4, 1}), "Band 4\nDeg Lag");
    // The tach gauge falls back from bin 4 to bin 1, and the name has to come from the bin shown,
    // not from the one chosen.
    EXPECT_EQ(gaugeNameText(st, 8, {4, 1}), "Band 1\nRPM");
    set.value.at(1, 4) = 123.456f;
    EXPECT_EQ(gaugeValueText(st, set, 1, {4, 1}), "123.5");
    EXPECT_EQ(gaugeValueText(st, set, 1, {1, 1}), FormatValue(set.value.at(1, 1)));
    EXPECT_FALSE(gaugeInUse(st, 3));
    EXPECT_TRUE(gaugeInUse(st, 8));
}

TEST_F(GaugeDisplayTest, ListModeMarksTheShownBinAndTheLatchedLimits) {
    // The callback takes channel and bin and returns the latched level, or 0 for none. Four bins
    // cover the four marks >>, >, << and <.
    const LatchedLevel latched = [](int, int b) {
        return b == 1 ? HiHi : b == 3 ? Hi : b == 5 ? LoLo : b == 6 ? Lo : 0;
    };
    const std::string text = gaugeListText(st, set, 1, {3, 1}, latched);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // The last line has no line break after it, so the loop leaves it for this call.
    lines.push_back(text.substr(start));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], FormatValue(set.value.at(1, 1)) + " g's   >>");
    EXPECT_EQ(lines[1], FormatValue(set.value.at(1, 2)) + " Vdc");
    EXPECT_EQ(lines[2], "* " + FormatValue(set.value.at(1, 3)) + " g's   >");
    EXPECT_EQ(lines[3], FormatValue(set.value.at(1, 4)) + " Deg");
    EXPECT_EQ(lines[4], FormatValue(set.value.at(1, 5)) + " g's   <<");
    EXPECT_EQ(lines[5], FormatValue(set.value.at(1, 6)) + " g's   <");
    // A tach lists its speed and gap only, and marks the speed when another bin is chosen.
    const std::string tach = gaugeListText(st, set, 8, {7, 1}, [](int, int) { return 0; });
    EXPECT_EQ(tach,
              "* " + FormatValue(set.value.at(8, 1)) + " RPM\n" + FormatValue(set.value.at(8, 2)) + " Vdc");
}

TEST_F(GaugeDisplayTest, PeakTextsAndTheirReset) {
    set.peak.at(1, 1) = 1.25f;
    set.peakTimeAt(1, 1) = 45000.5;
    EXPECT_EQ(gaugePeakText(st, set, 1, {1, 1}, false), "1.250\n" + dateTimeText(45000.5));
    const std::string list = gaugePeakText(st, set, 1, {1, 1}, true);
    EXPECT_EQ(list.substr(0, list.find('\n')), "* 1.250 g's");
    EXPECT_EQ(list.find('>'), std::string::npos);

    st.gConfig.chan.RangeMin[1] = 0.2;
    // A reset does not clear peaks to 0: channel 1 restarts from its RangeMin of 0.2 in each bin,
    // the tach from its full scale volts, and the time passed in becomes the peak time.
    resetPeaks(set, st.gConfig.chan, 45001.0);
    for (int b = 1; b <= kBins; ++b) {
        EXPECT_FLOAT_EQ(set.peak.at(1, b), 0.2f);
        EXPECT_FLOAT_EQ(set.peak.at(8, b), static_cast<float>(st.gConfig.chan.FullScaleVolts[8]));
        EXPECT_EQ(set.peakTimeAt(1, b), 45001.0);
    }
}

TEST(LabelLines, StoredLineBreaksBecomeLabelLineBreaks) {
    EXPECT_EQ(labelLines("a\r\nb\r\nc"), "a\nb\nc");
    // Only the pair CR LF is replaced; a lone CR stays in the text.
    EXPECT_EQ(labelLines("a\rb"), "a\rb");
    EXPECT_EQ(labelLines(""), "");
}

} // namespace
} // namespace varnek
