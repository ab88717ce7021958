/*
 * Covers what follows a limit crossing: the log entry, the request to store the block, the relay
 * output and the latch display. The fixture sets up a station whose conditions all let alarms
 * through, and the tests then switch conditions off. One test runs whole limit passes into the
 * same event object, so that the station's latches decide which crossings reach the log. The
 * display test sets latches directly and needs neither log nor outputs.
 */
#include "monitor/AlarmEvents.h"

#include "MonitorTestSupport.h"
#include "model/DateTime.h"

#include <array>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace varnek {
namespace {

// Members are built in the order declared, so station, st and outputs must stay above events,
// which is constructed from them. The handler captures this and fills logged, which exists by the
// time the constructor body runs.
class AlarmEventsTest : public ::testing::Test {
protected:
    AlarmEventsTest() {
        st.CurrentIndex.TimeStamp = toDateTime({2024, 3, 5, 10, 15, 30, 0});
        st.CurrentIndex.Milliseconds = 480;
        st.header.FifoPointer = 7;
        st.gLimitsPrimed = true;
        st.gAlarmAllowed = true;
        st.gRelaysOn = true;
        events.setLoggedHandler([this](const AlarmRecord& entry) { logged.push_back(entry); });
    }

    test::TemplateStation station;
    Station& st = station.st;
    test::RecordingOutputs outputs;
    AlarmEvents events{st, station.project->alarmLog(), &outputs};
    std::vector<AlarmRecord> logged;
};

TEST_F(AlarmEventsTest, LoggedAlarmIsStampedWithTheBlockAndAsksForTheBlockToBeStored) {
    events.LogAlarm(3, 4, 2, Hi, 97.5f);

    ASSERT_EQ(st.header.AlarmCount, 1);
    // Alarm records count from 1, so with AlarmCount at 1 this reads the newest entry.
    const AlarmRecord entry = station.project->alarmLog().ReadAlarm(1);
    AlarmRecord expected;
    expected.TimeStamp = st.CurrentIndex.TimeStamp;
    expected.Milliseconds = 480;
    expected.Channel = 3;
    expected.Bin = 4;
    expected.Tach = 2;
    expected.Level = Hi;
    // The entry takes FifoPointer as it stands when the alarm is logged, before its block is
    // stored. The block itself is therefore the record after it, as the AlarmToRelay test reads it
    // back.
    expected.FifoRecord = 7;
    expected.Value = 97.5f;
    EXPECT_EQ(entry, expected);
    EXPECT_EQ(st.LastAlarm, expected);
    EXPECT_EQ(logged, std::vector<AlarmRecord>{expected});
    EXPECT_TRUE(st.gStoreNow);
    EXPECT_EQ(outputs.raised, (std::vector<std::pair<int, int>>{{3, Hi}}));
}

TEST_F(AlarmEventsTest, NothingHappensBeforeThePassIsPrimedOrOutsideTheAlarmSpeedRange) {
    const struct {
        bool primed, allowed, logs;
    } cases[] = {{false, true, false}, {true, false, false}, {false, false, false}, {true, true, true}};
    // The station is shared by all rows, so AlarmCount accumulates and is compared with a running
    // total; only the last row adds to it.
    int expectedCount = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "primed " << c.primed << " allowed " << c.allowed);
        st.gLimitsPrimed = c.primed;
        st.gAlarmAllowed = c.allowed;
        // Store request and raised outputs are reset for each row, so that a leftover cannot pass
        // for this row's result.
        st.gStoreNow = false;
        outputs.raised.clear();
        events.LogAlarm(1, 1, 1, HiHi, 9.0f);
        expectedCount += c.logs ? 1 : 0;
        EXPECT_EQ(st.header.AlarmCount, expectedCount);
        EXPECT_EQ(st.gStoreNow, c.logs);
        EXPECT_EQ(outputs.raised.size(), c.logs ? 1u : 0u);
    }
}

TEST_F(AlarmEventsTest, RelayOutputsOnlyWithTheDigitalIoSwitchOn) {
    // The switch holds back the relay output alone; the alarm is still logged and counted.
    st.gRelaysOn = false;
    events.LogAlarm(2, 1, 1, LoLo, 0.1f);
    EXPECT_TRUE(outputs.raised.empty());
    EXPECT_EQ(st.header.AlarmCount, 1);

    // Without an outputs object the alarm must still be logged, even with relays switched on. The
    // count reaches 2 because both event objects work on the same station header.
    AlarmEvents withoutModule(st, station.project->alarmLog());
    st.gRelaysOn = true;
    withoutModule.LogAlarm(2, 1, 1, Lo, 0.2f);
    EXPECT_EQ(st.header.AlarmCount, 2);
}

TEST_F(AlarmEventsTest, CrossingsPresentWhenCheckingStartsAreReportedOnlyAfterTheyClearAndReturn) {
    std::array<GaugeSet, kMaxTachs> gauges{};
    st.limits.table.limit(1, 1, Hi, 1) = 1.0f;
    // Plays one block: sets the gauge value and both conditions, runs a full limit pass and
    // returns the total logged so far, not the number of new alarms.
    auto block = [&](float value, bool primed, bool alarmAllowed) {
        gauges[0].value.at(1, 1) = value;
        st.gLimitsPrimed = primed;
        st.gAlarmAllowed = alarmAllowed;
        checkAllLimits(st, gauges, events);
        return st.header.AlarmCount;
    };
    EXPECT_EQ(block(2.0f, false, true), 0); // first pass: latched silently
    EXPECT_EQ(block(2.0f, true, true), 0);  // still the same crossing
    EXPECT_EQ(block(0.5f, true, true), 0);
    // The latch is set even though logging is refused, so the next 2.0 finds it set and is no new
    // crossing. Only the drop to 0.5 clears it, and the 2.0 after that is logged.
    EXPECT_EQ(block(2.0f, true, false), 0); // speed outside the alarm range: latched silently
    EXPECT_EQ(block(2.0f, true, true), 0);  // back in range, still beyond: nothing
    EXPECT_EQ(block(0.5f, true, true), 0);
    EXPECT_EQ(block(2.0f, true, true), 1);
    EXPECT_EQ(outputs.raised.size(), 1u);
}

TEST(AlarmLatchDisplay, ColourAndMarkerFollowTheFirstLatchInDisplayOrder) {
    Station st;
    // Elements 1 to 4 are the colours of HI-HI, HI, LO and LO-LO. No row expects element 0, so an
    // index that is off by one shows up.
    st.displayPrefs.AlarmColor = {0x1, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF0000};
    st.gConfig.chan.ChannelType[4] = "K";
    // Together the rows fix the order of precedence: HI-HI, HI, LO-LO, LO. A LO-LO latch wins over
    // LO but not over HI.
    const struct {
        std::vector<int> latched;
        int32_t colour;
        const char* marker;
    } cases[] = {
        {{}, kColourNoAlarm, ""},        {{Hi}, 0x00FFFF, "   >"},
        {{Hi, HiHi}, 0x0000FF, "   >>"}, {{Lo}, 0xFFFF00, "   <"},
        {{Lo, LoLo}, 0xFF0000, "   <<"}, {{Hi, LoLo}, 0x00FFFF, "   >"}, // HI comes before LO-LO
    };
    for (const auto& c : cases) {
        for (const int channel : {2, 4}) { // a tach channel uses the selected bin's latches too
            SCOPED_TRACE(testing::Message() << c.marker << " channel " << channel);
            ClearAlarmLatches(st);
            for (const int level : c.latched)
                st.gAlarmLatch(channel, 6, level, 3) = true;
            // These two decoys use HI-HI, which wins over every other level, so a lookup that
            // ignored the bin or the tach reference would show the wrong colour in the other rows.
            st.gAlarmLatch(channel, 5, HiHi, 3) = true; // another bin
            st.gAlarmLatch(channel, 6, HiHi, 2) = true; // another tach reference
            EXPECT_EQ(LatchColour(st, channel, 6, 3), c.colour);
            EXPECT_EQ(limitMarker(st, channel, 6, 3), c.marker);
        }
    }
    // The decoys of the last row must go first, so that the LO latch set below is the only one the
    // fallback can find.
    ClearAlarmLatches(st);
    EXPECT_FALSE(st.gAlarmLatch.anySet());
    st.gAlarmLatch(1, 1, Lo, 1) = true;
    EXPECT_EQ(LatchColour(st, 1, 0, 9), 0xFFFF00) << "an unknown bin or tach shows bin 1 of tach reference 1";
}

} // namespace
} // namespace varnek
