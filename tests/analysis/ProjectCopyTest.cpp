// Entire and partial project copies: a partial project is a whole project that opens like any other.

#include "AnalysisTestProject.h"
#include "analysis/AnalysisError.h"
#include "analysis/EntireProjectCopy.h"
#include "analysis/PartialProjectCopy.h"
#include "analysis/ProjectDestination.h"

#include <gtest/gtest.h>
#include <map>

namespace varnek {
namespace {

using test::AnalysisProject;
using test::TempDir;

// Copies projects with SavePartialProject and SaveEntireFiles, driven to their end by run or one
// step at a time, and checks the files left in a temporary folder. The fixture fills a small
// project whose station state the copy operations read. A copy is checked by opening it with a
// second Station, by comparing its bytes with the source, or by comparing the whole folder before
// and after a copy that must fail. The last test covers the choice of a destination name and the
// overwrite questions.
bool run(SteppedOperation& op) {
    ProgressReport none;
    return runToEnd(op, none);
}

/// Every file in a folder (recursively), by relative name, with its bytes.
std::map<std::string, std::vector<unsigned char>> folderBytes(const std::filesystem::path& folder) {
    // Keyed by relative name, so comparing two of these maps notices a file that was added,
    // removed or changed, temporary files included.
    std::map<std::string, std::vector<unsigned char>> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), folder).string()] = test::readAll(e.path());
    return out;
}

/// Logs an alarm at `second` seconds plus `ms` milliseconds after 10:00:00, before that second's block
/// is stored (as the monitor does: the alarm's block becomes the next record).
void alarmAt(AnalysisProject& p, int second, int ms, float value) {
    // Time stamps count in days, so milliseconds are divided by the 86400000 in a day; 400 ms adds
    // about 0.0000046.
    p.st.CurrentIndex.TimeStamp = test::stampAt(second) + ms / 86400000.0;
    p.st.CurrentIndex.Milliseconds = static_cast<int16_t>(ms);
    // ASSERT_TRUE returns from this helper alone; the calling test records the failure but carries
    // on.
    ASSERT_TRUE(p.project->alarmLog().AppendAlarm(1, 1, 1, Hi, value));
}

// Both rings hold five entries, so eight records and six alarms are enough to wrap them. The
// member order matters: p and copy are built from dir.
struct ProjectCopyTest : ::testing::Test {
    TempDir dir;
    AnalysisProject p{dir, {.fifoRecords = 5, .alarmLogRecords = 5}};
    std::filesystem::path copy = dir / "copy";

    /// Eight records (the FIFO wraps: positions 1..5 hold seconds 4..8) with alarms at 3, 5.4, 6, 6.4,
    /// 7 and 8 seconds; the alarm log wraps too and loses the first.
    void fill() {
        const std::vector<std::pair<int, int>> alarms{{3, 0}, {5, 400}, {6, 0}, {6, 400}, {7, 0}, {8, 0}};
        std::size_t next = 0;
        for (int s = 1; s <= 8; ++s) {
            // The alarms must be listed in order of their seconds, because the loop looks only at
            // the next one. Second 6 has two entries, and both are logged before its block is
            // stored, so both belong to that record.
            while (next < alarms.size() && alarms[next].first == s) {
                alarmAt(p, s, alarms[next].second, static_cast<float>(s) + alarms[next].second / 1000.0f);
                ++next;
            }
            p.append(
                s, [s](int, int) { return static_cast<float>(s); }, 1800.0f, 0);
        }
        ASSERT_TRUE(p.st.gFifoWrapped);
        ASSERT_TRUE(p.st.gAlarmLogWrapped);
    }
};

TEST_F(ProjectCopyTest, APartialProjectFromAWrappedFifoOpensWithItsRecordsInTimeOrder) {
    fill();
    // The range is given as positions in age order, not as record numbers. Position 1 is second 4
    // in record 4, so position 2 is second 5 in record 5, and positions 3 and 4 are records 1 and
    // 2.
    SavePartialProject op(p.st, 2, 4, copy); // seconds 5, 6, 7: records 5, then 1 and 2
    ASSERT_TRUE(run(op));
    EXPECT_EQ(op.recordsCopied(), 3);

    test::RecordingMessages messages;
    // The copy is opened with a station of its own, so what is read below comes from the copied
    // files and not from the state of p.
    Station st;
    Project opened(st, StationFolder(dir / "station"), messages);
    ASSERT_TRUE(opened.OpenProject(copy, false)) << (messages.texts().empty() ? "" : messages.texts().back());
    // The copy is laid out afresh from record 1, so its pointer stands at the third record and it
    // does not count as wrapped, although the source was.
    EXPECT_EQ(st.header.FifoPointer, 3);
    EXPECT_FALSE(st.gFifoWrapped);
    EXPECT_EQ(st.header.CurrentConfig, p.st.header.CurrentConfig);
    EXPECT_EQ(st.gConfig.chan, p.st.gConfig.chan) << "the configuration files are the source's";
    EXPECT_EQ(st.header.Password3, p.st.header.Password3);
    EXPECT_EQ(st.limits.table.bandName(1, 1, 1), "B1");

    HistoryFifo& fifo = opened.history();
    EXPECT_EQ(fifo.recordsInAgeOrder(), (std::vector<int32_t>{1, 2, 3}));
    for (int32_t n = 1; n <= 3; ++n) {
        const HistoryIndex index = fifo.ReadIndex(n);
        // Copied record n holds second n + 4: records 1, 2 and 3 hold 5, 6 and 7. The fixture
        // stored the second as every gauge and time value, so a mixed-up record shows at once.
        const auto second = static_cast<float>(n + 4);
        EXPECT_EQ(index.TimeStamp, test::stampAt(n + 4)) << n;
        EXPECT_EQ(fifo.ReadGaugeValues(n, 1).at(2, 7), second) << n;
        const auto time = fifo.ReadTimeData(index);
        ASSERT_EQ(time.size(), 512u * 8);
        EXPECT_EQ(time.front(), second);
        EXPECT_EQ(time.back(), second);
        // Time positions count from 1, and a block takes 512 * 32 = 16384 bytes, so the three
        // blocks start at 1, 16385 and 32769. They must be renumbered, since the source's
        // positions follow its own slots.
        EXPECT_EQ(index.TimePosition, (n - 1) * 512 * 32 + 1);
    }

    // Only the alarms strictly inside 10:00:05 .. 10:00:07, compared in whole seconds: 6.0 and 6.4.
    EXPECT_EQ(st.header.AlarmCount, 2);
    // In whole seconds 5.4 counts as 5 and falls on the start, and 7.0 falls on the end, so both
    // are left out. The alarm at 8 lies beyond the range.
    EXPECT_EQ(op.alarmsCopied(), 2);
    AlarmLog& log = opened.alarmLog();
    EXPECT_EQ(log.ReadAlarm(1).Value, 6.0f);
    EXPECT_EQ(log.ReadAlarm(2).Value, 6.4f);
    // The slot after the two copied alarms reads back with a zero time stamp, which marks it as
    // unused.
    EXPECT_EQ(log.ReadAlarm(3).TimeStamp, 0.0);
    EXPECT_EQ(log.AlarmEventRecord(1, fifo), 2) << "the alarm points at its record's place in the copy";
    EXPECT_EQ(log.AlarmEventRecord(2, fifo), 2) << "logged in the same block as the first";
}

TEST_F(ProjectCopyTest, TheWholeHistoryOfANonWrappedFifo) {
    p.appendNumbered(3);
    SavePartialProject op(p.st, 1, 3, copy);
    ASSERT_TRUE(run(op));
    // The same index entries (the copy also writes the unused tail of the last slot).
    auto copied = test::readAll(copy.string() + ".vnk6");
    const auto source = test::readAll(p.file(6));
    // An index slot takes 156 bytes and the copy writes all three in full. It is cut to the
    // source's length before the bytes are compared.
    ASSERT_EQ(copied.size(), 3u * 156);
    copied.resize(source.size());
    EXPECT_EQ(copied, source);
    EXPECT_EQ(test::readAll(copy.string() + ".vnk2"), test::readAll(p.file(2)));
    EXPECT_EQ(test::readAll(copy.string() + ".vnk4"), test::readAll(p.file(4)));
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".vnk18")) << "display preferences are not copied";
}

TEST_F(ProjectCopyTest, AFailedOrCancelledCopyLeavesTheDestinationAsItWas) {
    p.appendNumbered(4);
    // A complete earlier copy gives the failing ones something to damage. The snapshot covers the
    // source as well, because both lie in the same folder.
    SaveEntireFiles earlier(p.st, copy);
    ASSERT_TRUE(run(earlier));
    const auto before = folderBytes(dir.path());

    // Positions start at 1 and four records exist, so 0 and 5 are out of range. These two and the
    // missing folder are refused by the constructor, before any step runs.
    EXPECT_THROW(SavePartialProject(p.st, 0, 2, copy), AnalysisError);
    EXPECT_THROW(SavePartialProject(p.st, 2, 5, copy), AnalysisError);
    EXPECT_THROW(SavePartialProject(p.st, 1, 2, dir / "missing" / "copy"), AnalysisError);

    BinaryFile(p.file(6)).write(156 + 128, std::vector<uint8_t>{33, 0, 0, 0}); // record 2: TimeBytes 33
    SavePartialProject damaged(p.st, 1, 4, copy);
    EXPECT_THROW(run(damaged), AnalysisError);
    // Puts back the real length, 0x4000 = 16384 bytes, low byte first. Without this the comparison
    // would fail on the source file.
    BinaryFile(p.file(6)).write(156 + 128, std::vector<uint8_t>{0, 0x40, 0, 0});
    EXPECT_TRUE(folderBytes(dir.path()) == before) << "destination unchanged, no temporary files left";

    SavePartialProject cancelled(p.st, 1, 4, copy);
    EXPECT_EQ(cancelled.step(), SteppedOperation::State::Running);
    // The flag belongs to the station, not to the operation, so it has to be cleared again
    // afterwards. One step has already run, so the cancel meets a copy in progress.
    p.st.gSelCancelled = true;
    EXPECT_EQ(cancelled.step(), SteppedOperation::State::Cancelled);
    p.st.gSelCancelled = false;
    // The cancelled operation still exists here, so the clean-up must have happened in the step
    // and not in its destructor.
    EXPECT_TRUE(folderBytes(dir.path()) == before);
}

TEST_F(ProjectCopyTest, AnEntireCopyHoldsEveryFileAndTheOpenProjectCarriesOn) {
    p.appendNumbered(3);
    p.alarm(3, 1, 1, Hi, 1.5f);
    test::writeAll(p.file(9), {1, 2, 3});    // a baseline
    test::writeAll(dir / "copy.vnk13", {9}); // left over in the destination: replaced
    test::writeAll(dir / "copy.vnk21", {9}); // not a file of the copy: removed with the old project
    SaveEntireFiles op(p.st, copy, p.project.get());
    // Passing the project lets the operation close its files, and that happens as early as the
    // constructor.
    EXPECT_FALSE(p.project->history().isOpen()) << "closed for the copy";
    ASSERT_TRUE(run(op));
    EXPECT_TRUE(p.project->history().isOpen()) << "reopened after it";
    for (int k = 1; k <= 21; ++k) {
        const auto from = p.file(k);
        const auto to = projectFile(copy, k);
        // Existence is compared both ways: a file missing from the copy fails, and so does a
        // leftover such as number 21 that the source does not have.
        EXPECT_EQ(std::filesystem::exists(from), std::filesystem::exists(to)) << k;
        if (std::filesystem::exists(from)) {
            EXPECT_EQ(test::readAll(from), test::readAll(to)) << k;
        }
    }
    // Appending after the copy shows that the reopened files accept writes, and that the pointer
    // reaches both the station and the header on disk.
    p.appendNumbered(1, 10);
    EXPECT_EQ(p.st.header.FifoPointer, 4);
    EXPECT_EQ(p.project->headerFile().read().FifoPointer, 4);
}

TEST(ProjectDestination, ChosenNamesAndTheOverwriteQuestions) {
    TempDir dir;
    test::RecordingMessages messages;
    // The extension is matched without regard to case and removed, because a project is named by
    // its path without one.
    EXPECT_EQ(projectCopyDestination((dir / "a.VNK1").string(), messages), dir / "a");
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(projectCopyDestination((dir / "copy").string(), messages), dir / "copy")
        << "without an extension the name is the project's";
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(projectCopyDestination((dir / "a.txt").string(), messages), std::nullopt);
    EXPECT_EQ(messages.texts().back(), "File Name extension must be...  .vnk1");

    Station st;
    st.gProjectBase = dir / "open";
    test::writeAll(dir / "open.vnk1", {1});
    test::writeAll(dir / "other.vnk1", {2});
    // Clears the earlier messages so that the check for no question covers this call alone.
    messages.entries.clear();
    EXPECT_EQ(ConfirmProjectDestination(st, (dir / "new").string() + "/", messages), dir / "new");
    EXPECT_TRUE(messages.entries.empty()) << "a new destination needs no question";

    messages.answer = false;
    EXPECT_EQ(ConfirmProjectDestination(st, dir / "other", messages), std::nullopt);
    EXPECT_EQ(messages.entries.back().text, (dir / "other").string() +
                                                " already exists in this directory.\r\n"
                                                "Do you want to OVERWRITE the existing project?");
    EXPECT_EQ(messages.entries.back().title, "Confirm OVERWRITE");

    messages.answer = true;
    EXPECT_EQ(ConfirmProjectDestination(st, dir / "other", messages), dir / "other");
    // The answer is still yes here, yet the open project is refused. The extra "." shows that the
    // paths are compared by meaning and not letter by letter.
    EXPECT_EQ(ConfirmProjectDestination(st, dir / "." / "open", messages), std::nullopt);
    EXPECT_EQ(messages.texts().back(),
              "The Project you want to Overwrite is currently open.\r\nSave Aborted.");
    EXPECT_EQ(test::readAll(dir / "open.vnk1"), std::vector<unsigned char>{1});
}

} // namespace
} // namespace varnek
