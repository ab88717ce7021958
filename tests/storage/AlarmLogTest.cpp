/*
 * Exercises a ring of fixed 64-byte alarm slots in a project folder on disk, cut to ten slots so
 * that a few appends reach the wrap. An append takes its time from the station's current index and
 * its history reference from the FIFO pointer, and the header's AlarmCount, kept in memory and on
 * disk, names the newest slot. The list order and the wrapped flag follow from that count and the
 * slots, while the main window labels use the station's last alarm and the count. Some tests write
 * slots or counts directly to reach states that plain appends would not produce.
 */
#include "storage/AlarmLog.h"

#include "model/DateTime.h"
#include "storage/HistoryTestProject.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace varnek::test {
namespace {

namespace fs = std::filesystem;

// The member order matters: the project is built inside the temporary folder, so the folder must
// be declared first, and it is then also destroyed last. The station reference points into the
// project and must follow it.
class AlarmLogTest : public ::testing::Test {
protected:
    AlarmLogTest() : p(dir / "P", {.fifoRecords = 20, .tachs = 2, .alarmLogRecords = 10}) {}

    /// Logs an alarm in block `block` (its time stamp and the FIFO pointer of that moment).
    bool alarmInBlock(int32_t block, int channel = 3, int bin = 1, int tach = 1, int level = Hi,
                      float value = 1.5f) {
        fillCurrentIndex(p.station, block);
        return p.alarms.AppendAlarm(channel, bin, tach, level, value);
    }

    TempDir dir;
    OpenProject p;
    Station& st = p.station;
};

TEST_F(AlarmLogTest, AppendWritesTheEntryAndThenTheCount) {
    // Two stored blocks put the FIFO pointer at 2, which the first alarm must carry as FifoRecord.
    // Block 3, where the alarm arises, is not in the history yet, so the reference is to the
    // record before its own.
    ASSERT_TRUE(p.append(1));
    ASSERT_TRUE(p.append(2));
    ASSERT_TRUE(alarmInBlock(3, 5, 7, 2, LoLo, 0.25f));
    ASSERT_TRUE(alarmInBlock(4));
    ASSERT_TRUE(alarmInBlock(5));

    EXPECT_EQ(st.header.AlarmCount, 3);
    // Reading the header back from disk shows that the count was written through and not merely
    // raised in memory.
    EXPECT_EQ(p.header.read().AlarmCount, 3);
    AlarmRecord first;
    first.TimeStamp = timeStampOf(3);
    first.Milliseconds = 3;
    first.Channel = 5;
    first.Tach = 2;
    first.Bin = 7;
    first.Level = LoLo;
    first.FifoRecord = 2;
    first.Value = 0.25f;
    EXPECT_EQ(p.alarms.ReadAlarm(1), first);
    EXPECT_EQ(st.LastAlarm, p.alarms.ReadAlarm(3));
    EXPECT_DOUBLE_EQ(st.LastAlarm.TimeStamp, timeStampOf(5));

    // Slot 3 at 128; the 38 unused bytes of each slot are never written.
    const auto bytes = readAll(p.file(19));
    // The file ends with the used part of slot 3: two full slots of 64 bytes plus 26 bytes of
    // record make 154.
    ASSERT_EQ(bytes.size(), 2 * 64 + 26u);
    ByteReader r(std::span<const unsigned char>(bytes).subspan(128));
    EXPECT_DOUBLE_EQ(r.f64(), timeStampOf(5));
}

TEST_F(AlarmLogTest, EleventhAlarmOfTenSlotsWrapsToSlotOne) {
    for (int32_t block = 1; block <= 10; ++block)
        ASSERT_TRUE(alarmInBlock(block));
    EXPECT_EQ(st.header.AlarmCount, 10);
    EXPECT_FALSE(st.gAlarmLogWrapped);
    // A full log that has not yet wrapped reads slot 1 and so reports wrapped.
    p.alarms.CheckAlarmLogWrapped();
    EXPECT_TRUE(st.gAlarmLogWrapped);

    // The flag is cleared so that the eleventh append has to set it itself; the check above had
    // already raised it.
    st.gAlarmLogWrapped = false;
    ASSERT_TRUE(alarmInBlock(11));
    EXPECT_EQ(st.header.AlarmCount, 1);
    EXPECT_EQ(p.header.read().AlarmCount, 1);
    EXPECT_TRUE(st.gAlarmLogWrapped);
    EXPECT_DOUBLE_EQ(p.alarms.ReadAlarm(1).TimeStamp, timeStampOf(11));
    // The order runs from the newest slot down to 1 and then from the last slot down to the one
    // above the newest. With the count at 1 that gives 1, then 10 down to 2.
    EXPECT_EQ(p.alarms.listOrder(), (std::vector<int32_t>{1, 10, 9, 8, 7, 6, 5, 4, 3, 2}));

    const auto rows = p.alarms.ListAlarms();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].slot, 1);
    EXPECT_EQ(rows[1].slot, 10);
    EXPECT_EQ(rows[9].slot, 2);
}

TEST_F(AlarmLogTest, CheckAlarmLogWrappedLooksAtTheSlotAfterTheNewest) {
    struct Case {
        int32_t count;
        int32_t slotWritten; // 0: none
        double timeStamp;
        bool wrapped;
    };
    // The slot examined is count + 1, or slot 1 when the count is 10. Count 3 therefore depends on
    // slot 4 alone, and an entry in slot 5 changes nothing; count 9 likewise ignores slot 1. A
    // time stamp of 2000.0 still passes for an empty slot, while 2000.5 counts as an entry.
    const Case cases[] = {
        {0, 0, 0.0, false},     {0, 1, 45000.0, true},  {3, 4, 45000.0, true},  {3, 4, 2000.0, false},
        {3, 4, 2000.5, true},   {3, 5, 45000.0, false}, {10, 1, 45000.0, true}, {10, 0, 0.0, false},
        {9, 10, 45000.0, true}, {9, 1, 45000.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " " << c.slotWritten << " " << c.timeStamp);
        // Entries left by the previous case would otherwise be found by this one.
        p.alarms.zeroAllSlots();
        if (c.slotWritten > 0) {
            BinaryFile f(p.file(19));
            ByteWriter w;
            encode(w, AlarmRecord{.TimeStamp = c.timeStamp});
            // Slots count from 1 but offsets from 0, so slot 4 starts at byte 192.
            f.write(static_cast<uint64_t>(c.slotWritten - 1) * 64, w.data());
        }
        st.header.AlarmCount = c.count;
        // Starting from the opposite of the expected value makes the check prove that it writes
        // the flag in both directions.
        st.gAlarmLogWrapped = !c.wrapped;
        p.alarms.CheckAlarmLogWrapped();
        EXPECT_EQ(st.gAlarmLogWrapped, c.wrapped);
    }
}

TEST_F(AlarmLogTest, ListShowsEveryColumnAsTheViewerDoes) {
    // The tach column shows the channel assigned to the tach, not its number: tach 2 maps to
    // channel 7. Tach 0 stands for no tach and is listed as a dash.
    st.gTachChannel = {0, 6, 7, 0};
    st.gConfig.chan.ChannelName[4] = "Pump NDE";
    st.limits.table.bandName(4, 5, 2) = "1X";
    st.limits.table.bandName(4, 1, 0) = "Overall";
    const double when = toDateTime({2024, 3, 5, 13, 45, 7});
    struct Case {
        int tach;
        int level;
        float value;
        std::string tachText, band, alarm, valueText;
    };
    // The alarm text is ten characters wide and each level has its own position in it, from LOLO
    // at the left edge to HIHI at the right, so the padding is part of the expected value. Values
    // keep four significant digits: 250.0, 12.50, 0.5000.
    const Case cases[] = {
        {2, HiHi, 12.5f, "7", "1X", "      HIHI", "12.50"},
        {0, Hi, 0.5f, "-", "Overall", "     HI   ", "0.5000"},
        {2, Lo, 250.0f, "7", "1X", "   LO     ", "250.0"},
        {2, LoLo, 5.0f, "7", "1X", "LOLO      ", "5.000"},
    };
    for (const Case& c : cases) {
        st.CurrentIndex.TimeStamp = when;
        st.CurrentIndex.Milliseconds = 42;
        // Bin 5 goes with tach 2 and bin 1 with tach 0, because the band names above were set for
        // just those pairs.
        ASSERT_TRUE(p.alarms.AppendAlarm(4, c.tach == 2 ? 5 : 1, c.tach, c.level, c.value));
    }
    const auto rows = p.alarms.ListAlarms();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Case& c = cases[3 - i]; // newest first
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].time, "05-Mar-2024 13:45:07 . 042");
        EXPECT_EQ(rows[i].channel, "4");
        EXPECT_EQ(rows[i].tach, c.tachText);
        EXPECT_EQ(rows[i].instrument, "Pump NDE");
        EXPECT_EQ(rows[i].band, c.band);
        EXPECT_EQ(rows[i].alarm, c.alarm);
        EXPECT_EQ(rows[i].value, c.valueText);
    }
}

TEST_F(AlarmLogTest, DamagedEntriesListWithoutBreaking) {
    // Channel, bin, tach and level are all out of range here, and the append still accepts them.
    // The listing therefore has to check them before it uses them to look up names.
    ASSERT_TRUE(alarmInBlock(1, 99, -4, 7, 9, 1.0f));
    ASSERT_TRUE(alarmInBlock(2, -1, 40, -2, 0, 1.0f));
    const auto rows = p.alarms.ListAlarms();
    ASSERT_EQ(rows.size(), 2u);
    for (const AlarmRow& row : rows) {
        EXPECT_TRUE(row.damaged);
        EXPECT_TRUE(row.time.starts_with("Damaged alarm log entry ")) << row.time;
        EXPECT_EQ(row.tach, "-");
        EXPECT_EQ(row.instrument, "");
        EXPECT_EQ(row.band, "");
        EXPECT_EQ(row.alarm, "");
    }
    // The last alarm has level 0, which selects no colour.
    EXPECT_EQ(alarmLabelColour(st), std::nullopt);
}

TEST_F(AlarmLogTest, ImpossibleCountsContinueAtSlotOne) {
    // A negative count restarts at slot 1 without being taken for a wrap, whereas a count above
    // the ten slots, as further down, restarts there and does set the flag.
    st.header.AlarmCount = -5;
    ASSERT_TRUE(alarmInBlock(1));
    EXPECT_EQ(st.header.AlarmCount, 1);
    EXPECT_FALSE(st.gAlarmLogWrapped);
    st.header.AlarmCount = 250; // the log was made smaller
    ASSERT_TRUE(alarmInBlock(2));
    EXPECT_EQ(st.header.AlarmCount, 1);
    EXPECT_TRUE(st.gAlarmLogWrapped);
    EXPECT_EQ(p.alarms.listOrder(), (std::vector<int32_t>{1, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST_F(AlarmLogTest, OpenAlarmLogCleansUpAndLoadsTheNewestEntry) {
    for (int32_t block = 1; block <= 3; ++block)
        ASSERT_TRUE(alarmInBlock(block));
    // Files 30 and 60 are the ends of the range that opening clears away; 29 and 61 lie just
    // outside it and must survive.
    for (int k : {8, 29, 30, 45, 60, 61})
        writeAll(p.file(k), {1, 2, 3});

    // Both values are made wrong on purpose, so that the expected ones can come only from the
    // open. Slot 4 is empty, hence not wrapped.
    st.LastAlarm = {};
    st.gAlarmLogWrapped = true;
    p.alarms.OpenAlarmLog();
    for (int k : {30, 45, 60})
        EXPECT_FALSE(fs::exists(p.file(k))) << k;
    for (int k : {29, 61})
        EXPECT_TRUE(fs::exists(p.file(k))) << k;
    EXPECT_TRUE(fs::exists(p.file(8))); // the log holds alarms: the old log file stays
    EXPECT_EQ(st.header.AlarmCount, 3);
    EXPECT_EQ(st.LastAlarm, p.alarms.ReadAlarm(3));
    EXPECT_FALSE(st.gAlarmLogWrapped);

    // Without its log file the count falls back to 0, and then the old log file goes too.
    p.alarms.close();
    fs::remove(p.file(19));
    p.alarms.OpenAlarmLog();
    EXPECT_EQ(st.header.AlarmCount, 0);
    EXPECT_EQ(st.LastAlarm, AlarmRecord{});
    EXPECT_TRUE(p.alarms.isOpen());
    EXPECT_TRUE(fs::exists(p.file(19)));
    // The open that drops the count to 0 still leaves the old log file in place. It goes at the
    // next open, which starts with a count of 0.
    EXPECT_TRUE(fs::exists(p.file(8)));
    p.alarms.OpenAlarmLog();
    EXPECT_FALSE(fs::exists(p.file(8)));
}

TEST_F(AlarmLogTest, AlarmEventRecordIsTheRecordAfterFifoRecord) {
    for (int32_t block = 1; block <= 20; ++block)
        ASSERT_TRUE(p.append(block));
    ASSERT_EQ(st.header.FifoPointer, 20);
    ASSERT_TRUE(alarmInBlock(21)); // FifoRecord 20 = FifoRecords: its block becomes record 1
    ASSERT_TRUE(p.append(21));
    ASSERT_TRUE(alarmInBlock(22)); // FifoRecord 1
    ASSERT_TRUE(p.append(22));

    EXPECT_EQ(p.alarms.ReadAlarm(1).FifoRecord, 20);
    EXPECT_EQ(p.alarms.AlarmEventRecord(1, p.fifo), 1);
    EXPECT_EQ(p.alarms.AlarmEventRecord(2, p.fifo), 2);
    EXPECT_TRUE(p.messages.entries.empty());

    // Twenty stores later record 2 holds a newer block: the data of alarm 2 is gone.
    for (int32_t block = 23; block <= 42; ++block)
        ASSERT_TRUE(p.append(block));
    EXPECT_EQ(p.alarms.AlarmEventRecord(2, p.fifo), std::nullopt);
    EXPECT_EQ(p.messages.texts(),
              std::vector<std::string>{"The History FIFO File has wrapped.\r\n"
                                       "Data surrounding this Alarm event no longer exists."});
}

TEST_F(AlarmLogTest, AlarmAfterTheFifoWasEmptiedRefersToRecordOne) {
    ASSERT_EQ(st.header.FifoPointer, 0);
    ASSERT_TRUE(alarmInBlock(1));
    EXPECT_EQ(p.alarms.ReadAlarm(1).FifoRecord, 0);
    EXPECT_EQ(p.alarms.AlarmEventRecord(1, p.fifo), 1); // not stored yet: nothing newer there
    ASSERT_TRUE(p.append(1));
    EXPECT_EQ(p.alarms.AlarmEventRecord(1, p.fifo), 1);

    // A damaged pointer is taken as the first record too.
    ByteWriter w;
    // The entry goes straight into slot 2 at byte 64 while AlarmCount stays 1, so the lookup below
    // goes by the slot it is given and not by the count.
    encode(w, AlarmRecord{.TimeStamp = timeStampOf(1), .FifoRecord = -9});
    BinaryFile(p.file(19)).write(64, w.data());
    EXPECT_EQ(p.alarms.AlarmEventRecord(2, p.fifo), 1);
    EXPECT_TRUE(p.messages.entries.empty());
}

TEST_F(AlarmLogTest, ZeroAllSlotsEmptiesEverySlot) {
    // Twelve alarms fill all ten slots and overwrite the first two, so no slot is empty before the
    // zeroing.
    for (int32_t block = 1; block <= 12; ++block)
        ASSERT_TRUE(alarmInBlock(block));
    p.alarms.zeroAllSlots();
    for (int32_t n = 1; n <= 10; ++n)
        EXPECT_EQ(p.alarms.ReadAlarm(n), AlarmRecord{}) << n;
    EXPECT_EQ(fs::file_size(p.file(19)), 9 * 64 + 26u);
}

TEST_F(AlarmLogTest, FailedWriteKeepsTheCountAndTheNextAppendSucceeds) {
    // An append writes the log, file 19, and then the count in the header. Failing each file in
    // turn covers an append that breaks before its entry is stored and one that breaks after it.
    for (int number : {19, 1}) {
        SCOPED_TRACE(number);
        p.messages.entries.clear();
        ASSERT_TRUE(alarmInBlock(1));
        const int32_t count = st.header.AlarmCount;
        {
            FullDevice full(p.file(number));
            // Header and log are opened again both here and after the block, so that their writes
            // go to whatever stands at the path at that moment.
            p.header.open(st.gProjectBase);
            p.alarms.OpenAlarmLog();
            const AlarmRecord last = st.LastAlarm;
            EXPECT_FALSE(alarmInBlock(2));
            ASSERT_EQ(p.messages.entries.size(), 1u);
            const std::string& text = p.messages.entries[0].text;
            EXPECT_EQ(text.rfind("Alarm not logged.\r\n", 0), 0u) << text;
            EXPECT_NE(text.find(p.file(number).string()), std::string::npos) << text;
            EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
            EXPECT_EQ(st.header.AlarmCount, count);
            EXPECT_EQ(st.LastAlarm, last);
        }
        p.header.open(st.gProjectBase);
        p.alarms.OpenAlarmLog();
        EXPECT_EQ(p.header.read().AlarmCount, count);
        // When only the count failed, the entry had a chance to reach its slot. That slot must
        // read as empty again, or the wrap check, which looks at the slot after the newest, would
        // report a wrapped log.
        EXPECT_EQ(p.alarms.ReadAlarm(count + 1).TimeStamp, 0.0);
        EXPECT_FALSE(st.gAlarmLogWrapped);
        ASSERT_TRUE(alarmInBlock(3));
        EXPECT_EQ(p.header.read().AlarmCount, count + 1);
    }
}

TEST_F(AlarmLogTest, AppendWithoutAnOpenLogIsRefused) {
    p.alarms.close();
    EXPECT_FALSE(alarmInBlock(1));
    EXPECT_EQ(p.messages.texts(),
              std::vector<std::string>{"Alarm not logged.\r\nThe alarm log is not open."});
    EXPECT_EQ(st.header.AlarmCount, 0);
}

TEST_F(AlarmLogTest, MainWindowLabels) {
    st.displayPrefs.AlarmColor = {0x18, 0x0000FF, 0x00FFFF, 0xFFFF00, 0xFF0000};
    st.gConfig.acq.AlarmLogRecords = 2000;
    EXPECT_EQ(alarmLabelText(st), "");
    EXPECT_EQ(alarmLabelColour(st), std::nullopt);
    EXPECT_EQ(alarmPointerText(st), "0 / 2,000");

    st.gConfig.chan.ChannelName[3] = "Motor DE";
    st.limits.table.bandName(3, 6, 1) = "2X";
    // The second alarm below is logged without a new time, so both labels show this one.
    st.CurrentIndex.TimeStamp = toDateTime({2023, 11, 30, 8, 5, 9});
    ASSERT_TRUE(p.alarms.AppendAlarm(3, 6, 1, Lo, 4.0f));
    EXPECT_EQ(alarmLabelText(st), "30-Nov-2023 08:05:09\r\nMotor DE  2X");
    EXPECT_EQ(alarmLabelColour(st), 0xFFFF00);
    // A bin without a band of its own goes by the bin's name (the text a client shows too).
    st.gBinName[1] = "Overall";
    ASSERT_TRUE(p.alarms.AppendAlarm(3, 1, 1, Hi, 5.0f));
    EXPECT_EQ(alarmLabelText(st), "30-Nov-2023 08:05:09\r\nMotor DE  Overall");
    // The count is set directly to reach the thousands separator without logging over a thousand
    // alarms.
    st.header.AlarmCount = 1234;
    EXPECT_EQ(alarmPointerText(st), "1,234 / 2,000");
}

} // namespace
} // namespace varnek::test
