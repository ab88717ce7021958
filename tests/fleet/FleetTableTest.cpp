// The monitoring host's view of a group: births make a station online, data moves its values and
// alarms, its death (only the one of the connection in force) makes it offline, and data of a station
// never seen born asks for its births.

#include "fleet/FleetTable.h"

#include "fleet/StationMetrics.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// All messages built here share one timestamp and sequence number 0, so they differ only in topic
// and metrics, and their order is the order of the apply calls.
Payload payload(std::vector<Metric> metrics) {
    return {1'700'000'000'000u, 0, std::move(metrics)};
}

// Units are assigned after construction, and the empty default leaves the metric without a unit.
Metric value(const std::string& name, double v, const std::string& units = {}) {
    Metric m(name, MetricType::Float, v);
    m.units = units;
    return m;
}

Metric flag(const std::string& name, bool v) {
    return Metric(name, MetricType::Boolean, v);
}

Metric text(const std::string& name, const std::string& v) {
    return Metric(name, MetricType::String, v);
}

// An empty device gives a node-level topic, as NBIRTH and NDEATH need; the device messages pass a
// channel such as "ch1".
Topic topic(MessageType type, const std::string& node, const std::string& device = {}) {
    return {"Plant", type, node, device};
}

// bdSeq numbers the connection that the birth belongs to. A later NDEATH is matched against it, so
// a test that ends a station must repeat the number used here.
Payload nodeBirth(int64_t bdSeq) {
    return payload({Metric(kBdSeqMetric, MetricType::UInt64, bdSeq), text(kProjectMetric, "/data/pump")});
}

TEST(FleetTableTest, FollowsBirthsDataAlarmsAndDeaths) {
    FleetTable table("Plant");
    // apply returns the node whose births have to be requested. Once the NBIRTH below is in, it
    // returns nullopt, which means there is nothing to ask for.
    EXPECT_EQ(
        table.apply(topic(MessageType::DDATA, "pumpA", "ch1"), payload({value("Tach 1/Bin 1/Value", 1)})),
        "pumpA")
        << "data without births: ask for them";
    EXPECT_EQ(table.apply(topic(MessageType::NBIRTH, "pumpA"), nodeBirth(3)), std::nullopt);
    // The birth names bin 1 "Overall" and gives the speed. Neither is sent again, so the row
    // expected below shows that later data updates single metrics and keeps the rest.
    table.apply(topic(MessageType::DBIRTH, "pumpA", "ch1"),
                payload({text("Name", "Pump DE"), text("Tach 1/Bin 1/Name", "Overall"),
                         value("Tach 1/Bin 1/Value", 0.1, "g"), flag("Tach 1/Bin 1/Alarm/HI", false),
                         value("Tach 1/Speed", 1800, "RPM")}));
    // The alarm metric has its own time, 4.8 s after the payload's. The "last alarm" line must
    // show this one.
    Metric level = text(kAlarmLevelMetric, "HI");
    level.timestamp = 1'700'000'004'800u;
    table.apply(topic(MessageType::DDATA, "pumpA", "ch1"),
                payload({level, text(kAlarmBandMetric, "Overall"), value(kAlarmValueMetric, 0.25, "g")}));
    // The row must now show 0.3 while the last alarm keeps its 0.25: the current value and the
    // value at the alarm are held apart.
    table.apply(topic(MessageType::DDATA, "pumpA", "ch1"),
                payload({value("Tach 1/Bin 1/Value", 0.3, "g"), flag("Tach 1/Bin 1/Alarm/HI", true)}));
    // Older data arriving late (historical) does not hide the newest.
    Metric older = text(kAlarmLevelMetric, "LO");
    older.timestamp = 1'600'000'000'000u;
    // No time is set on this metric itself, so the historical flag is what marks it as old;
    // without the flag 9.0 would count as the newest value.
    Metric olderValue = value("Tach 1/Bin 1/Value", 9.0, "g");
    // The loop goes over pointers because a braced list of metrics would hold copies, and the flag
    // would not reach the originals.
    for (Metric* m : {&older, &olderValue})
        m->historical = true;
    table.apply(topic(MessageType::DDATA, "pumpA", "ch1"), payload({older, olderValue}));
    table.apply(topic(MessageType::NBIRTH, "pumpB"), nodeBirth(0));
    table.apply(topic(MessageType::NBIRTH, "other"), nodeBirth(0));
    // The group differs, so this birth must leave no trace: the count stays at 3 (pumpA, pumpB and
    // "other", which is just a node name within Plant).
    table.apply({"OtherGroup", MessageType::NBIRTH, "pumpC", ""}, nodeBirth(0));

    const std::string shown = table.text();
    EXPECT_NE(shown.find("Group Plant: 3 stations, 3 online\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("pumpA           online   project /data/pump\n"), std::string::npos) << shown;
    // Both numbers show four significant digits with the point kept: 0.3 becomes "0.3000" and 1800
    // becomes "1800.".
    EXPECT_NE(
        shown.find(
            "  ch1  Pump DE               Overall 0.3000 g          1800. RPM       ALARM HI Overall\n"),
        std::string::npos)
        << shown;
    // The expected time goes through localTimeText, so the test holds in whatever time zone it
    // runs.
    EXPECT_NE(shown.find("  last alarm: HI ch1 Overall 0.2500 g at " + localTimeText(1'700'000'004'800u)),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("pumpC"), std::string::npos) << shown;

    // The will of an older connection does not take a newer one down; the one in force does.
    table.apply(topic(MessageType::NDEATH, "pumpA"),
                payload({Metric(kBdSeqMetric, MetricType::UInt64, int64_t{2})}));
    // pumpA was born with bdSeq 3, so the death carrying 2 is ignored and the one carrying 3 is
    // taken.
    EXPECT_TRUE(table.stations().at("pumpA").online);
    table.apply(topic(MessageType::NDEATH, "pumpA"),
                payload({Metric(kBdSeqMetric, MetricType::UInt64, int64_t{3})}));
    EXPECT_FALSE(table.stations().at("pumpA").online);
    EXPECT_NE(table.text().find("pumpA           OFFLINE"), std::string::npos) << table.text();
    EXPECT_NE(table.text().find("ALARM HI Overall"), std::string::npos) << "the last known alarms stay shown";
}

TEST(FleetTableTest, ControlCharactersFromTheBrokerArePrintedAsVisibleEscapes) {
    FleetTable table("Plant");
    // Sent raw to a terminal, these sequences would move the cursor home, clear the screen and
    // switch the text to red.
    const std::string clear = "\x1b[H\x1b[2J\x1b[31m";
    // The project text holds a NUL, so its length is given explicitly: 10 for the path, 3 control
    // characters and 12 for the rest make 25. Without it the string would end at the NUL.
    table.apply(topic(MessageType::NBIRTH, "pump" + clear),
                payload({Metric(kBdSeqMetric, MetricType::UInt64, int64_t{1}),
                         text(kProjectMetric, std::string("/data/pump\0\r\nFAKE  online", 25))}));
    Metric level = text(kAlarmLevelMetric, "HI\x07");
    level.timestamp = 1'700'000'004'800u;
    // Each field carries another kind of character: a backspace, a lone 0x9B byte, a Unicode line
    // separator, DEL and ESC. The band is ordinary text that merely looks like an escape.
    table.apply(topic(MessageType::DBIRTH, "pump" + clear, "ch1\b"),
                payload({text("Name", "Pump\x9b" + clear), text("Tach 1/Bin 1/Name", "Over\u2028all"),
                         value("Tach 1/Bin 1/Value", 0.1, "g\x7f"), flag("Tach 1/Bin 1/Alarm/HI\x1b", true),
                         level, text(kAlarmBandMetric, "a\\x1b")}));
    const std::string shown = table.text();
    // The newline is left out because the table ends its own lines with it.
    for (unsigned char c = 0; c < 0x20; ++c) {
        if (c != '\n') {
            EXPECT_EQ(shown.find(static_cast<char>(c)), std::string::npos) << "control " << int(c) << "\n"
                                                                           << shown;
        }
    }
    EXPECT_EQ(shown.find('\x7f'), std::string::npos);
    EXPECT_EQ(shown.find('\x9b'), std::string::npos) << "a lone C1 byte is not text";
    EXPECT_EQ(shown.find("\u2028"), std::string::npos);
    // Control bytes appear as \x and two upper-case digits. A backslash already in the text is
    // doubled, so the band's literal \x1b cannot be mistaken for an escaped ESC.
    for (const char* visible :
         {"pump\\x1B[H\\x1B[2J\\x1B[31m", "/data/pump\\x00\\x0D\\x0AFAKE  online", "ch1\\x08", "Pump\\x9B",
          "Over\\u2028all", "g\\x7F", "HI\\x07 ch1\\x08 a\\\\x1b"})
        EXPECT_NE(shown.find(visible), std::string::npos) << visible << "\n" << shown;
    // One line per station line: the project's line breaks do not make a line of their own.
    EXPECT_EQ(std::ranges::count(shown, '\n'), 5) << shown;
}

} // namespace
} // namespace varnek
