/*
 * Applies an edited configuration to a station already set up with one tach, then checks that the
 * live records and the values derived from them follow the edit. The edit brings its own limit
 * table: its band name is taken over, while a limit set in the station meanwhile must survive.
 */
#include "config/ConfigEditApply.h"

#include "config/ChannelRules.h"
#include "model/ConfigDerivation.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

TEST(ConfigEditApply, LiveRecordsAndDerivedValuesFollowTheEdit) {
    Station st;
    st.gConfig = templateConfigSet();
    st.displayPrefs.TrendMinutes = 10;
    st.limits.table.limit(1, 5, 1, 1) = 3.0f; // set meanwhile in the limit editor
    InitTachs(st);
    ASSERT_EQ(st.gTachCount, 1);

    ConfigSet edited = st.gConfig;
    // One letter per channel, channel 1 first. The two K at the end make channels 7 and 8 tachs,
    // so the count goes from 1 to 2.
    const std::string types = "XYXYAAKK";
    for (int c = 1; c <= kChannels; ++c)
        setChannelTypeDefaults(edited.chan, c, types[static_cast<std::size_t>(c - 1)]);
    edited.chan.ProbePair.fill(0);
    setProbePair(edited.chan, 1, 2);
    setProbePair(edited.chan, 3, 4);
    edited.acq.DeltaTimeUnits = 1; // minutes
    edited.acq.DeltaTime = 2.0f;
    edited.acq.BlockSize = 4096;
    LimitTable bands;
    bands.bandName(1, 5, 1) = "Vane pass";

    applyConfigEdit(st, edited, bands);

    EXPECT_EQ(st.gConfig.chan, edited.chan);
    EXPECT_EQ(st.gConfig.acq.ProbePairCount, 2);
    EXPECT_EQ(st.gTachCount, 2);
    EXPECT_EQ(st.gTachChannel[1], 7);
    EXPECT_EQ(st.gTachChannel[2], 8);
    EXPECT_EQ(st.gBinName[5], "1/2 Order");
    EXPECT_EQ(st.gFirstVibChannel, 1);
    // 2 minutes x 60 = 120 seconds.
    EXPECT_EQ(st.gDeltaTimeSecs, 120.0f);
    EXPECT_EQ(st.gTrendBlocks, trendBlocks(10, 2000.0, 4096));
    EXPECT_EQ(st.limits.table.bandName(1, 5, 1), "Vane pass");
    EXPECT_EQ(st.limits.table.limit(1, 5, 1, 1), 3.0f);
}

} // namespace
} // namespace varnek
