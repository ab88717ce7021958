/*
 * Checks how upgradeConfig converts a configuration set in place, depending on the version stamped
 * in it. Its result tells whether anything was changed. The tests start from the current template,
 * set old values and an old version, and look at the converted fields. Two repairs, the size
 * marker and the continuous storage time, also apply to a set of the current version.
 */
#include "storage/ConfigUpgrade.h"

#include "model/ConfigDerivation.h"
#include "model/Version.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Only the version stamp is old; the other fields keep current template values. The minor number
// counts in thousands: 3.8 is (3, 8000), so (3, 7999) is the last version before it.
ConfigSet writtenBy(int16_t major, int16_t minorRev) {
    ConfigSet set = templateConfigSet();
    set.acq.VersionMajor = major;
    set.acq.VersionMinorRev = minorRev;
    return set;
}

TEST(ConfigUpgrade, CurrentSetIsLeftAlone) {
    ConfigSet set = templateConfigSet();
    const ConfigSet before = set;
    EXPECT_FALSE(upgradeConfig(set));
    EXPECT_EQ(set, before);
}

TEST(ConfigUpgrade, MissingSizeMarkerTakesTheHistoryLength) {
    ConfigSet set = templateConfigSet();
    set.acq.SizeMarker = 0;
    set.acq.FifoRecords = 250;
    set.acq.ConfigSlots = 0;
    set.acq.AlarmLogRecords = 0;
    EXPECT_TRUE(upgradeConfig(set));
    EXPECT_EQ(set.acq.SizeMarker, 250);
    EXPECT_EQ(set.acq.ConfigSlots, 250);
    EXPECT_EQ(set.acq.AlarmLogRecords, 250);
}

struct DeltaTimeCase {
    int16_t units;
    float stored;
    float expected;
};

// Unit 1 divides by 60, unit 2 by 3600 and unit 3 by 86400, so 172800 seconds become 2. Units 0
// and 4 keep the stored number.
TEST(ConfigUpgrade, Before3_8DeltaTimeMovesFromSecondsToItsUnit) {
    const DeltaTimeCase cases[] = {
        {0, 90.0f, 90.0f}, {1, 120.0f, 2.0f}, {2, 7200.0f, 2.0f}, {3, 172800.0f, 2.0f}, {4, 30.0f, 30.0f},
    };
    for (const auto& c : cases) {
        ConfigSet set = writtenBy(3, 7999);
        set.acq.DeltaTimeUnits = c.units;
        set.acq.DeltaTime = c.stored;
        EXPECT_TRUE(upgradeConfig(set));
        EXPECT_FLOAT_EQ(set.acq.DeltaTime, c.expected) << "unit " << c.units;
        EXPECT_EQ(set.acq.RpmRangeApplies, 3);
        EXPECT_EQ(set.acq.VersionMajor, kVersionMajor);
        EXPECT_EQ(set.acq.VersionMinorRev, kVersionMinorRev);
    }
}

TEST(ConfigUpgrade, Before3_8SpeedStepChannelsAndTachs) {
    ConfigSet set = writtenBy(2, 0);
    // With unit 2 the speed step is multiplied by 60: 1.5 becomes 90.
    set.acq.DeltaSpeedUnits = 2;
    set.acq.DeltaSpeed = 1.5f;
    set.chan.ChannelType[2] = "U";
    // Both flags start opposite to the expected result, so an upgrade that left them alone would
    // fail: type U ends off, channel 3 ends on.
    set.chan.OverallChangeOn[2] = true;
    set.chan.OverallChangeOn[3] = false;
    set.chan.ChannelType[4] = "K";
    set.chan.OffsetEU[4] = 3.0f;
    set.chan.LegacyPulses[4] = 0;
    set.chan.PulsesPerRev[4] = 7.0f;
    set.chan.LegacyPulses[8] = 2;
    EXPECT_TRUE(upgradeConfig(set));
    EXPECT_FLOAT_EQ(set.acq.DeltaSpeed, 90.0f);
    EXPECT_FALSE(set.chan.OverallChangeOn[2]);
    EXPECT_TRUE(set.chan.OverallChangeOn[3]);
    EXPECT_FLOAT_EQ(set.chan.OffsetEU[4], 0.0f);
    EXPECT_FLOAT_EQ(set.chan.PulsesPerRev[4], 1.0f); // no positive legacy pulses
    EXPECT_FLOAT_EQ(set.chan.PulsesPerRev[8], 2.0f);
    // The old pulse count is cleared once it has moved to PulsesPerRev.
    EXPECT_EQ(set.chan.LegacyPulses[8], 0);
}

TEST(ConfigUpgrade, VersionBoundariesAreExact) {
    // 3.8 itself is not converted, 4.3 itself keeps its LowCutNone.
    ConfigSet at3_8 = writtenBy(3, 8000);
    at3_8.acq.DeltaTimeUnits = 1;
    at3_8.acq.DeltaTime = 120.0f;
    at3_8.acq.LowCutNone = 0.0f;
    EXPECT_TRUE(upgradeConfig(at3_8));
    EXPECT_FLOAT_EQ(at3_8.acq.DeltaTime, 120.0f);
    // Still 0, where sets older than 3.8 get 3: the 3.8 step was skipped, though the 4.3 step ran.
    EXPECT_EQ(at3_8.acq.RpmRangeApplies, 0);
    EXPECT_FLOAT_EQ(at3_8.acq.LowCutNone, 3.0f);

    ConfigSet at4_3 = writtenBy(4, 3000);
    at4_3.acq.LowCutNone = 0.5f;
    // An older stamp alone is no change: with nothing to convert, the set is not restamped.
    EXPECT_FALSE(upgradeConfig(at4_3));
    EXPECT_FLOAT_EQ(at4_3.acq.LowCutNone, 0.5f);
    EXPECT_EQ(at4_3.acq.VersionMinorRev, 3000);

    ConfigSet below4_3 = writtenBy(4, 2999);
    below4_3.acq.LowCutNone = 0.5f;
    EXPECT_TRUE(upgradeConfig(below4_3));
    EXPECT_FLOAT_EQ(below4_3.acq.LowCutNone, 3.0f);
}

TEST(ConfigUpgrade, ContinuousStorageOutside0To3600BecomesTen) {
    // Both ends of the range are valid, so the values just outside them, -1 and 3601, are the ones
    // that must be replaced.
    for (int32_t seconds : {-1, 3601, 100000}) {
        ConfigSet set = templateConfigSet();
        set.acq.ContStoreSeconds = seconds;
        EXPECT_TRUE(upgradeConfig(set));
        EXPECT_EQ(set.acq.ContStoreSeconds, 10) << seconds;
    }
    for (int32_t seconds : {0, 3600}) {
        ConfigSet set = templateConfigSet();
        set.acq.ContStoreSeconds = seconds;
        EXPECT_FALSE(upgradeConfig(set));
        EXPECT_EQ(set.acq.ContStoreSeconds, seconds);
    }
}

} // namespace
} // namespace varnek
