// The trend list of the Bode, polar, strip-chart and shaft-centreline plots: its header by kind and one
// row per trend point, oldest first, each value after three blanks.

#include "display/TrendListFile.h"

#include "model/ConfigDerivation.h"
#include "model/DateTime.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Cuts the text at each CR LF and drops the separators. Text left after the last CR LF is not
// returned; it fails the size check instead, which does not stop the test. Empty text gives no
// lines and passes.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

/// Lines from the one after `heading` up to the last.
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& heading) {
    // The heading must equal a whole line, leading blanks included, and the first match counts.
    const auto it = std::find(lines.begin(), lines.end(), heading);
    EXPECT_NE(it, lines.end()) << heading;
    return it == lines.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, lines.end());
}

struct TrendList : ::testing::Test {
    ShownRecord shown;
    TrendStore store;
    // Indexed by bin number like the gauges, so names[3] is the Bode heading expected for bin 3.
    BinNames names = gaugeBinNames(1, 1000.0);
    // Plot time, which appears in the third header line; the rows carry the stamps of the points.
    double now = toDateTime({2026, 12, 15, 11, 30, 0, 0});

    TrendList() {
        ConfigSet& set = shown.view.config;
        set = templateConfigSet();
        applyChannelTypeDefaults(set.chan, 1, 'X');
        applyChannelTypeDefaults(set.chan, 2, 'Y');
        set.chan.ProbePair[1] = 2;
        set.chan.ProbePair[2] = 1;
        set.chan.ChannelName[1] = "Brg X";
        set.chan.ChannelName[2] = "Brg Y";
        set.chan.Units[1] = set.chan.Units[2] = "mils";
        set.chan.RangeMin[1] = 0.0;
        set.chan.RangeMax[1] = 10.0;
        set.chan.Angle[1] = -90.0;
        set.chan.Angle[2] = 0.0;
        set.chan.BearingClearance[1] = 0.0;
        // With a zero reference and one unit per volt the gap equals the bin 2 value: -2.0 of
        // channel 2 at point 2 is listed as -2.000.
        set.chan.GapRefVolts[1] = set.chan.GapRefVolts[2] = 0.0;
        set.chan.EuPerVolt[1] = set.chan.EuPerVolt[2] = 1.0;
        // Zero amplitude means no runout reference, which the compensated columns of the polar
        // list depend on.
        set.chan.AmpRef1x[1] = 0.0;
        store.sizeForSelection(2);
        // Points are numbered from 1. Most values scale with k so that the two rows differ and a
        // swapped order would show.
        for (int k = 1; k <= 2; ++k) {
            TrendPoint p;
            p.stamp = toDateTime({2026, 12, 15, 10, 0, k, 0});
            p.msec = static_cast<int16_t>(k * 125);
            p.speed = 1000.0f * k;
            p.gauges.at(1, 1) = 3.0f * k;
            p.gauges.at(1, 2) = 2.0f;
            p.gauges.at(2, 2) = -1.0f * k;
            p.gauges.at(1, 3) = 1.5f;
            // 30.25 is exact in binary, so the expected 30.3 pins a half being rounded up and not
            // to the even digit.
            p.gauges.at(1, 4) = 30.25f * k;
            p.gauges.at(2, 1) = 0.5f;
            // Must follow the gauge values and come before setPoint: the gap, eccentricity,
            // attitude and compensated columns are derived here.
            computeDerivedValues(p, set, set, 8);
            store.setPoint(k, p);
        }
    }

    // Point 1 is the current one, yet the expected lists hold both points.
    std::vector<std::string> list(const PlotWindow& w) {
        return linesOf(trendListText(w, shown, {store, 1, now}, names, "/data/plant"));
    }
};

TEST_F(TrendList, PolarListWithAndWithoutRunoutCompensation) {
    PlotWindow w(1, 0.0);
    w.chooseKind(PlotKind::Polar);
    ASSERT_TRUE(writesTrendList(w));
    std::vector<std::string> lines = list(w);
    ASSERT_GE(lines.size(), 3u);
    // rfind from position 0 is a prefix test, so the version number may change without breaking
    // the test.
    EXPECT_EQ(lines[0].rfind("---Varnek v.", 0), 0u);
    EXPECT_EQ(lines[1], "---Project Path: /data/plant");
    EXPECT_EQ(lines[2], "---List Data from Plot 15-Dec-2026 11:30:00");
    const std::vector<std::string> expected{
        "",
        "Trend Values",
        "",
        "Brg X  (0.0000  -  10.00  mils)",
        "",
        "Column",
        "  1.   Date and Time",
        "  2.   Shaft Speed (RPM)",
        "  3.   Overall",
        "  4.   1x Amplitude",
        "  5.   1x Phase",
        "",
        // The milliseconds and the first value are kept apart, so that the row can be read back.
        "15-Dec-2026 10:00:01 .125   1000.   3.000   1.500   30.3   ",
        "15-Dec-2026 10:00:02 .250   2000.   6.000   1.500   60.5   ",
        " ",
    };
    // Compares everything after the three header lines, so an extra, missing or reordered line
    // fails too, as does the closing line of one blank.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);

    w.toggleRunout();
    lines = list(w);
    // Compensation adds columns behind the existing five and leaves their numbers alone.
    EXPECT_EQ(after(lines, "  5.   1x Phase").front(), "  6.   1x Amp Comp");
    // The last line is the single blank, so the newest row is the one before it.
    EXPECT_EQ(lines[lines.size() - 2],
              "15-Dec-2026 10:00:02 .250   2000.   6.000   1.500   60.5   1.500   60.5   ")
        << "no runout reference: the compensated vector is the measured one";
}

TEST_F(TrendList, BodeStripChartAndCentrelineColumns) {
    PlotWindow bode(1, 0.0);
    bode.chooseKind(PlotKind::Bode);
    std::vector<std::string> lines = after(list(bode), "  1.   Date and Time");
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "  2.   Speed");
    EXPECT_EQ(lines[1], "  3.   Brg X  (0.0000  -  10.00  mils)");
    EXPECT_EQ(lines[3], "   -   " + names[3]);
    EXPECT_EQ(lines[4], "   -   " + names[4]);
    // A new Bode window lists bins 3 and 4: 1.5 and 30.25 at point 1.
    EXPECT_EQ(lines[6], "15-Dec-2026 10:00:01 .125   1000.   1.500   30.3   ");

    PlotWindow strip(1, 0.0);
    strip.chooseKind(PlotKind::StripChart);
    // Puts channel 2 in the second trace; the first keeps channel 1.
    strip.selectChannel(2, 1);
    strip.stripChartBands[2] = true;
    lines = after(list(strip), "  1.   Date and Time");
    EXPECT_EQ(lines[0].substr(0, 15), "  2.   Brg X  (") << "no speed column";
    EXPECT_EQ(lines[1].substr(0, 15), "  3.   Brg Y  (");
    // Values are grouped by channel: 6.000 and 2.000 are bins 1 and 2 of channel 1, 0.5000 and
    // -2.000 those of channel 2.
    EXPECT_EQ(lines[7], "15-Dec-2026 10:00:02 .250   6.000   2.000   0.5000   -2.000   ");

    PlotWindow orbit(1, 0.0);
    orbit.chooseKind(PlotKind::Orbit);
    EXPECT_FALSE(writesTrendList(orbit)) << "orbit modes 0 and 1 list the shown record's waveforms";
    // Two steps lead from mode 0 past mode 1 to mode 2, which lists trend points.
    orbit.cycleOrbitMode();
    orbit.cycleOrbitMode();
    ASSERT_TRUE(writesTrendList(orbit));
    const std::vector<std::string> all = list(orbit);
    // Index 6 follows three header lines, a blank, the title and another blank.
    EXPECT_EQ(all[6], "Brg X  (0.0000  -  10.00  mils)");
    lines = after(all, "  1.   Date and Time");
    EXPECT_EQ(lines[4], "  6.   Attitude Angle");
    // Gap X 2 along 0 degrees, gap Y -2 along 90: (2, -2), eccentricity 2.828, attitude 45.
    EXPECT_EQ(lines[7], "15-Dec-2026 10:00:02 .250   2000.   2.000   -2.000   2.828   45.00   ");
}

} // namespace
} // namespace varnek
