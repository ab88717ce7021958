/*
 * Checks a ring of history records kept in several files, both through the reading calls and by
 * decoding the raw bytes on disk. OpenProject ties a Station, its header file, the HistoryFifo and
 * a message list together. The tests append blocks whose stamp, gauge values and samples are
 * computed from the block number, so expected content can be rebuilt for comparison. The header's
 * FifoPointer names the newest slot, and the gNewest and gOldest fields of the Station follow from
 * it. Refused and failed appends must leave that state as it was. The last two tests need no
 * project on disk.
 */
#include "storage/HistoryFifo.h"

#include "model/DateTime.h"
#include "storage/HistoryTestProject.h"
#include "storage/StorageLabels.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>

namespace varnek::test {
namespace {

namespace fs = std::filesystem;

// Decodes straight from the file's bytes, so a layout error cannot hide behind a matching error in
// ReadIndex. The offset must leave kStoredSize bytes before the end, because subspan does not
// check it.
HistoryIndex indexAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    ByteReader r(std::span<const unsigned char>(bytes).subspan(offset, HistoryIndex::kStoredSize));
    return decodeHistoryIndex(r);
}

// The offset counts bytes, not floats, and four bytes must follow it.
float floatAt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    ByteReader r(std::span<const unsigned char>(bytes).subspan(offset, 4));
    return r.f32();
}

// Both ends are included: range(2, 100) has 99 values. A last below first - 1 would turn the size
// into a huge unsigned number.
std::vector<int32_t> range(int32_t first, int32_t last) {
    std::vector<int32_t> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

// GoogleTest builds a new fixture for each test, so each starts in its own directory. A project
// held by a test's local variable is closed before the directory member is destroyed.
class HistoryFifoTest : public ::testing::Test {
protected:
    // The base path is fixed, so a second call within one test would work on the same files. Tests
    // that need several projects make a TempDir of their own.
    std::unique_ptr<OpenProject> open(ProjectShape shape = {}) {
        return std::make_unique<OpenProject>(dir / "P", shape);
    }
    TempDir dir;
};

// Block 7 goes into slot 1, so a mix-up of block number and slot number shows. With a single
// record, the newest and the oldest are the same slot.
TEST_F(HistoryFifoTest, FirstAppendIntoEmptyFifo) {
    auto p = open();
    Station& st = p->station;
    ASSERT_EQ(st.header.FifoPointer, 0);
    EXPECT_TRUE(p->fifo.recordsInAgeOrder().empty());

    ASSERT_TRUE(p->append(7));
    EXPECT_EQ(st.header.FifoPointer, 1);
    EXPECT_EQ(p->header.read().FifoPointer, 1);
    EXPECT_EQ(st.gNewestRec, 1);
    EXPECT_EQ(st.gOldestRec, 1);
    EXPECT_FALSE(st.gFifoWrapped);
    EXPECT_DOUBLE_EQ(st.gNewestTime, timeStampOf(7));
    EXPECT_EQ(st.gNewestMs, 7);
    EXPECT_DOUBLE_EQ(st.gOldestTime, timeStampOf(7));
    EXPECT_EQ(st.LastStored[0], gaugeSetsOf(7)[0]);
    // Positions in the time file count from 1, so the first byte of the file is position 1, not 0.
    EXPECT_EQ(st.CurrentIndex.TimePosition, 1);
    EXPECT_EQ(p->fifo.recordsInAgeOrder(), std::vector<int32_t>{1});
    EXPECT_TRUE(p->messages.entries.empty());
}

// Record n starts at (n - 1) times the slot length: 156 bytes in the index file, 384 in a gauge
// file and the block's own bytes in the time file. Three records are enough to expose a wrong slot
// length.
TEST_F(HistoryFifoTest, WritesEachFileAtItsSlotPosition) {
    auto p = open({.fifoRecords = 100, .blockSize = 512, .tachs = 1});
    for (int32_t block = 1; block <= 3; ++block)
        ASSERT_TRUE(p->append(block));
    // Eight channels of 512 four-byte samples make 512 x 32 = 16384 bytes per record.
    const int32_t timeBytes = 512 * 32;

    const auto index = readAll(p->file(6));
    // Slot tails are never written: the file ends with the third record's 138 bytes.
    EXPECT_EQ(index.size(), 2 * 156 + 138u);
    // Two slots of 156 bytes precede the third record, which gives offset 312.
    const HistoryIndex third = indexAt(index, 312);
    EXPECT_EQ(third.BlockNumber, 3);
    EXPECT_DOUBLE_EQ(third.TimeStamp, timeStampOf(3));
    // Counted from 1, the third block starts at 2 x 16384 + 1 = 32769; the raw reads below use the
    // matching zero-based offset 32768.
    EXPECT_EQ(third.TimePosition, 2 * timeBytes + 1);
    EXPECT_EQ(third.TimeBytes, timeBytes);
    EXPECT_EQ(third.ConfigSlot, 1);
    EXPECT_EQ(p->fifo.ReadIndex(3), third);

    const auto gauges = readAll(p->file(11));
    EXPECT_EQ(gauges.size(), 2 * 384 + 320u);
    // value(channel 2, bin 3) of record 3 lies at 768 + 4 x ((3 - 1) x 8 + (2 - 1)).
    EXPECT_EQ(floatAt(gauges, 768 + 4 * 17), gaugeValueOf(3, 1, 2, 3));

    const auto time = readAll(p->file(7));
    // Time blocks follow each other without unused tails, so the file is exactly three blocks
    // long.
    EXPECT_EQ(time.size(), 3u * timeBytes);
    const auto expected = timeDataOf(3, 512);
    EXPECT_EQ(floatAt(time, 2 * timeBytes), expected[0]);
    // Channel by channel: the first sample of channel 2 follows the 512 samples of channel 1.
    EXPECT_EQ(floatAt(time, 2 * timeBytes + 512 * 4), expected[512]);
    EXPECT_EQ(p->fifo.ReadTimeData(third), expected);
}

// Without a tach the first gauge file is still written, so 0 and 1 tachs give the same files.
// Gauge files that are not used exist but stay empty.
TEST_F(HistoryFifoTest, WritesOneGaugeFilePerTachReference) {
    struct Case {
        int tachs;
        std::array<bool, 3> written; // .vnk11, .vnk12, .vnk13
    };
    for (const Case& c : {Case{0, {true, false, false}}, Case{1, {true, false, false}},
                          Case{2, {true, true, false}}, Case{3, {true, true, true}}}) {
        SCOPED_TRACE(c.tachs);
        TempDir folder;
        OpenProject p(folder / "P", {.tachs = c.tachs});
        ASSERT_TRUE(p.append(1));
        ASSERT_TRUE(p.append(2));
        for (int t = 1; t <= 3; ++t) {
            // Two records take one whole slot of 384 bytes plus the 320 stored bytes of the
            // second.
            EXPECT_EQ(fs::file_size(p.file(10 + t)), c.written[t - 1] ? 384 + 320u : 0u);
            if (c.written[t - 1]) {
                EXPECT_EQ(p.fifo.ReadGaugeValues(2, t), gaugeSetsOf(2)[t - 1].value);
            }
        }
    }
}

// Covers both sides of the wrap: with 100 blocks the ring is full and slot 1 is still the oldest;
// block 101 then replaces block 1 there, and slot 2 with block 2 becomes the oldest.
TEST_F(HistoryFifoTest, WrapsToSlotOneAfterFifoRecords) {
    auto p = open({.fifoRecords = 100, .blockSize = 512});
    Station& st = p->station;
    for (int32_t block = 1; block <= 100; ++block)
        ASSERT_TRUE(p->append(block));
    // Full but never overwritten: the slot after the newest is slot 1, which holds a record.
    EXPECT_EQ(st.gNewestRec, 100);
    EXPECT_EQ(st.gOldestRec, 1);
    EXPECT_TRUE(st.gFifoWrapped);
    EXPECT_EQ(p->fifo.recordsInAgeOrder(), range(1, 100));

    ASSERT_TRUE(p->append(101));
    EXPECT_EQ(st.header.FifoPointer, 1);
    EXPECT_EQ(p->header.read().FifoPointer, 1);
    EXPECT_EQ(st.gNewestRec, 1);
    EXPECT_EQ(st.gOldestRec, 2);
    EXPECT_TRUE(st.gFifoWrapped);
    EXPECT_DOUBLE_EQ(st.gOldestTime, timeStampOf(2));
    EXPECT_DOUBLE_EQ(st.gNewestTime, timeStampOf(101));
    EXPECT_EQ(p->fifo.ReadIndex(1).BlockNumber, 101);
    // The time position belongs to the slot, not to the running block number, so block 101 reuses
    // the space of block 1.
    EXPECT_EQ(p->fifo.ReadIndex(1).TimePosition, 1);
    EXPECT_EQ(p->fifo.ReadTimeData(p->fifo.ReadIndex(1)), timeDataOf(101, 512));

    auto expected = range(2, 100);
    expected.push_back(1);
    EXPECT_EQ(p->fifo.recordsInAgeOrder(), expected);
}

// Seven blocks in five slots leave blocks 6 and 7 in slots 1 and 2, and blocks 3 to 5 in slots 3
// to 5. From pointer 2 the scan must therefore find slot 3 as the oldest.
TEST_F(HistoryFifoTest, ScanHistoryRecomputesFromThePointerAlone) {
    auto p = open({.fifoRecords = 5});
    for (int32_t block = 1; block <= 7; ++block)
        ASSERT_TRUE(p->append(block));
    Station& st = p->station;

    // Only the base path, header and configuration are carried over. The newest and oldest fields
    // start at their defaults, so the values checked below must come from the scan.
    Station reloaded;
    reloaded.gProjectBase = st.gProjectBase;
    reloaded.header = p->header.read();
    reloaded.gConfig = st.gConfig;
    HistoryFifo fifo(reloaded, p->header, p->messages);
    fifo.OpenHistoryFiles();
    fifo.ScanHistory();
    EXPECT_EQ(reloaded.gNewestRec, 2);
    EXPECT_EQ(reloaded.gOldestRec, 3);
    EXPECT_TRUE(reloaded.gFifoWrapped);
    EXPECT_DOUBLE_EQ(reloaded.gOldestTime, timeStampOf(3));
    EXPECT_EQ(reloaded.gOldestMs, 3);
    EXPECT_EQ(fifo.recordsInAgeOrder(), (std::vector<int32_t>{3, 4, 5, 1, 2}));
}

TEST_F(HistoryFifoTest, ScanHistoryLeavesStateWhenNothingCanBeRead) {
    auto p = open();
    ASSERT_TRUE(p->append(1));
    Station& st = p->station;

    st.header.FifoPointer = 0;
    // 42 is a marker no scan of this project could produce; if it survives, the scan wrote
    // nothing.
    st.gNewestRec = 42;
    p->fifo.ScanHistory();
    EXPECT_EQ(st.gNewestRec, 42);
    // The list follows the header's pointer: 0 means empty, although slot 1 holds a record and
    // gNewestRec says 42.
    EXPECT_TRUE(p->fifo.recordsInAgeOrder().empty());

    st.header.FifoPointer = 1;
    p->fifo.CloseHistoryFiles();
    p->fifo.ScanHistory(); // read errors are ignored
    EXPECT_EQ(st.gNewestRec, 42);
}

// Pointer 100 is valid here and wraps to slot 1. The others lie outside 0 to 100 and must also
// restart at slot 1; plain pointer % 100 + 1 would give slot 2 for 101, slot 48 for INT_MAX and -6
// for -7.
TEST_F(HistoryFifoTest, ImpossiblePointersDoNotBreakAppendOrScan) {
    for (int32_t pointer : {-7, 100, 101, INT_MAX}) {
        SCOPED_TRACE(pointer);
        TempDir folder;
        OpenProject p(folder / "P", {.fifoRecords = 100});
        p.station.header.FifoPointer = pointer;
        p.fifo.ScanHistory();
        EXPECT_NO_THROW(p.fifo.recordsInAgeOrder());
        ASSERT_TRUE(p.append(1));
        EXPECT_EQ(p.station.header.FifoPointer, 1);
        EXPECT_EQ(p.station.gNewestRec, 1);
    }
}

// Slot 2 is the first one past the only record, and INT_MIN would overflow in a 32-bit n - 1. A
// bad record number gives an empty result, while a bad tach number throws.
TEST_F(HistoryFifoTest, ReadIndexOutsideTheFileReadsAsNeverWritten) {
    auto p = open();
    ASSERT_TRUE(p->append(1));
    for (int32_t n : {0, -1, INT_MIN, 2, 5000, INT_MAX}) {
        const HistoryIndex index = p->fifo.ReadIndex(n);
        EXPECT_EQ(index.TimeStamp, 0.0) << n;
        EXPECT_EQ(index.BlockNumber, 0) << n;
        EXPECT_EQ(index.TimePosition, 0) << n;
    }
    EXPECT_EQ(p->fifo.ReadGaugeValues(0, 1), GaugeValues{});
    EXPECT_EQ(p->fifo.ReadGaugeValues(9, 1), GaugeValues{});
    EXPECT_THROW(p->fifo.ReadGaugeValues(1, 0), std::out_of_range);
    EXPECT_THROW(p->fifo.ReadGaugeValues(1, 4), std::out_of_range);
}

TEST_F(HistoryFifoTest, ReadTimeDataRefusesADamagedIndex) {
    auto p = open();
    ASSERT_TRUE(p->append(1));
    const HistoryIndex good = p->fifo.ReadIndex(1);
    struct Case {
        int32_t timePosition;
        int32_t timeBytes;
    };
    // The sizes are zero, negative, not a multiple of 32, or one block size above the limit of
    // 65536. The positions include 0 and negative ones, which a count from 1 rules out, and
    // INT_MAX, where adding the length overflows 32 bits.
    for (const Case& c : {Case{1, 0}, Case{1, -16384}, Case{1, 33}, Case{1, 16383}, Case{1, 32 * 65537},
                          Case{1, INT_MAX}, Case{1, INT_MIN}, Case{0, 16384}, Case{-5, 16384},
                          Case{INT_MIN, 16384}, Case{2100000000, 16384}, Case{INT_MAX, 32}}) {
        HistoryIndex damaged = good;
        damaged.TimePosition = c.timePosition;
        damaged.TimeBytes = c.timeBytes;
        EXPECT_THROW(p->fifo.ReadTimeData(damaged), DecodeError) << c.timePosition << " " << c.timeBytes;
    }
    // A sane index whose data lies beyond the end of the file reads as zeros.
    HistoryIndex beyond = good;
    // This is where an eleventh block would start, while the file holds one. The length still asks
    // for 16384 / 4 = 4096 floats.
    beyond.TimePosition = 10 * 16384 + 1;
    EXPECT_EQ(p->fifo.ReadTimeData(beyond), std::vector<float>(4096, 0.0f));
    // The largest block size still reads.
    HistoryIndex largest = good;
    largest.TimeBytes = 32 * 65536;
    EXPECT_EQ(p->fifo.ReadTimeData(largest).size(), 8u * 65536);
}

// One slot is held at a time, in gHistConfig with its number in gHistConfigSlot. Asking for the
// number already held returns without looking at the disk; another number replaces both.
TEST_F(HistoryFifoTest, ReadRecordConfigLoadsEachSlotOnce) {
    auto p = open();
    Station& st = p->station;
    ConfigSet second = st.gConfig;
    second.acq.BlockSize = 2048;
    second.chan.ChannelName[1] = "Second";
    writeConfigSlot(st.gProjectBase, 2, second);

    ASSERT_TRUE(p->fifo.ReadRecordConfig(2));
    EXPECT_EQ(st.gHistConfig, second);
    EXPECT_EQ(st.gHistConfigSlot, 2);

    // The loaded slot is not read again, even when its files changed meanwhile.
    ConfigSet changed = second;
    changed.chan.ChannelName[1] = "Changed";
    writeConfigSlot(st.gProjectBase, 2, changed);
    ASSERT_TRUE(p->fifo.ReadRecordConfig(2));
    EXPECT_EQ(st.gHistConfig.chan.ChannelName[1], "Second");

    ASSERT_TRUE(p->fifo.ReadRecordConfig(1));
    EXPECT_EQ(st.gHistConfig.acq.BlockSize, 512);
    EXPECT_EQ(st.gHistConfigSlot, 1);
}

TEST_F(HistoryFifoTest, ReadRecordConfigRefusesBadSlotsAndKeepsTheLoadedOne) {
    auto p = open();
    Station& st = p->station;
    ASSERT_TRUE(p->fifo.ReadRecordConfig(1));
    const ConfigSet loaded = st.gHistConfig;

    // Slot 3: a channel text length that runs past the slot.
    auto chan = readAll(p->file(3));
    chan.resize(3 * 2048, 0);
    // Low byte first, FF 7F is 32767, far more than the 2048 bytes of a slot.
    chan[2 * 2048] = 0xFF;
    chan[2 * 2048 + 1] = 0x7F;
    writeAll(p->file(3), chan);
    auto acq = readAll(p->file(2));
    acq.resize(3 * 128, 0);
    // Slot 3 gets a valid copy of slot 1's acquisition data, so the channel text alone can cause
    // the refusal.
    std::copy_n(acq.begin(), 128, acq.begin() + 2 * 128);
    writeAll(p->file(2), acq);

    for (int32_t slot : {0, -1, INT_MIN, kMaxConfigSlot + 1, INT_MAX, 3 /* damaged */, 9 /* never written */,
                         kMaxConfigSlot /* never written */}) {
        // Configuration and slot number must stay a pair: if a refused read changed just one, a
        // later call could take the wrong configuration for the loaded one.
        EXPECT_FALSE(p->fifo.ReadRecordConfig(slot)) << slot;
        EXPECT_EQ(st.gHistConfig, loaded);
        EXPECT_EQ(st.gHistConfigSlot, 1);
    }
}

TEST_F(HistoryFifoTest, RefusesRecordsItCannotStoreCorrectly) {
    auto p = open({.tachs = 2});
    Station& st = p->station;
    // AppendRecord receives only gauge sets and samples; the rest of the index entry is prepared
    // in the Station beforehand.
    fillCurrentIndex(st, 1);
    const auto sets = gaugeSetsOf(1);
    const auto data = timeDataOf(1, 512);

    EXPECT_FALSE(p->fifo.AppendRecord(std::span(sets).first(1), data)); // two tachs need two sets
    EXPECT_FALSE(p->fifo.AppendRecord(sets, std::span(data).first(100)));
    EXPECT_FALSE(p->fifo.AppendRecord(sets, {}));
    // A ring of no slots has no next slot, and a modulo by this count would divide by zero. The
    // value is put back so that the final append can show that refusals leave nothing blocked.
    st.gConfig.acq.FifoRecords = 0;
    EXPECT_FALSE(p->fifo.AppendRecord(sets, data));
    st.gConfig.acq.FifoRecords = 100;

    ASSERT_EQ(p->messages.entries.size(), 4u);
    for (const auto& e : p->messages.entries)
        EXPECT_EQ(e.text.rfind("History record not stored.\r\n", 0), 0u) << e.text;
    EXPECT_EQ(st.header.FifoPointer, 0);
    EXPECT_EQ(fs::file_size(p->file(6)), 0u);
    EXPECT_EQ(fs::file_size(p->file(7)), 0u);
    EXPECT_TRUE(p->append(1));
}

// Makes each file of an append fail in turn: time data, both gauge files, index and header.
// Whichever fails, the pointer stays at 2, and the same block must then go into slot 3 as if
// nothing had happened.
TEST_F(HistoryFifoTest, FailedWriteChangesNothingAndTheNextAppendSucceeds) {
    for (int number : {7, 11, 12, 6, 1}) {
        SCOPED_TRACE(number);
        TempDir folder;
        OpenProject p(folder / "P", {.fifoRecords = 10, .tachs = 2});
        Station& st = p.station;
        ASSERT_TRUE(p.append(1));
        ASSERT_TRUE(p.append(2));
        const auto lastStored = st.LastStored;
        {
            FullDevice full(p.file(number));
            // The files are opened again while the full device is in place, so that writes reach
            // it, and once more after the scope to return to the real files.
            p.header.open(st.gProjectBase);
            p.fifo.OpenHistoryFiles();
            fillCurrentIndex(st, 3);
            const HistoryIndex current3 = st.CurrentIndex;
            EXPECT_FALSE(p.fifo.AppendRecord(gaugeSetsOf(3), timeDataOf(3, 512)));

            ASSERT_EQ(p.messages.entries.size(), 1u);
            const std::string& text = p.messages.entries[0].text;
            EXPECT_NE(text.find(p.file(number).string()), std::string::npos) << text;
            EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
            EXPECT_NE(text.find("Error = 28"), std::string::npos) << text;
            EXPECT_EQ(st.header.FifoPointer, 2);
            EXPECT_EQ(st.gNewestRec, 2);
            EXPECT_EQ(st.LastStored, lastStored);
            // A successful append fills in fields such as TimePosition, so a failed one has to
            // leave the index as the caller prepared it.
            EXPECT_EQ(st.CurrentIndex, current3);
        }
        p.messages.entries.clear();
        p.header.open(st.gProjectBase);
        p.fifo.OpenHistoryFiles();
        EXPECT_EQ(p.header.read().FifoPointer, 2);
        // The slot of the failed append still reads as never written, so the FIFO has not wrapped.
        EXPECT_EQ(p.fifo.ReadIndex(3).TimeStamp, 0.0);
        // The scan looks at the slot after the pointer, here slot 3. A stamp left there by the
        // failed append would read as an old record and make the FIFO look wrapped, even when only
        // the header write failed.
        p.fifo.ScanHistory();
        EXPECT_FALSE(st.gFifoWrapped);

        ASSERT_TRUE(p.append(3));
        EXPECT_TRUE(p.messages.entries.empty());
        EXPECT_EQ(st.header.FifoPointer, 3);
        EXPECT_EQ(p.header.read().FifoPointer, 3);
        EXPECT_EQ(p.fifo.ReadIndex(3).BlockNumber, 3);
        EXPECT_EQ(p.fifo.ReadGaugeValues(3, 2), gaugeSetsOf(3)[1].value);
        EXPECT_EQ(p.fifo.ReadTimeData(p.fifo.ReadIndex(3)), timeDataOf(3, 512));
    }
}

// Closed files lead to a message and a false result, not to an exception, and the pointer does not
// move.
TEST_F(HistoryFifoTest, AppendWithClosedFilesIsRefused) {
    auto p = open();
    p->fifo.CloseHistoryFiles();
    EXPECT_FALSE(p->fifo.isOpen());
    EXPECT_FALSE(p->append(1));
    EXPECT_EQ(p->messages.texts(),
              std::vector<std::string>{"History record not stored.\r\nThe history files are not open."});
    EXPECT_EQ(p->station.header.FifoPointer, 0);
}

// One sample of eight four-byte channels takes 32 bytes, so the block size is bytes / 32, from 1
// to 65536. Since 0 is no valid size, it serves as the refusal.
TEST(BlockSizeOfTimeBytes, AcceptsOnlyWholeBlocksOfEightChannels) {
    EXPECT_EQ(blockSizeOfTimeBytes(512 * 32), 512);
    EXPECT_EQ(blockSizeOfTimeBytes(32), 1);
    EXPECT_EQ(blockSizeOfTimeBytes(65536 * 32), 65536);
    for (int64_t bytes :
         {int64_t{0}, int64_t{-32}, int64_t{16}, int64_t{33}, int64_t{65537} * 32, int64_t{1} << 40})
        EXPECT_EQ(blockSizeOfTimeBytes(bytes), 0) << bytes;
}

TEST(StorageLabels, ShowTheFifoAsTheMainWindowDoes) {
    Station st;
    st.gConfig.acq.FifoRecords = 20000;
    st.header.FifoPointer = 1234;
    st.gOldestTime = toDateTime({2024, 1, 2, 3, 4, 5});
    st.gNewestTime = toDateTime({2024, 12, 31, 23, 59, 58});
    EXPECT_EQ(recordRangeText(st), "02-Jan-2024 03:04:05\r\n31-Dec-2024 23:59:58");
    EXPECT_EQ(recordPointerText(st), "1,234 / 20,000");
    // The slider shows the pointer as a percentage of the ring: 1234 / 20000 x 100 = 6.17.
    EXPECT_DOUBLE_EQ(recordSliderValue(st), 6.17);
    EXPECT_EQ(recordSliderColour(st), 0x00FF00);
    st.gFifoWrapped = true;
    EXPECT_EQ(recordSliderColour(st), 0xFFFF00);

    st.header.FifoPointer = 0;
    // With no slots the percentage would be 0 / 0; the slider must give 0 instead of NaN.
    st.gConfig.acq.FifoRecords = 0;
    EXPECT_EQ(recordPointerText(st), "0 / 0");
    EXPECT_EQ(recordSliderValue(st), 0.0);
}

} // namespace
} // namespace varnek::test
