#pragma once
// The project the plot commands' tests run on: stored records of a tone and a turning tach.

#include "model/DateTime.h"
#include "storage/Project.h"
#include "support/StoredBlocks.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace varnek::test {

/// The template project (2048 samples at 2000 Hz: 800 lines of 2.5 Hz; channel 8 a tach) with three
/// records (or recordCount()); record k holds a k-volt tone at 100 Hz on every channel and tach pulses
/// at 1500 RPM.
struct ToneRecordsCli : ::testing::Test {
    virtual int recordCount() const { return 3; }

    TempDir dir;
    std::filesystem::path home = dir / "home";
    std::filesystem::path base = dir / "plant";

    void SetUp() override {
        test::RecordingMessages messages;
        Station st;
        Project project(st, StationFolder(home), messages);
        ASSERT_TRUE(project.OpenProject(base, true));
        st.gConfig.chan.ChannelName[1] = "Motor NDE";
        st.gConfig.chan.EuPerVolt[1] = 10.0; // stored waveforms are EU already: never scaled again
        project.StoreConfigSet();
        const int n = st.gConfig.acq.BlockSize;
        for (int k = 1; k <= recordCount(); ++k) {
            st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, k, 0});
            st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
            st.CurrentIndex.Speed = {1500.0f, 0.0f, 0.0f};
            const std::vector<float> time = test::storedBlock(
                n, [k](int, double t) { return k * std::cos(2.0 * std::numbers::pi * 100.0 * t); });
            std::vector<GaugeSet> gauges(1);
            gauges[0].value.at(1, 1) = static_cast<float>(k);
            ASSERT_TRUE(project.history().AppendRecord(gauges, time));
        }
        project.close();
    }
};

} // namespace varnek::test
