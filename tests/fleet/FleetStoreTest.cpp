// The store kept while the broker is out of reach: bounded, kept across a restart, cleared when sent,
// and a damaged file is reported and left alone.

#include "fleet/FleetStore.h"

#include "model/ByteCodec.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Reports differ only by n, in the time stamp and the value: n = 3 gives a stamp ending in 003 and
// 0.75. Multiples of 0.25 this small are exact in a float, so a report read back from the file can
// be compared for equality. The metrics mix text, a float with units, a negative integer and a
// null, so each round trip covers all four.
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
        // The limit is 3 and five alarms come in, so 1 and 2 are dropped and 3 to 5 stay, oldest
        // first.
        FleetStore store(dir / "fleet-pending.bin", 3);
        for (int n = 1; n <= 5; ++n)
            store.addAlarm(alarmReport(n));
        store.setLastValues({"ch1", {Metric("Tach 1/Bin 1/Value", MetricType::Float, 1.0)}});
        store.setLastValues({"ch2", {Metric("Tach 1/Bin 1/Value", MetricType::Float, 2.0)}});
        // Last values are held by device: this second report for ch1 takes the place of the first,
        // metrics and all, and keeps its position ahead of ch2.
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

// Each case spoils one good encoding in its own way. Loading must throw DecodeError, leave the
// store empty rather than half filled, and not touch the file.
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
             // Bytes 10 to 13 hold the count behind the two version bytes, lowest byte first, so
             // this claims 0x7fffffff (2147483647) entries. It has to end in a DecodeError, not in
             // a failed allocation.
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

/// The file's bytes.
std::vector<unsigned char> fileBytes(const test::TempDir& dir) {
    return test::readAll(dir / "fleet-pending.bin");
}

// Follows a change from takeWrite, which hands out the bytes and how to apply them, to the static
// write, which puts them on disk, and to a load that replays them over the older content.
TEST(FleetStoreTest, ChangesAreAppendedBehindWhatTheFileHolds) {
    test::TempDir dir;
    FleetStore store(dir / "fleet-pending.bin", 100);
    store.addAlarm(alarmReport(1));
    store.save();
    const auto whole = fileBytes(dir);
    store.addAlarm(alarmReport(2));
    store.setLastValues({"ch1", {Metric("Tach 1/Bin 1/Value", MetricType::Float, 1.0)}});
    // Both values of ch1 may reach the file, but on loading the later one must win, so the order
    // of appended entries matters.
    store.setLastValues({"ch1", {Metric("Tach 1/Bin 1/Value", MetricType::Float, 2.0)}});
    const StoreWrite append = store.takeWrite();
    EXPECT_EQ(append.kind, StoreWrite::Kind::Append);
    FleetStore::write(dir / "fleet-pending.bin", append);
    const auto grown = fileBytes(dir);
    ASSERT_EQ(grown.size(), whole.size() + append.bytes.size());
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), grown.begin())) << "what was there is not rewritten";
    // write is static and is given only a path and the bytes, so it is takeWrite that marks the
    // changes as saved. A caller that takes a write has to carry it out, or those changes are
    // missing from the file.
    EXPECT_FALSE(store.unsaved());

    FleetStore again(dir / "fleet-pending.bin", 100);
    again.load();
    EXPECT_EQ(again.alarms(), store.alarms());
    EXPECT_EQ(again.lastValues(), store.lastValues());
    EXPECT_EQ(again.lastValues()[0].metrics[0].number(), 2.0) << "the newest entry wins";

    // Cleared: the file goes; the next change writes it whole again.
    again.clear();
    EXPECT_EQ(again.takeWrite().kind, StoreWrite::Kind::Remove);
    again.addAlarm(alarmReport(3));
    // After a Remove there is no file to append to, so the next change has to carry the whole
    // store.
    EXPECT_EQ(again.takeWrite().kind, StoreWrite::Kind::Replace);
}

// Separates two kinds of damage: an incomplete last entry costs only that entry, while a bad entry
// with others behind it makes the whole file unreadable.
TEST(FleetStoreTest, AnEntryBrokenOffByACrashIsLeftOutAndTheNextWriteIsWhole) {
    test::TempDir dir;
    FleetStore store(dir / "fleet-pending.bin", 100);
    store.addAlarm(alarmReport(1));
    store.save();
    store.addAlarm(alarmReport(2));
    store.addAlarm(alarmReport(3));
    // The first save wrote report 1 as the whole store; this one appends 2 and 3, so the end of
    // the file is the entry of report 3.
    store.save();
    const auto full = fileBytes(dir);
    // Each cut removes only part of the last entry, so reports 1 and 2 must survive and one entry
    // counts as broken off.
    for (const std::size_t cut : {std::size_t{1}, std::size_t{4}, std::size_t{20}}) {
        SCOPED_TRACE(cut);
        test::writeAll(dir / "fleet-pending.bin",
                       {full.begin(), full.end() - static_cast<std::ptrdiff_t>(cut)});
        FleetStore crashed(dir / "fleet-pending.bin", 100);
        crashed.load();
        EXPECT_EQ(crashed.alarms(), (std::vector<StoredReport>{alarmReport(1), alarmReport(2)}));
        EXPECT_EQ(crashed.brokenOffEntries(), 1u);
        crashed.addAlarm(alarmReport(4));
        // Bytes appended behind the torn entry would follow an incomplete one and could not be
        // read back, so the file is replaced whole.
        EXPECT_EQ(crashed.takeWrite().kind, StoreWrite::Kind::Replace)
            << "nothing is appended after a torn entry";
    }
    // A damaged entry that is not the last is a damaged file, left as it is.
    auto damaged = full;
    // The size beyond a one-report store is that of the two appended entries, and half of it is
    // one entry. Subtracted from the full size, this gives the offset where the second report's
    // entry ends and the third's begins.
    const std::size_t secondEntry =
        full.size() - (full.size() - FleetStore::encode({alarmReport(1)}, {}).size()) / 2;
    // Eight bytes before that boundary lies inside the second report's entry. Flipping one bit
    // keeps the file's length, so only the content can give the damage away.
    damaged[secondEntry - 8] ^= 0x40;
    test::writeAll(dir / "fleet-pending.bin", {damaged.begin(), damaged.end()});
    FleetStore bad(dir / "fleet-pending.bin", 100);
    EXPECT_THROW(bad.load(), DecodeError);
    EXPECT_EQ(fileBytes(dir), damaged);
}

TEST(FleetStoreTest, AFileOfTheFirstVersionStillOpens) {
    test::TempDir dir;
    auto bytes = FleetStore::encode({alarmReport(1), alarmReport(2)}, {});
    // The version takes bytes 8 and 9, low byte first.
    bytes[8] = 1; // version 1: the whole store, nothing appended
    bytes[9] = 0;
    test::writeAll(dir / "fleet-pending.bin", {bytes.begin(), bytes.end()});
    FleetStore store(dir / "fleet-pending.bin", 100);
    store.load();
    EXPECT_EQ(store.alarms(), (std::vector<StoredReport>{alarmReport(1), alarmReport(2)}));
    store.addAlarm(alarmReport(3));
    // An older file read without damage does not force a whole write, unlike one with a torn end.
    EXPECT_EQ(store.takeWrite().kind, StoreWrite::Kind::Append);
}

// With a limit of 10, nearly all of the 3000 appended alarms are soon outdated in the file.
// takeWrite must switch to Replace now and then, or the file would grow without end while the
// broker is away.
TEST(FleetStoreTest, AFileOfMostlyReplacedEntriesIsWrittenWholeAgain) {
    test::TempDir dir;
    FleetStore store(dir / "fleet-pending.bin", 10);
    store.addAlarm(alarmReport(0));
    // Puts a file in place first, so that the loop starts with appends and counts only the later
    // whole writes.
    store.save();
    int replaced = 0;
    for (int n = 1; n <= 3000; ++n) {
        store.addAlarm(alarmReport(n));
        const StoreWrite w = store.takeWrite();
        replaced += w.kind == StoreWrite::Kind::Replace ? 1 : 0;
        // Each write is carried out before the next is taken, since an append relies on all
        // earlier ones being in the file.
        FleetStore::write(dir / "fleet-pending.bin", w);
    }
    EXPECT_GE(replaced, 2);
    EXPECT_LE(replaced, 3) << "one whole write per thousand or so entries";
    FleetStore again(dir / "fleet-pending.bin", 10);
    again.load();
    EXPECT_EQ(again.alarms(), store.alarms());
    // A one-report store also includes the header, so it is a generous measure of one entry; 1100
    // of them leaves room for about a thousand entries between whole writes.
    EXPECT_LT(fileBytes(dir).size(), 1100u * FleetStore::encode({alarmReport(1)}, {}).size())
        << "not 3000 entries";
}

} // namespace
} // namespace varnek
