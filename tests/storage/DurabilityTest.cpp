// A writer process appends history records and alarms without pause and is killed at a random moment;
// whatever the moment, the header on disk must name a record and an alarm that were written completely.

#include "storage/HistoryTestProject.h"

#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace varnek::test {
namespace {

constexpr ProjectShape kShape{.fifoRecords = 12, .blockSize = 512, .tachs = 2, .alarmLogRecords = 10};

/// Runs in the child: continues the project's FIFO from its newest record until killed.
[[noreturn]] void appendUntilKilled(const std::filesystem::path& base) {
    int code = 0;
    try {
        OpenProject p(base, kShape.tachs);
        const int32_t newest = p.station.header.FifoPointer;
        int32_t block = newest == 0 ? 1 : p.fifo.ReadIndex(newest).BlockNumber + 1;
        // Every block raises an alarm whose value is the block number.
        while (p.append(block) && p.alarms.AppendAlarm(1, 1, 1, Hi, static_cast<float>(block)))
            ++block;
        code = 2;
    } catch (...) {
        code = 3;
    }
    ::_exit(code);
}

/// Checks the project as a restart would find it; returns the block number of the newest record.
int32_t checkNewestRecord(const std::filesystem::path& base) {
    HeaderFile headerFile;
    headerFile.open(base);
    const ProjectHeader header = headerFile.read();
    const int32_t pointer = header.FifoPointer;
    EXPECT_GE(pointer, 0);
    EXPECT_LE(pointer, kShape.fifoRecords);
    if (pointer == 0)
        return 0;

    OpenProject p(base, kShape.tachs);
    const HistoryIndex index = p.fifo.ReadIndex(pointer);
    const int32_t block = index.BlockNumber;
    SCOPED_TRACE(::testing::Message() << "record " << pointer << ", block " << block);
    EXPECT_GT(block, 0);
    EXPECT_EQ((block - 1) % kShape.fifoRecords + 1, pointer);
    EXPECT_DOUBLE_EQ(index.TimeStamp, timeStampOf(block));
    EXPECT_EQ(index.TimePosition, (pointer - 1) * kShape.blockSize * 32 + 1);
    const auto sets = gaugeSetsOf(block);
    for (int t = 1; t <= kShape.tachs; ++t)
        EXPECT_EQ(p.fifo.ReadGaugeValues(pointer, t), sets[static_cast<std::size_t>(t - 1)].value) << t;
    EXPECT_EQ(p.fifo.ReadTimeData(index), timeDataOf(block, kShape.blockSize));

    // It is the newest of all: an older record left in its slot would pass every check above.
    for (int32_t n = 1; n <= kShape.fifoRecords; ++n) {
        const int32_t other = p.fifo.ReadIndex(n).BlockNumber;
        if (n != pointer && other != block + 1) {
            EXPECT_LT(other, block) << "record " << n;
        }
    }

    const Station& st = p.station;
    EXPECT_EQ(st.gNewestRec, pointer);
    EXPECT_DOUBLE_EQ(st.gNewestTime, timeStampOf(block));
    const int32_t next = pointer % kShape.fifoRecords + 1;
    // An append that stopped after its index but before the header leaves block + 1 in the next slot.
    const int32_t nextBlock = p.fifo.ReadIndex(next).BlockNumber;
    const bool interrupted = nextBlock == block + 1;
    if (block >= kShape.fifoRecords) {
        EXPECT_TRUE(st.gFifoWrapped);
        EXPECT_EQ(st.gOldestRec, next);
        EXPECT_TRUE(nextBlock == block - kShape.fifoRecords + 1 || interrupted) << nextBlock;
    } else if (st.gFifoWrapped) {
        EXPECT_TRUE(interrupted) << nextBlock;
    } else {
        EXPECT_EQ(st.gOldestRec, 1);
        EXPECT_DOUBLE_EQ(st.gOldestTime, timeStampOf(1));
    }
    return block;
}

/// Checks the newest alarm the header names against the records; returns its block number.
int32_t checkNewestAlarm(const std::filesystem::path& base, int32_t newestBlock) {
    OpenProject p(base, kShape.tachs);
    const int32_t count = p.station.header.AlarmCount;
    EXPECT_GE(count, 0);
    EXPECT_LE(count, kShape.alarmLogRecords);
    if (count <= 0)
        return 0;
    const AlarmRecord alarm = p.alarms.ReadAlarm(count);
    const auto block = static_cast<int32_t>(alarm.Value);
    SCOPED_TRACE(::testing::Message() << "alarm " << count << ", block " << block);
    EXPECT_GT(block, 0);
    EXPECT_LE(block, newestBlock);
    EXPECT_DOUBLE_EQ(alarm.TimeStamp, timeStampOf(block));
    EXPECT_EQ(alarm.FifoRecord, (block - 1) % kShape.fifoRecords + 1);
    EXPECT_EQ(p.station.LastAlarm, alarm);
    // Only the slot after the newest may hold a newer alarm: one whose append stopped before the header.
    // Its block can be more than one ahead, because a writer killed between a record and its alarm
    // leaves the next writer to continue from the record.
    const int32_t next = count % kShape.alarmLogRecords + 1;
    for (int32_t n = 1; n <= kShape.alarmLogRecords; ++n) {
        const auto other = static_cast<int32_t>(p.alarms.ReadAlarm(n).Value);
        if (n != count && n != next) {
            EXPECT_LT(other, block) << "alarm " << n;
        }
    }
    return block;
}

TEST(Durability, KilledWriterLeavesTheHeaderNamingACompleteRecord) {
    TempDir dir;
    const auto base = dir / "P";
    writeEmptyProject(base, kShape);

    const auto seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pauseMs(1, 250);

    int32_t lastBlock = 0;
    int32_t lastAlarmBlock = 0;
    // Ten kills at least, and more until both stores have wrapped: a loaded machine writes slowly.
    const auto wrapped = [&] {
        return lastBlock > kShape.fifoRecords && lastAlarmBlock > kShape.alarmLogRecords;
    };
    for (int round = 1; round <= 10 || (round <= 60 && !wrapped()); ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0)
            appendUntilKilled(base);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(rng)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with code " << WEXITSTATUS(status);

        const int32_t block = checkNewestRecord(base);
        const int32_t alarmBlock = checkNewestAlarm(base, block);
        if (::testing::Test::HasFailure())
            return;
        EXPECT_GE(block, lastBlock);
        EXPECT_GE(alarmBlock, lastAlarmBlock);
        lastBlock = block;
        lastAlarmBlock = alarmBlock;
    }
    EXPECT_GT(lastBlock, kShape.fifoRecords) << "the writers stored too little to wrap the FIFO";
    EXPECT_GT(lastAlarmBlock, kShape.alarmLogRecords)
        << "the writers logged too little to wrap the alarm log";
}

} // namespace
} // namespace varnek::test
