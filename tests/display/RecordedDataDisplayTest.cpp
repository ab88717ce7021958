// The display's state machine without a window: sources, playback through a selection on the tick,
// pausing live refresh, the trend store (ring, memory cap, gap, runout and shaft centreline) and the
// labels.

#include "display/RecordedDataDisplay.h"

#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "storage/Project.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varnek {
namespace {

/// A host with a project of `records` stored records (gauge value bin 1 = record number) and live
/// tables that the test fills.
class FakeHost final : public DisplayHost {
public:
    // The folder, messages and station are declared before `proj`, so they outlive it when the
    // host is destroyed.
    test::TempDir dir;
    test::RecordingMessages recorded;
    ManualClock manualClock;
    Station st;
    std::unique_ptr<Project> proj;
    LiveResults live;
    // Holds the display's latest request, so a test can see that closing withdraws it.
    bool liveSpectra = false;
    int snapshots = 0;
    // Set by a test to announce a live block; `takeNewBlock` clears it.
    bool newBlock = false;
    bool remote = false;
    int stores = 0;

    explicit FakeHost(int records) {
        proj = std::make_unique<Project>(st, StationFolder(dir / "station"), recorded);
        if (!proj->OpenProject(dir / "plant", true))
            throw std::runtime_error("no project");
        for (int r = 1; r <= records; ++r) {
            // The second and the milliseconds both equal the record number, so the stamps rise and
            // no two are alike.
            st.CurrentIndex.TimeStamp = toDateTime({2026, 12, 15, 10, 0, r, 0});
            st.CurrentIndex.Milliseconds = static_cast<int16_t>(r);
            st.CurrentIndex.ConfigSlot = st.header.CurrentConfig;
            std::vector<GaugeSet> sets(1);
            sets[0].value.at(1, 1) = static_cast<float>(r);
            std::vector<float> time(static_cast<std::size_t>(st.gConfig.acq.BlockSize) * 8,
                                    static_cast<float>(r));
            if (!proj->history().AppendRecord(sets, time))
                throw std::runtime_error("record not stored");
            // The two selection lists grow together and `gSelCount` must match their length. Slot
            // numbers start at 1, so slot r is element r - 1.
            st.gSelIndex.push_back(proj->history().ReadIndex(r));
            st.gSelGauges.push_back(sets[0].value);
        }
        st.gSelCount = records;
        live.blockSize = st.gConfig.acq.BlockSize;
        // Eight channels of one block, channel after channel. Both live blocks have the same size.
        live.TimeBlock.assign(static_cast<std::size_t>(live.blockSize) * 8, 0.0f);
        live.DisplayTimeBlock = live.TimeBlock;
    }

    Station& station() override { return st; }
    Project& project() override { return *proj; }
    const LiveResults* shownLive() const override { return &live; }
    // Reads and clears the flag in one step, so that a block is reported once and the next tick
    // finds nothing new.
    bool takeNewBlock() override { return std::exchange(newBlock, false); }
    void setLiveSpectrumRequest(bool on) override { liveSpectra = on; }
    void requestDisplaySnapshot() override { ++snapshots; }
    bool viewingRemote() const override { return remote; }
    void requestRemoteChannels(const std::array<bool, kChannelSlots>&) override {}
    int currentChannel() const override { return 1; }
    bool storeConfiguration() override {
        ++stores;
        return true;
    }
    UserMessages& messages() override { return recorded; }
    const Clock& clock() const override { return manualClock; }
};

// The host comes first because the display is constructed with it, and so it is also destroyed
// last.
struct Playback : ::testing::Test {
    FakeHost host{5};
    RecordedDataDisplay display{host};
    int draws = 0;

    // True when the display has drawn something on this tick; the tests use this result to tell a
    // redraw from an idle tick.
    bool tick() {
        return display.tick([this] { ++draws; });
    }
    // The gauge holds the record number, so this value identifies the record now shown.
    float shownValue() const { return display.shown().view.gauges.value.at(1, 1); }
};

TEST_F(Playback, OpensLiveAndWithdrawsTheSpectrumRequestOnClose) {
    display.open();
    EXPECT_EQ(display.source(), kDataSourceRealTime);
    EXPECT_TRUE(host.liveSpectra);
    EXPECT_TRUE(tick()) << "the first tick draws";
    EXPECT_EQ(host.snapshots, 1);
    EXPECT_FALSE(tick()) << "nothing new";
    // Announcing a block is enough for the next tick to draw again; without one, the tick before
    // drew nothing.
    host.newBlock = true;
    EXPECT_TRUE(tick());
    display.close();
    EXPECT_FALSE(host.liveSpectra);
}

TEST_F(Playback, PausingStopsRedrawsWhileBlocksArrive) {
    display.open();
    tick();
    display.togglePause();
    EXPECT_TRUE(display.paused());
    // Three blocks arrive while paused and none is drawn. Releasing the pause makes the next tick
    // draw.
    for (int i = 0; i < 3; ++i) {
        host.newBlock = true;
        EXPECT_FALSE(tick());
    }
    display.togglePause();
    EXPECT_TRUE(tick());
}

TEST_F(Playback, PlaysOneRecordPerTickAndStopsAtTheLast) {
    display.open();
    display.showSelection(kDataSourceHistory);
    EXPECT_EQ(display.recordLabel(), "1 / 5");
    EXPECT_TRUE(tick());
    EXPECT_EQ(shownValue(), 1.0f);
    // At the first slot there is nothing to go back to, so rewind is off while play is on; at the
    // last slot the two are reversed.
    EXPECT_FALSE(display.buttons().rewind);
    EXPECT_TRUE(display.buttons().play);

    display.play();
    std::vector<float> shown;
    // Slot 1 has already been drawn, so playback begins with 2. The loop ends at the first tick
    // that draws nothing, which follows slot 5, so playback that never stopped would hang the
    // test.
    while (tick())
        shown.push_back(shownValue());
    EXPECT_EQ(shown, (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
    EXPECT_FALSE(display.playing());
    EXPECT_TRUE(display.slotStep());
    const PlaybackButtons atEnd = display.buttons();
    EXPECT_FALSE(atEnd.play);
    EXPECT_FALSE(atEnd.stepForward);
    EXPECT_TRUE(atEnd.rewind);

    display.play(); // from the last slot: stops at once
    EXPECT_FALSE(display.playing());
    // Stepping on from the last slot stays at 5, and stepping back from the first, below, stays at
    // 1. Neither wraps round.
    display.stepForward();
    EXPECT_EQ(display.sliderValue(), 5);
    display.rewind();
    display.stepBack();
    EXPECT_EQ(display.sliderValue(), 1);
    display.stepForward();
    tick();
    EXPECT_EQ(shownValue(), 2.0f);
    // The trend covers the whole selection, not just the slots played, and its points count from
    // 1: point 4 belongs to record 4.
    EXPECT_EQ(display.trend().length(), 5);
    EXPECT_EQ(display.trend().point(4).gauges.at(1, 1), 4.0f);
}

TEST_F(Playback, StopHaltsPlaybackAndStampsBefore1989AreKept) {
    const double old = toDateTime({1985, 3, 1, 8, 0, 0, 0});
    // Element 2 is slot 3, the one at which playback is stopped below, so the label and the trend
    // both have to show the 1985 stamp.
    host.st.gSelIndex[2].TimeStamp = old;
    display.open();
    display.showSelection(kDataSourceHistory);
    display.play();
    tick(); // shows slot 2 and moves on to 3
    display.stop();
    // Stop ends the advance but does not cancel the draw already due for slot 3; the tick after it
    // is idle.
    EXPECT_TRUE(tick()) << "the slot moved to before Stop is still shown";
    EXPECT_FALSE(tick());
    EXPECT_EQ(display.sliderValue(), 3);
    EXPECT_EQ(display.dateSpeedLabel().substr(0, 20), "01-Mar-1985 08:00:00");
    EXPECT_DOUBLE_EQ(display.trend().point(3).stamp, old);
}

TEST_F(Playback, AnUnreadableSlotStopsPlaybackWithAMessage) {
    // Element 1 is slot 2, the first one playback moves to. No configuration 99 was stored, so the
    // slot cannot be loaded.
    host.st.gSelIndex[1].ConfigSlot = 99;
    display.open();
    display.showSelection(kDataSourceHistory);
    display.play();
    tick();
    EXPECT_FALSE(display.playing());
    ASSERT_FALSE(host.recorded.texts().empty());
    EXPECT_EQ(shownValue(), 1.0f) << "the record shown before stays";
}

TEST_F(Playback, AnOverlapStepTheProjectCannotShowNamesTheOverlapFile) {
    OverlapStep copy;
    // Equal positions make the step a copy of record 1, so its waveforms can be found and only the
    // configuration slot is at fault.
    copy.TimePosFirst = copy.TimePosSecond = host.st.gSelIndex[0].TimePosition;
    copy.StepCount = 1;
    copy.StepTime = host.st.gSelIndex[0].TimeStamp;
    copy.StepConfigSlot = 99; // never written in this project
    const auto file = host.dir / "run.olp";
    test::writeAll(file, encodeOverlapFile(std::vector<OverlapStep>{copy}));
    display.open();
    // The file itself is well formed, so opening it returns no error. The step that cannot be
    // shown is reported through the messages instead.
    EXPECT_EQ(display.showOverlapFile(file), "");
    ASSERT_FALSE(host.recorded.texts().empty());
    // A position of 0 means that the message starts with this text; what follows is the reason and
    // is not checked.
    EXPECT_EQ(host.recorded.texts().back().find("Step 1 of the overlap file " + file.string() +
                                                " cannot be shown: "),
              0u)
        << host.recorded.texts().back();
}

TEST_F(Playback, ATrendCursorSelectsItsRecordForEveryWindowOnlyInASelection) {
    display.open();
    EXPECT_FALSE(display.selectTrendPoint(2)) << "live blocks are not selected";
    display.showSelection(kDataSourceHistory);
    tick();
    EXPECT_TRUE(display.selectTrendPoint(4));
    EXPECT_TRUE(tick());
    EXPECT_EQ(shownValue(), 4.0f);
    EXPECT_EQ(display.recordLabel(), "4 / 5");
    // Points 6 and 0 lie outside 1 to 5. They are refused and the slider stays at 4, where the
    // accepted choice put it.
    EXPECT_FALSE(display.selectTrendPoint(6));
    EXPECT_FALSE(display.selectTrendPoint(0));
    EXPECT_EQ(display.sliderValue(), 4);
}

TEST(TrendStore, LiveRingWrapsAndSkipsRepeatedBlocks) {
    TrendStore store;
    store.sizeForLive(3);
    // The second 2 repeats the point before it and is skipped. Points 1, 2 and 3 fill the ring and
    // 4 overwrites the first place, so the order from oldest to newest is places 2, 3, 1.
    for (int16_t ms : {1, 2, 2, 3, 4}) {
        TrendPoint p;
        p.msec = ms;
        store.appendLive(p);
    }
    EXPECT_TRUE(store.wrapped());
    EXPECT_EQ(store.lastWritten(), 1);
    EXPECT_EQ(store.point(1).msec, 4);
    EXPECT_EQ(store.order(), (std::vector<int32_t>{2, 3, 1}));
    // A request for 2^30 points is cut to the largest number that fits in `kMaxTrendBytes`.
    store.sizeForLive(1 << 30);
    EXPECT_EQ(store.length(), TrendStore::maxLivePoints());
    EXPECT_LE(static_cast<std::size_t>(TrendStore::maxLivePoints()) * sizeof(TrendPoint), kMaxTrendBytes);
}

TEST(TrendStore, GapRunoutAndShaftCentreline) {
    ConfigSet view = templateConfigSet();
    for (int c : {1, 2})
        applyChannelTypeDefaults(view.chan, c, c == 1 ? 'X' : 'Y');
    applyChannelTypeDefaults(view.chan, 3, 'S');
    // The two probes name each other: channel 1 is X and channel 2 is Y, and the shaft centre
    // needs the gaps of both.
    view.chan.ProbePair[1] = 2;
    view.chan.ProbePair[2] = 1;
    view.chan.Angle[1] = -90.0;
    view.chan.Angle[2] = 0.0;
    view.chan.BearingClearance[1] = 0.0;
    view.chan.RotationDir[8] = 0;
    // Two configurations take part: the gap and 1x references are set in `refs` only, while the
    // rotation direction is changed in `view` further down.
    ConfigSet refs = view;
    refs.chan.GapRefVolts[1] = -8.0;
    refs.chan.GapRefVolts[2] = -10.0;
    refs.chan.EuPerVolt[1] = refs.chan.EuPerVolt[2] = 5.0;
    refs.chan.AmpRef1x[1] = 1.0;
    refs.chan.PhaseRef1x[1] = 0.0;

    TrendPoint p;
    p.gauges.at(1, 2) = -10.0f; // gap X: (-10 + 8) x 5 = -10
    p.gauges.at(2, 2) = -10.0f; // gap Y: 0
    // Bins 3 and 4 are the 1x amplitude and phase. 2 at 90 degrees is the vector (0, 2), and the
    // reference, 1 at 0 degrees, is (1, 0).
    p.gauges.at(1, 3) = 2.0f;
    p.gauges.at(1, 4) = 90.0f;
    p.gauges.at(3, 2) = 4.0f;
    computeDerivedValues(p, refs, view, 8);
    EXPECT_FLOAT_EQ(p.gap[1], -10.0f);
    EXPECT_FLOAT_EQ(p.gap[2], 0.0f);
    EXPECT_FLOAT_EQ(p.gap[3], 0.0f) << "a static channel has no gap";
    // (0, 2) - (1, 0) = (-1, 2)
    EXPECT_NEAR(p.ampComp[1], std::sqrt(5.0), 1e-5);
    // The difference points up and to the left, so its angle is 180 - 63.43 = 116.57 degrees; a
    // bare arctangent of 2 / -1 would give -63.43.
    EXPECT_NEAR(p.phaseComp[1], 180.0 - std::atan(2.0) * 180.0 / 3.14159265358979, 1e-3);
    // X probe at -90 + 90 = 0 degrees: x = -10, y = 0: eccentricity 10; t = 0 and x <= 0: 90 - 0.
    EXPECT_NEAR(p.ecc[1], 10.0, 1e-4);
    EXPECT_NEAR(p.attitude[1], 90.0, 1e-4);
    EXPECT_FLOAT_EQ(p.ecc[2], 0.0f) << "only X channels carry the centreline";

    view.chan.RotationDir[8] = 1;
    // The same point is computed again in place, so results from the call before must be
    // overwritten and not added to.
    computeDerivedValues(p, refs, view, 8);
    EXPECT_NEAR(p.attitude[1], -90.0, 1e-4) << "clockwise rotation negates the attitude";
    p.gauges.at(1, 2) = -8.0f; // gap X 0: attitude 0 whatever y is
    computeDerivedValues(p, refs, view, 8);
    EXPECT_FLOAT_EQ(p.attitude[1], 0.0f);
}

} // namespace
} // namespace varnek
