// The severity metrics of a channel's device: present only for judged channels, null before the first
// reading, then zone, velocity in the channel's velocity unit and the indicators.

#include "fleet/StationMetrics.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// The pointer leads into the given vector, so callers keep the metrics in a named variable while
// they use it. Null means absent, which differs from a metric that is present with a null value.
const Metric* find(const std::vector<Metric>& metrics, const std::string& name) {
    for (const Metric& m : metrics)
        if (m.name == name)
            return &m;
    return nullptr;
}

TEST(StationMetricsSeverity, JudgedChannelsCarryZoneVelocityAndIndicators) {
    Station st;
    st.gConfig.chan.ChannelType[1] = "A";
    st.gConfig.chan.Units[1] = "g's";
    const char* names[] = {"Zone", "Velocity RMS", "True RMS", "Crest Factor", "Kurtosis"};

    const auto notJudged = deviceBirthMetrics(st, nullptr, 1, {});
    for (const char* name : names)
        EXPECT_EQ(find(notJudged, name), nullptr) << name;

    // Judged but without a reading: the birth still declares each name. ASSERT is needed because
    // the next line dereferences the pointer.
    const auto beforeFirstBlock = deviceBirthMetrics(st, nullptr, 1, {true, nullptr});
    for (const char* name : names) {
        ASSERT_NE(find(beforeFirstBlock, name), nullptr) << name;
        EXPECT_TRUE(find(beforeFirstBlock, name)->isNull()) << name;
    }

    ChannelSeverity r;
    r.channel = 1;
    // 0.2 in/s is 5.08 mm/s. With inchesPerSecond set, the metric must be converted back to 0.2.
    r.velocityMmPerS = 25.4 * 0.2;
    r.inchesPerSecond = true;
    r.zone = SeverityZone::C;
    r.indicators = {0.5, 1.5, 3.0, 4.5};
    st.CurrentIndex.TimeStamp = 46000.5;
    const auto values = deviceValueMetrics(st, nullptr, 1, {true, &r});
    EXPECT_EQ(find(values, "Zone")->text(), "C");
    EXPECT_DOUBLE_EQ(*find(values, "Velocity RMS")->number(), 0.2);
    EXPECT_EQ(find(values, "Velocity RMS")->units, "in/s");
    // The true RMS stays in the channel's own unit, while the velocity has a unit of its own.
    EXPECT_EQ(find(values, "True RMS")->units, "g's");
    EXPECT_DOUBLE_EQ(*find(values, "Crest Factor")->number(), 3.0);
    EXPECT_DOUBLE_EQ(*find(values, "Kurtosis")->number(), 4.5);
    EXPECT_TRUE(find(values, "Kurtosis")->timestamp.has_value()) << "stamped with the block's time";
}

} // namespace
} // namespace varnek
