// The history selection dialog's logic: modes, sliders, labels and the read of the range into the
// selection arrays, on a project written through the storage layer.

#include "analysis/HistorySelection.h"

#include "AnalysisTestProject.h"
#include "analysis/AnalysisError.h"
#include "analysis/SteppedOperation.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::AnalysisProject;
using test::TempDir;

/// Runs a read to its end and tells how it ended.
bool readAll(std::unique_ptr<SelectionRead> read) {
    // A null read, which ok() returns on refusal, counts as a failure and is not dereferenced. The
    // read is destroyed on return, so a test that needs it afterwards must run it itself.
    ProgressReport none;
    return read && runToEnd(*read, none);
}

// One value per selected record, in selection order, so comparing the vector checks the number,
// order and content of the gauge blocks at once.
std::vector<float> selectedValues(const Station& st, int channel, int bin) {
    std::vector<float> out;
    for (const auto& g : st.gSelGauges)
        out.push_back(g.at(channel, bin));
    return out;
}

// Speed[0] is the first tach's speed; the array counts from 0, although tachs are numbered from 1
// elsewhere.
std::vector<float> selectedSpeeds(const Station& st) {
    std::vector<float> out;
    for (const auto& i : st.gSelIndex)
        out.push_back(i.Speed[0]);
    return out;
}

// Members are initialised in the order declared: the project needs the folder, and the two
// references need the project. Reordering them would bind references to an object not yet built.
struct HistorySelectionTest : ::testing::Test {
    TempDir dir;
    AnalysisProject p{dir};
    Station& st = p.st;
    HistoryFifo& fifo = p.project->history();
};

// The read has to join slots 4..5 and 1..3. The appended numbers serve as gauge values, so 4, 5,
// 6, 7, 8 proves the order in time.
TEST_F(HistorySelectionTest, AWrappedRangeIsReadInTwoPiecesInTimeOrder) {
    p.appendNumbered(8); // 5 slots: records 4, 5, 1, 2, 3 hold appends 4..8
    st.gReportMode = true;
    // Set to something other than the history source, so that the check at the end can tell
    // whether ok() overwrote it in report mode.
    st.gDataSource = kDataSourceAlarmFile;
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    ASSERT_TRUE(dialog.hasData());
    EXPECT_EQ(dialog.sliderMaximum(), 5);
    dialog.activate();
    // Positions are index file positions of slots, not slider values. Slot 4 gives 469 and slot 3
    // gives 313, so a start greater than the end is normal once the FIFO has wrapped.
    EXPECT_EQ(st.gSelStartPos, (4 - 1) * 156 + 1)
        << "position 1 of a wrapped FIFO is the slot after the newest";
    EXPECT_EQ(st.gSelEndPos, (3 - 1) * 156 + 1);
    EXPECT_EQ(dialog.startDateText(), "15-Dec-2026 10:00:04 . 000");
    EXPECT_EQ(dialog.endDateText(), "15-Dec-2026 10:00:08 . 000");

    ASSERT_TRUE(readAll(dialog.ok(dialog.startDateText(), dialog.endDateText())));
    EXPECT_EQ(st.gSelFirstPos, st.gSelStartPos);
    EXPECT_EQ(st.gSelLastPos, st.gSelEndPos);
    // With a capacity of 5, first slot 4 and last slot 3 this is (5 - 4) + 3 + 1 = 5.
    EXPECT_EQ(st.gSelCount, 5) << "(capacity - first) + last + 1 slots";
    EXPECT_EQ(selectedValues(st, 1, 1), (std::vector<float>{4, 5, 6, 7, 8}));
    EXPECT_EQ(st.gSelIndex.front().TimeStamp, test::stampAt(4));
    EXPECT_EQ(st.gDataSource, kDataSourceAlarmFile) << "report mode leaves the data source alone";
}

// Each setter returns the value it accepted, which the caller has to show in place of the one
// requested. The slider being moved gives way; the other stays where it is.
TEST_F(HistorySelectionTest, SlidersCannotPassEachOther) {
    p.appendNumbered(5);
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    dialog.activate();
    EXPECT_EQ(dialog.setEnd(2), 2);
    EXPECT_EQ(dialog.setStart(4), 2) << "the start is pulled back to the end slider";
    // The stored position follows the accepted value 2, (2 - 1) * 156 + 1 = 157, and not the
    // requested 4.
    EXPECT_EQ(st.gSelStartPos, 157);
    EXPECT_EQ(dialog.setStart(1), 1);
    EXPECT_EQ(dialog.setEnd(0), 1) << "the end is pulled up to the start slider";
    EXPECT_EQ(dialog.startDateText(), "15-Dec-2026 10:00:01 . 000");
    EXPECT_EQ(dialog.startSpeedText(), "1800. rpm");
}

// A record that breaks the trend is replaced by a copy of the last kept one, so the selection
// keeps its length. In the run-up 100, 300, 200, 400 the 200 is below 300 and becomes a second
// 300.
TEST_F(HistorySelectionTest, RunUpAndCoastDownFiltersRepeatTheLastKeptRecord) {
    struct Case {
        bool runUp;
        std::vector<float> speeds;
        std::vector<float> kept;
    };
    // The filter starts from the tach channel's range: RangeMin 0 for a run-up, RangeMax 5000 for a
    // coast-down.
    const std::vector<Case> cases{
        {true, {100, 300, 200, 400}, {100, 300, 300, 400}},
        {false, {400, 300, 350, 100}, {400, 300, 300, 100}},
        {false, {5100, 300}, {5100, 300}}, // the first record is kept even when it fails
    };
    // Keeps counting across the cases, so every record has a time stamp of its own and later than
    // the one before.
    int second = 0;
    for (const auto& c : cases) {
        TempDir caseDir;
        // Ten slots hold the longest case without a wrap, which keeps record numbers and positions
        // the same.
        AnalysisProject q(caseDir, {.fifoRecords = 10});
        for (float speed : c.speeds)
            q.append(
                ++second, [speed](int, int) { return speed / 100; }, speed);
        HistorySelection dialog(q.st, q.project->history(), q.st.gConfig, q.messages);
        ASSERT_TRUE(dialog.showRpmFilter());
        dialog.activate();
        // The box for the other direction is set first and the wanted one last. Both calls are
        // made in either case, so exactly one filter must be on afterwards.
        dialog.setCoastDownFilter(!c.runUp);
        dialog.setRunUpFilter(c.runUp);
        EXPECT_NE(dialog.runUpFilter(), dialog.coastDownFilter()) << "checking one box unchecks the other";
        ASSERT_TRUE(readAll(dialog.ok(dialog.startDateText(), dialog.endDateText())));
        EXPECT_EQ(selectedSpeeds(q.st), c.kept);
        std::vector<float> values;
        for (float s : c.kept)
            values.push_back(s / 100);
        EXPECT_EQ(selectedValues(q.st, 2, 5), values) << "gauge blocks are repeated with their index";
        EXPECT_EQ(q.st.gDataSource, kDataSourceHistory);
        // The current record counts from 1, so a fresh selection starts at its first record.
        EXPECT_EQ(q.st.gSelCurrent, 1);
    }
}

// The speeds fall and then rise, so either filter would show: a run-up would give 300, 300, 300
// and a coast-down 300, 100, 100.
TEST_F(HistorySelectionTest, WithoutFiltersEveryRecordIsTaken) {
    int second = 0;
    for (float speed : {300.0f, 100.0f, 200.0f})
        p.append(
            ++second, [](int, int) { return 1.0f; }, speed);
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    dialog.activate();
    ASSERT_TRUE(readAll(dialog.ok(dialog.startDateText(), dialog.endDateText())));
    EXPECT_EQ(selectedSpeeds(st), (std::vector<float>{300, 100, 200}));
}

// Unlike a record rejected by a speed filter, a damaged one is not replaced by a copy: four
// records give a selection of three, and the read carries on after it.
TEST_F(HistorySelectionTest, RecordsWithImpossibleValuesAreLeftOutAndListed) {
    int second = 0;
    for (float speed : {300.0f, -1e30f, 200.0f, 250.0f})
        p.append(
            ++second, [](int, int) { return 1.0f; }, speed);
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    dialog.activate();
    // Held here instead of being passed to readAll, because the list of skipped records belongs to
    // the read and is asked for after the run.
    auto read = dialog.ok(dialog.startDateText(), dialog.endDateText());
    ASSERT_NE(read, nullptr);
    ProgressReport none;
    ASSERT_TRUE(runToEnd(*read, none));
    EXPECT_EQ(selectedSpeeds(st), (std::vector<float>{300, 200, 250}));
    EXPECT_EQ(st.gSelCount, 3);
    EXPECT_EQ(read->skippedRecords(),
              std::vector<std::string>{"Damaged history record 2 (speed -1e+30 of tach 1)"});
}

// One record in a FIFO that has not wrapped cannot form a range. Even dates that match the record
// exactly get a null read from ok().
TEST_F(HistorySelectionTest, ASingleRecordIsNoData) {
    p.appendNumbered(1);
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    EXPECT_FALSE(dialog.hasData());
    EXPECT_EQ(p.messages.texts().back(), "There is no data in the History File.");
    EXPECT_FALSE(dialog.showRpmFilter());
    EXPECT_EQ(dialog.ok("15-Dec-2026 10:00:01 . 000", "15-Dec-2026 10:00:01 . 000"), nullptr);
}

// Matching works on whole seconds. The record at 10:01:00.500 is taken for an end typed as
// 10:01:00, although it lies half a second later; comparing milliseconds would choose the one
// before.
TEST_F(HistorySelectionTest, TypedDatesSelectTheNearestRecordsAndMoveTheSliders) {
    // Ten seconds apart from 10:00:10, half a second past each; 5 slots hold 10:00:40 .. 10:01:20.
    for (int k = 1; k <= 8; ++k)
        p.append(
            10 * k, [k](int, int) { return static_cast<float>(k); }, 1800.0f, 500);
    struct Case {
        const char* what;
        bool start;
        const char* typed;
        int32_t startValue, endValue;
    };
    const std::vector<Case> cases{
        {"start between records takes the next", true, "15-Dec-2026 10:00:45", 2, 5},
        {"start on a record's second takes it", true, "15-dec-2026 10:00:50", 2, 5},
        {"start before the oldest", true, "15-Dec-2026 09:00:00", 1, 5},
        {"start after the newest takes the newest", true, "15-Dec-2026 10:05:00", 5, 5},
        {"end between records takes the one before", false, "15-Dec-2026 10:01:05", 1, 3},
        {"end on a record's second takes it", false, "15-Dec-2026 10:01:00 . 000", 1, 3},
        {"end after the newest", false, "15-Dec-2026 11:00:00", 1, 5},
        {"end before the oldest takes the oldest", false, "14-Dec-2026 10:00:00", 1, 1},
    };
    // A new dialog for each case puts the sliders back at 1 and 5, so the value that was not typed
    // shows whether it was left alone.
    for (const auto& c : cases) {
        HistorySelection dialog(st, fifo, st.gConfig, p.messages);
        dialog.activate();
        ASSERT_TRUE(c.start ? dialog.startDateEntered(c.typed) : dialog.endDateEntered(c.typed)) << c.what;
        EXPECT_EQ(dialog.startValue(), c.startValue) << c.what;
        EXPECT_EQ(dialog.endValue(), c.endValue) << c.what;
        // Slider values turn into slots through the wrap: with the newest record in slot 3, value
        // 2 is slot 5 and the position is (5 - 1) * 156 + 1 = 625.
        EXPECT_EQ(st.gSelStartPos, (sliderRecord(st, c.startValue) - 1) * 156 + 1) << c.what;
        EXPECT_EQ(st.gSelEndPos, (sliderRecord(st, c.endValue) - 1) * 156 + 1) << c.what;
    }

    // From here one dialog is used throughout, and each entry builds on the sliders left by the
    // one before.
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    dialog.activate();
    ASSERT_TRUE(dialog.endDateEntered("15-Dec-2026 10:00:55"));
    EXPECT_EQ(dialog.endDateText(), "15-Dec-2026 10:00:50 . 500") << "the box shows the record chosen";
    // The end stands at 2 and the typed start is record 4. A slider would stop at 2, but a typed
    // date wins and moves the end to 4.
    ASSERT_TRUE(dialog.startDateEntered("15-Dec-2026 10:01:10"));
    EXPECT_EQ(dialog.endValue(), 4) << "a start typed past the end takes the end along";
    EXPECT_EQ(dialog.endDateText(), "15-Dec-2026 10:01:10 . 500");
    ASSERT_TRUE(dialog.endDateEntered("15-Dec-2026 10:00:41"));
    EXPECT_EQ(dialog.startValue(), 1) << "an end typed before the start takes the start back";

    // Remembered to show that a refused date, here with hour 25, changes neither the slider nor
    // the stored position.
    const int32_t before = st.gSelStartPos;
    EXPECT_FALSE(dialog.startDateEntered("15-Dec-2026 25:00:00"));
    EXPECT_EQ(p.messages.texts().back(), "Invalid Date Entered.");
    EXPECT_EQ(dialog.startValue(), 1);
    EXPECT_EQ(st.gSelStartPos, before);
}

TEST_F(HistorySelectionTest, EndBeforeStartKeepsTheDialogOpenAndChangesNothing) {
    p.appendNumbered(3);
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    dialog.activate();
    // A marker that no real position equals, since positions are one more than a multiple of 156.
    // It would be lost if ok() stored the range before checking the dates.
    st.gSelFirstPos = 77;
    EXPECT_EQ(dialog.ok("15-Dec-2026 10:00:03 . 000", "15-Dec-2026 10:00:02 . 000"), nullptr);
    EXPECT_EQ(p.messages.texts().back(), "End Cannot Come Before Start");
    EXPECT_EQ(st.gSelFirstPos, 77);
    EXPECT_EQ(dialog.ok("15-Dec-2026 10:00:0x", "15-Dec-2026 10:00:02"), nullptr);
    EXPECT_EQ(p.messages.texts().back(), "Invalid Date Entered.");
    // Only the first 20 characters count: the milliseconds do not.
    EXPECT_NE(dialog.ok("15-dec-2026 10:00:02 . 999", "15-Dec-2026 10:00:02 . 000"), nullptr);
}

// The read gathers its records apart from the station's selection, so stopping it leaves the two
// records chosen earlier in place.
TEST_F(HistorySelectionTest, CancelKeepsTheSelectionThatWasThere) {
    p.appendNumbered(4);
    HistorySelection first(st, fifo, st.gConfig, p.messages);
    first.activate();
    // Makes the first selection shorter than the full four records, so the old and the new one can
    // be told apart.
    first.setEnd(2);
    ASSERT_TRUE(readAll(first.ok(first.startDateText(), first.endDateText())));
    ASSERT_EQ(st.gSelCount, 2);

    HistorySelection second(st, fifo, st.gConfig, p.messages);
    second.activate();
    auto read = second.ok(second.startDateText(), second.endDateText());
    ASSERT_NE(read, nullptr);
    // Comes after ok() has handed out the read but before any step, so the flag has to be noticed
    // by the read and not by the dialog.
    second.cancel();
    EXPECT_TRUE(st.gSelCancelled);
    ProgressReport none;
    EXPECT_FALSE(runToEnd(*read, none));
    EXPECT_EQ(st.gSelCount, 2);
    EXPECT_EQ(selectedValues(st, 1, 1), (std::vector<float>{1, 2}));
}

// The fixture's project has one tach, so a second project is built. Report mode must be set before
// the dialog is created, because the constructor chooses the mode and sets the reference tach back
// to 1.
TEST_F(HistorySelectionTest, ReportModeSetsUpTheTachButtons) {
    TempDir twoDir;
    AnalysisProject two(twoDir, {.secondTach = true});
    two.appendNumbered(3);
    two.st.gReportMode = true;
    two.st.gRefTach = 3;
    HistorySelection dialog(two.st, two.project->history(), two.st.gConfig, two.messages);
    EXPECT_EQ(dialog.mode(), SelectionMode::Report);
    EXPECT_EQ(two.st.gRefTach, 1);
    // A reference, not a copy: it shows the state before selectTach, and the buttons are fetched
    // again after the change.
    const auto& b = dialog.tachButtons();
    EXPECT_TRUE(b[0].visible && b[0].selected);
    EXPECT_EQ(b[0].caption, "3");
    EXPECT_EQ(b[0].toolTip, "Shaft");
    EXPECT_TRUE(b[1].visible && !b[1].selected);
    EXPECT_EQ(b[1].caption, "4");
    EXPECT_FALSE(b[2].visible);
    EXPECT_FALSE(dialog.showRpmFilter());

    dialog.activate();
    // Changing the tach takes effect at once on the speed label, and later on the gauge file that
    // the read uses. Tach 2's blocks are 1000 above tach 1's, so the values tell which file was
    // read.
    dialog.selectTach(2);
    EXPECT_EQ(two.st.gRefTach, 2);
    EXPECT_TRUE(dialog.tachButtons()[1].selected && !dialog.tachButtons()[0].selected);
    EXPECT_EQ(dialog.startSpeedText(), "900.0 rpm") << "speed of tach 2";
    ASSERT_TRUE(readAll(dialog.ok(dialog.startDateText(), dialog.endDateText())));
    EXPECT_EQ(selectedValues(two.st, 1, 1), (std::vector<float>{1001, 1002, 1003})) << "tach 2's gauge file";
}

// The flag is a request for one dialog: the constructor takes the mode from it and clears it, so a
// dialog opened later does not start in overlap mode by accident.
TEST_F(HistorySelectionTest, OverlapModeClearsItsFlagAndTakesTheSpeedStep) {
    p.appendNumbered(3);
    st.gOverlapMode = true;
    st.gDeltaSpeedRpm = 150.4f;
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    EXPECT_EQ(dialog.mode(), SelectionMode::Overlap);
    EXPECT_FALSE(st.gOverlapMode);
    EXPECT_TRUE(dialog.showOverlap());
    // The step from the station is rounded in the value as well as in the text: 150.4 becomes 150.
    EXPECT_EQ(dialog.boxcarText(), "150");
    EXPECT_EQ(st.gBoxcarRPM, 150.0f);
    // A typed step is rounded in the box alone. The text shows 251 while the station keeps 250.7,
    // so the box must not be read back as the value.
    EXPECT_EQ(dialog.boxcarLeft(" 250.7 rpm"), "251");
    EXPECT_FLOAT_EQ(st.gBoxcarRPM, 250.7f);
    EXPECT_EQ(dialog.boxcarLeft("fast"), "0");
    EXPECT_EQ(st.gBoxcarRPM, 0.0f);
}

// ok() still hands out a read, so the damage has to surface as an exception while the records are
// read, before the selection is replaced.
TEST_F(HistorySelectionTest, ADamagedRecordInTheRangeStopsTheRead) {
    p.appendNumbered(4);
    test::writeAll(p.file(6), std::vector<unsigned char>(156 * 2, 0)); // records 3 and 4 cut off
    // The file was changed behind the project's back, so the history is scanned again before the
    // dialog is built on it.
    p.project->history().ScanHistory();
    HistorySelection dialog(st, fifo, st.gConfig, p.messages);
    dialog.activate();
    auto read = dialog.ok("15-Dec-2026 10:00:01", "15-Dec-2026 10:00:01");
    ASSERT_NE(read, nullptr);
    ProgressReport none;
    EXPECT_THROW(runToEnd(*read, none), AnalysisError);
    EXPECT_EQ(st.gSelCount, 0) << "the selection is not replaced";
}

} // namespace
} // namespace varnek
