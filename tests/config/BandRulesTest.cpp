/*
 * Checks how spectral band edges are limited, preset and copied. A typed edge is held against a
 * limit that is the analysis frequency for Hz bands and that frequency divided by the tach's
 * revolutions per second for order bands. The preset and copy tests fill a LimitTable, run one
 * operation and then read single cells, looking both at what must change and at the names, limits,
 * channels or tachs that must stay.
 */
#include "config/BandRules.h"

#include "config/ChannelRules.h"
#include "model/ConfigDerivation.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

// Builds channels from one type letter per channel, where channel c takes letter c - 1. The string
// must therefore hold kChannels letters; a shorter one would be read past its end.
ChannelConfig channelsOf(const std::string& types) {
    ChannelConfig chan = templateConfigSet().chan;
    for (int c = 1; c <= kChannels; ++c)
        setChannelTypeDefaults(chan, c, types[static_cast<std::size_t>(c - 1)]);
    return chan;
}

TEST(BandEdges, TachMaxRpmIsThatOfTheTachReference) {
    // Tachs are counted in channel order, so tach 1 is channel 2 and tach 2 is channel 5. Channel
    // 2 keeps the 5000 RPM a tach gets by default, and a third tach, which does not exist here,
    // gives 0.
    ChannelConfig chan = channelsOf("AKAAKAAA");
    chan.RangeMax[5] = 12000.0;
    EXPECT_EQ(tachMaxRpm(chan, 1), 5000.0);
    EXPECT_EQ(tachMaxRpm(chan, 2), 12000.0);
    EXPECT_EQ(tachMaxRpm(chan, 3), 0.0);
}

TEST(BandEdges, HzBandsReachTheAnalysisFrequency) {
    // Both 0 and the analysis frequency are allowed edges. The last argument, Max RPM, has no
    // effect on a Hz band.
    EXPECT_EQ(checkBandEdge("0", kHzBand, 2000.0, 5000.0).value(), 0.0f);
    EXPECT_EQ(checkBandEdge("2000", kHzBand, 2000.0, 5000.0).value(), 2000.0f);
    EXPECT_EQ(checkBandEdge("2000.5", kHzBand, 2000.0, 5000.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 2000");
    EXPECT_EQ(checkBandEdge("-0.1", kHzBand, 2000.0, 5000.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 2000");
    EXPECT_EQ(checkBandEdge("high", kHzBand, 2000.0, 5000.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 2000");
}

TEST(BandEdges, OrderBandsEndAtTheOrderOfTheAnalysisFrequency) {
    // 5000 RPM is 83.3 rev/s: 2000 Hz is order 24.
    EXPECT_EQ(checkBandEdge("24", kOrderBand, 2000.0, 5000.0).value(), 24.0f);
    EXPECT_EQ(checkBandEdge("24.01", kOrderBand, 2000.0, 5000.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 24");
    // Raising Max RPM lowers the highest order: 6000 RPM gives order 20.
    EXPECT_EQ(checkBandEdge("24", kOrderBand, 2000.0, 6000.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 20");
    // 1000 / (7000 / 60) has no finite decimal form, so the limit is compared within a few units
    // in the last place. The message prints it with 15 significant digits.
    EXPECT_DOUBLE_EQ(bandEdgeLimit(kOrderBand, 1000.0, 7000.0), 1000.0 / (7000.0 / 60.0));
    EXPECT_EQ(checkBandEdge("8.5715", kOrderBand, 1000.0, 7000.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 8.57142857142857");
}

// A Max RPM of 0 gives a limit of 0 rather than a division by zero, which leaves 0 as the one edge
// within range.
TEST(BandEdges, OrderBandsWithoutATachSpeedAllowOnlyZero) {
    EXPECT_TRUE(checkBandEdge("0", kOrderBand, 2000.0, 0.0).accepted());
    EXPECT_EQ(checkBandEdge("1", kOrderBand, 2000.0, 0.0).message(),
              "Invalid Value Entered.\r\n0. < Frequency < 0");
}

TEST(BandDefaults, OrdersWithTachs) {
    LimitTable t;
    // Band 6 gets a name, a limit and a measure beforehand: the first two must survive the
    // defaults, the measure must go back to 0.
    t.bandName(2, 6, 1) = "Gear mesh";
    t.limit(2, 6, 1, 1) = 3.0f;
    t.BandMeasure[LimitTable::cell(2, 6, 1)] = 2;
    setDefaultBandEdges(t, 2, 1, 1, 2000.0);
    // Band 5 spans half an order, 0.5 +/- 0.1. Bands 6 to 10 are centred on order b - 4 with 0.2
    // to each side, so band 6 is 1.8 to 2.2.
    const float lows[] = {0.4f, 1.8f, 2.8f, 3.8f, 4.8f, 5.8f};
    const float highs[] = {0.6f, 2.2f, 3.2f, 4.2f, 5.2f, 6.2f};
    for (int b = 5; b <= 10; ++b) {
        const std::size_t i = LimitTable::cell(2, b, 1);
        EXPECT_EQ(t.BandLow[i], lows[b - 5]) << b;
        EXPECT_EQ(t.BandHigh[i], highs[b - 5]) << b;
        EXPECT_EQ(t.BandUnits[i], kOrderBand);
        EXPECT_EQ(t.BandMeasure[i], 0); // Peak
    }
    EXPECT_EQ(t.bandName(2, 6, 1), "Gear mesh");
    EXPECT_EQ(t.limit(2, 6, 1, 1), 3.0f);
    // Only the shown channel and tach.
    EXPECT_EQ(t.BandHigh[LimitTable::cell(3, 6, 1)], 0.0f);
    EXPECT_EQ(t.BandHigh[LimitTable::cell(2, 6, 2)], 0.0f);
}

TEST(BandDefaults, HzBandsWithoutTachsReplaceDefinedOrderBands) {
    LimitTable t;
    const std::size_t five = LimitTable::cell(4, 5, 1);
    t.BandDefined[five] = true;
    t.BandUnits[five] = kOrderBand;
    t.BandLow[five] = 0.4f;
    // The fourth argument is the number of tachs; 0 selects Hz bands. The analysis frequency is
    // split into six equal parts, 1200 / 6 = 200 Hz, so band 5 is 0 to 200 and band 10 is 1000 to
    // 1200.
    setDefaultBandEdges(t, 4, 1, 0, 1200.0);
    for (int b = 5; b <= 10; ++b) {
        const std::size_t i = LimitTable::cell(4, b, 1);
        EXPECT_EQ(t.BandLow[i], static_cast<float>((b - 5) * 200.0)) << b;
        EXPECT_EQ(t.BandHigh[i], static_cast<float>((b - 4) * 200.0)) << b;
        EXPECT_EQ(t.BandUnits[i], kHzBand);
    }
}

TEST(BandDefaults, DefinedHzBandsAreResetWhenTachsExist) {
    // Set Defaults is asked for, so even a defined Hz band becomes an order band.
    LimitTable t;
    const std::size_t seven = LimitTable::cell(1, 7, 2);
    t.BandDefined[seven] = true;
    t.BandUnits[seven] = kHzBand;
    t.BandLow[seven] = 100.0f;
    setDefaultBandEdges(t, 1, 2, 2, 2000.0);
    EXPECT_EQ(t.BandLow[seven], 2.8f);
    EXPECT_EQ(t.BandUnits[seven], kOrderBand);
}

TEST(BandCopy, CopiesDefinitionsUnderOneTachAndKeepsLimits) {
    LimitTable t;
    for (int b = 1; b <= 10; ++b) {
        // Each band gets its own name and edges, so a copy that landed on the wrong band would
        // show.
        t.bandName(3, b, 2) = "band " + std::to_string(b);
        t.BandLow[LimitTable::cell(3, b, 2)] = static_cast<float>(b);
        t.BandHigh[LimitTable::cell(3, b, 2)] = static_cast<float>(b + 1);
        t.BandUnits[LimitTable::cell(3, b, 2)] = kHzBand;
        t.BandMeasure[LimitTable::cell(3, b, 2)] = 1;
        t.BandDefined[LimitTable::cell(3, b, 2)] = true;
    }
    // Source and target limits differ, 4 against 1, so the check below can tell a kept limit from
    // a copied one.
    t.limit(3, 5, 1, 2) = 4.0f;
    t.limit(6, 5, 1, 2) = 1.0f;
    copyBandDefinitions(t, 3, 6, 2);
    for (int b = 1; b <= 10; ++b) {
        const std::size_t i = LimitTable::cell(6, b, 2);
        EXPECT_EQ(t.BandName[i], "band " + std::to_string(b));
        EXPECT_EQ(t.BandLow[i], static_cast<float>(b));
        EXPECT_EQ(t.BandHigh[i], static_cast<float>(b + 1));
        EXPECT_EQ(t.BandUnits[i], kHzBand);
        EXPECT_EQ(t.BandMeasure[i], 1);
        EXPECT_TRUE(t.BandDefined[i]);
    }
    EXPECT_EQ(t.limit(6, 5, 1, 2), 1.0f);
    EXPECT_EQ(t.bandName(6, 5, 1), ""); // other tach untouched
}

TEST(BandCopy, SaveTakesDefinitionsButNotLimits) {
    LimitTable edited;
    edited.bandName(1, 5, 1) = "Blade pass";
    edited.limit(1, 5, 1, 1) = 99.0f;
    LimitTable live;
    live.limit(1, 5, 1, 1) = 2.0f;
    // The source comes first and the target second. The 99 in the edited table must not replace
    // the live limit of 2.
    copyAllBandDefinitions(edited, live);
    EXPECT_EQ(live.bandName(1, 5, 1), "Blade pass");
    EXPECT_EQ(live.limit(1, 5, 1, 1), 2.0f);
}

TEST(BandGrid, Caption) {
    EXPECT_EQ(bandGridCaption(4), "Spectral Bands Defined for Channel 4");
}

} // namespace
} // namespace varnek
