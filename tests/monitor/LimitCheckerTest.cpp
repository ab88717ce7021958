#include "monitor/LimitChecker.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace varnek {
namespace {

struct Event {
    int channel, bin, tach, level;
    float value;
    friend bool operator==(const Event&, const Event&) = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{ch " << e.channel << " bin " << e.bin << " tach " << e.tach << " level " << e.level
              << " value " << e.value << "}";
}

class RecordingSink final : public AlarmEventSink {
public:
    void LogAlarm(int channel, int bin, int tach, int level, float value) override {
        events.push_back({channel, bin, tach, level, value});
    }
    std::vector<Event> events;
};

struct Limits {
    float hiHi = 0, hi = 0, lo = 0, loLo = 0;
};

class LimitChecking : public ::testing::Test {
protected:
    void setLimits(int c, int b, int t, Limits l) {
        st.limits.table.limit(c, b, HiHi, t) = l.hiHi;
        st.limits.table.limit(c, b, Hi, t) = l.hi;
        st.limits.table.limit(c, b, Lo, t) = l.lo;
        st.limits.table.limit(c, b, LoLo, t) = l.loLo;
    }

    /// Checks one cell once per value, as successive blocks would; returns the levels of the events with
    /// the index of the value that raised them.
    std::vector<std::pair<int, int>> run(int c, int b, int t, const std::vector<float>& values) {
        std::vector<std::pair<int, int>> out;
        for (std::size_t i = 0; i < values.size(); ++i) {
            gauges[static_cast<std::size_t>(t - 1)].value.at(c, b) = values[i];
            const std::size_t before = sink.events.size();
            CheckLimits(st, gauges, t, c, b, sink);
            for (std::size_t e = before; e < sink.events.size(); ++e)
                out.emplace_back(static_cast<int>(i), sink.events[e].level);
        }
        return out;
    }

    Station st;
    std::array<GaugeSet, kMaxTachs> gauges{};
    RecordingSink sink;
};

struct SequenceCase {
    std::string name;
    int bin;
    Limits limits;
    std::vector<float> values;
    std::vector<std::pair<int, int>> events; // (index of the value, level)
};

TEST_F(LimitChecking, ValueSequencesGiveOneEventPerCrossing) {
    const std::vector<SequenceCase> cases = {
        {"climb through HI and HI-HI, fall back, climb again",
         1,
         {8, 5, 0, 0},
         {4, 6, 6, 9, 7, 9, 4},
         {{1, Hi}, {3, HiHi}, {5, HiHi}}},
        {"fall through LO and LO-LO, rise, fall again",
         1,
         {0, 0, 2, 1},
         {1.5f, 0.5f, 1.5f, 0.5f, 3},
         {{0, Lo}, {1, LoLo}, {3, LoLo}}},
        {"a value on a limit is inside it", 1, {8, 5, 2, 1}, {5, 2, 5}, {}},
        {"a value on HI-HI is only above HI", 1, {8, 5, 0, 0}, {8}, {{0, Hi}}},
        {"a value on LO-LO is only below LO", 1, {0, 0, 2, 1}, {1}, {{0, Lo}}},
        {"straight past HI-HI latches HI silently", 1, {8, 5, 0, 0}, {9, 6, 4, 6}, {{0, HiHi}, {3, Hi}}},
        {"straight past LO-LO latches LO silently",
         1,
         {0, 0, 2, 1},
         {0.5f, 1.5f, 3, 1.5f},
         {{0, LoLo}, {3, Lo}}},
        {"each change of side is a new event",
         1,
         {0, 5, 2, 0},
         {6, 1, 6, 6, 1},
         {{0, Hi}, {1, Lo}, {2, Hi}, {4, Lo}}},
        {"HI-HI alone", 3, {8, 0, 0, 0}, {9, 9, 7, 9}, {{0, HiHi}, {3, HiHi}}},
        {"no limits: nothing is monitored", 3, {0, 0, 0, 0}, {-100, 100, 0}, {}},
        {"phase: HI and LO around the middle",
         kPhaseBin,
         {120, 90, 30, 0},
         {60, 100, 20, 60, 130},
         {{1, Hi}, {2, Lo}, {4, HiHi}}},
        {"phase: the good zone through 0 (LO 300, HI 60)",
         kPhaseBin,
         {0, 60, 300, 0},
         {350, 10, 320, 50},
         {}},
        // Levels that are not used take no part in the wrap, so a phase with only a LO limit still alarms
        // (compared as stored, an unused HI of 0 would move LO to -330 and silence it).
        {"phase: LO alone alarms", kPhaseBin, {0, 0, 30, 0}, {40, 20, 40, 20}, {{1, Lo}, {3, Lo}}},
        {"phase: LO and LO-LO without high limits", kPhaseBin, {0, 0, 30, 10}, {40, 5}, {{1, LoLo}}},
        {"phase: HI alone alarms", kPhaseBin, {0, 90, 0, 0}, {80, 100}, {{1, Hi}}},
    };
    for (const SequenceCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        Station fresh;
        st = fresh;
        sink.events.clear();
        setLimits(2, sc.bin, 1, sc.limits);
        EXPECT_EQ(run(2, sc.bin, 1, sc.values), sc.events);
    }
}

TEST_F(LimitChecking, EventsCarryTheCellAndTheValueThatCrossed) {
    setLimits(5, 7, 2, {0, 1.25f, 0, 0});
    gauges[1].value.at(5, 7) = 1.5f;
    CheckLimits(st, gauges, 2, 5, 7, sink);
    EXPECT_EQ(sink.events, (std::vector<Event>{{5, 7, 2, Hi, 1.5f}}));
    EXPECT_TRUE(st.gAlarmLatch(5, 7, Hi, 2));
    EXPECT_FALSE(st.gAlarmLatch(5, 7, Hi, 1));
}

TEST_F(LimitChecking, PhaseLimitsAreComparedAcrossZero) {
    const struct {
        Limits limits;
        int level;
        float value;
        float compared;
    } cases[] = {
        {{0, 60, 300, 0}, Hi, 350, 420},  // HI below LO: a value above HI is compared with HI + 360
        {{0, 60, 300, 0}, Hi, 50, 60},    // ... only when the value lies above it
        {{0, 60, 300, 0}, Lo, 50, -60},   // LO above HI: a value under LO is compared with LO - 360
        {{0, 60, 300, 0}, Lo, 310, 300},  // ... only when the value lies under it
        {{120, 90, 30, 0}, Hi, 100, 90},  // HI above LO: no wrap
        {{0, 0, 30, 0}, Lo, 20, 30},      // unused HI and HI-HI do not move LO
        {{0, 90, 0, 0}, Hi, 100, 90},     // unused LO and LO-LO do not move HI
        {{0, 0, 300, 0}, HiHi, 350, 360}, // an unused level's own 0 is wrapped like any limit, and
                                          // 360 is never exceeded by a phase
    };
    for (const auto& c : cases) {
        setLimits(1, kPhaseBin, 1, c.limits);
        EXPECT_EQ(comparedLimit(st.limits.table, 1, kPhaseBin, c.level, 1, c.value), c.compared)
            << "level " << c.level << " value " << c.value;
    }
    // Other bins never wrap.
    setLimits(1, 3, 1, {0, 60, 300, 0});
    EXPECT_EQ(comparedLimit(st.limits.table, 1, 3, Hi, 1, 350), 60);
}

TEST_F(LimitChecking, AnUnusedLevelKeepsItsLatchClear) {
    setLimits(1, 5, 1, {0, 5, 0, 0});
    st.gAlarmLatch(1, 5, HiHi, 1) = true;
    st.gAlarmLatch(1, 5, LoLo, 1) = true;
    gauges[0].value.at(1, 5) = 3;
    CheckLimits(st, gauges, 1, 1, 5, sink);
    EXPECT_FALSE(st.gAlarmLatch.anySet());
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(LimitChecking, PassChecksOverallAndGapOnceAndOtherBinsPerTachReference) {
    st.gTachCount = 3;
    for (int t = 1; t <= kMaxTachs; ++t) {
        setLimits(4, 1, t, {0, 1, 0, 0});  // overall
        setLimits(4, 2, t, {0, 0, -1, 0}); // DC gap
        setLimits(4, 3, t, {0, 1, 0, 0});  // 1x amplitude
        gauges[static_cast<std::size_t>(t - 1)].value.at(4, 1) = 2;
        gauges[static_cast<std::size_t>(t - 1)].value.at(4, 2) = -2;
        gauges[static_cast<std::size_t>(t - 1)].value.at(4, 3) = 1.0f + static_cast<float>(t);
    }
    checkAllLimits(st, gauges, sink);
    // Tach reference outermost, bins innermost.
    EXPECT_EQ(
        sink.events,
        (std::vector<Event>{
            {4, 1, 1, Hi, 2}, {4, 2, 1, Lo, -2}, {4, 3, 1, Hi, 2}, {4, 3, 2, Hi, 3}, {4, 3, 3, Hi, 4}}));
}

TEST_F(LimitChecking, PassUsesOnlyTheGaugeSetsInUse) {
    for (const int tachs : {0, 1, 2}) {
        SCOPED_TRACE(tachs);
        Station fresh;
        st = fresh;
        st.gTachCount = static_cast<int16_t>(tachs);
        sink.events.clear();
        for (int t = 1; t <= kMaxTachs; ++t) {
            setLimits(6, 9, t, {0, 1, 0, 0});
            gauges[static_cast<std::size_t>(t - 1)].value.at(6, 9) = 5;
        }
        checkAllLimits(st, gauges, sink);
        EXPECT_EQ(sink.events.size(), static_cast<std::size_t>(std::max(tachs, 1)));
    }
}

TEST_F(LimitChecking, OverallLimitsOfOtherTachReferencesAreNeverChecked) {
    st.gTachCount = 2;
    setLimits(1, 1, 2, {0, 1, 0, 0});
    gauges[1].value.at(1, 1) = 5;
    checkAllLimits(st, gauges, sink);
    EXPECT_TRUE(sink.events.empty());
    EXPECT_FALSE(st.gAlarmLatch.anySet());
}

} // namespace
} // namespace varnek
