// The store kept while the broker is out of reach: bounded, kept across a restart, cleared when sent,
// and a damaged file is reported and left alone.

#include "fleet/FleetStore.h"

#include "model/ByteCodec.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

StoredReport alarmReport(int n) {
    Metric level("Alarm/Level", MetricType::String, std::string("HI"));
    level.timestamp = 1'700'000'000'000u + static_cast<uint64_t>(n);
    Metric value("Alarm/Value", MetricType::Float, 0.25 * n);
    value.units = "g";
    return {"ch1",
            {level, value, Metric("Alarm/Tach", MetricType::Int16, int64_t{-1}),
             Metric("Alarm/Bin", MetricType::Int16, std::monostate{})}};
}

TEST(FleetStoreTest, KeepsTheNewestAlarmsAndTheLastValuesAcrossARestart) {
    test::TempDir dir;
    {
        FleetStore store(dir / "fleet-pending.bin", 3);
        for (int n = 1; n <= 5; ++n)
            store.addAlarm(alarmReport(n));
        store.setLastValues({"ch1", {Metric("Tach 1/Bin 1/Value", MetricType::Float, 1.0)}});
        store.setLastValues({"ch2", {Metric("Tach 1/Bin 1/Value", MetricType::Float, 2.0)}});
        store.setLastValues({"ch1", {Metric("Tach 1/Bin 1/Alarm/HI", MetricType::Boolean, true)}});
        EXPECT_EQ(store.droppedAlarms(), 2u);
        store.save();
    }
    FleetStore again(dir / "fleet-pending.bin", 3);
    again.load();
    EXPECT_EQ(again.alarms(), (std::vector<StoredReport>{alarmReport(3), alarmReport(4), alarmReport(5)}));
    ASSERT_EQ(again.lastValues().size(), 2u);
    EXPECT_EQ(again.lastValues()[0].metrics[0].name, "Tach 1/Bin 1/Alarm/HI") << "replaced, not added";

    again.clear();
    again.save();
    EXPECT_FALSE(std::filesystem::exists(dir / "fleet-pending.bin")) << "nothing kept, no file";
}

TEST(FleetStoreTest, DamagedFileIsReportedAndLeftAsItIs) {
    const std::vector<uint8_t> good = FleetStore::encode({alarmReport(1)}, {});
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not a store", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"trailing bytes",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"huge count",
         [&] {
             auto b = good;
             b[10] = 0xff;
             b[11] = 0xff;
             b[12] = 0xff;
             b[13] = 0x7f;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::writeAll(dir / "fleet-pending.bin", {c.bytes.begin(), c.bytes.end()});
        FleetStore store(dir / "fleet-pending.bin", 10);
        EXPECT_THROW(store.load(), DecodeError) << c.what;
        EXPECT_TRUE(store.empty()) << c.what;
        EXPECT_EQ(test::readAll(dir / "fleet-pending.bin"),
                  std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()))
            << c.what;
    }
}

} // namespace
} // namespace varnek
