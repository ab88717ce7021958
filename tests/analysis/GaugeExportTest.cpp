// The gauge text export, compared with whole files written out by hand.

#include "analysis/GaugeExport.h"

#include "AnalysisTestProject.h"
#include "analysis/AnalysisError.h"
#include "analysis/TextExport.h"
#include "model/Version.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::AnalysisProject;
using test::crlfLines;
using test::fileText;
using test::TempDir;

// Built from the same version constants as the program, so the expected first header line follows
// a version change without an edit here.
const std::string kVersion = "Varnek v." + std::to_string(kVersionMajor) + "." +
                             std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision);

/// Ten cells of one channel: each given text followed by four spaces.
std::string cells(const std::vector<std::string>& texts) {
    // Nothing is padded to a width here: each text must bring its own trailing blanks. "2.000  "
    // becomes eleven characters, and a missing blank shifts the rest of the row.
    std::string out;
    for (const auto& t : texts)
        out += t + "    ";
    return out;
}

// One channel whose ten bins all hold the same text, as when a record is appended with one value
// per channel.
std::string same(const std::string& text) {
    return cells(std::vector<std::string>(10, text));
}

/// Channels 4 to 8 are unused: ten "  N/A    " cells each.
std::string unusedChannels(int count = 5) {
    // A row covers eight channels. Three used channels leave the default of five; a project
    // without a tach also loses channel 3 and needs six.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += same("  N/A    ");
    return out;
}

// True means the operation ran to its end. Progress goes to a report nobody reads, and an
// exception from a step passes through, which the damaged-record test relies on.
bool run(SteppedOperation& op) {
    ProgressReport none;
    return runToEnd(op, none);
}

/// Folder entries other than the project's own files (temporary files left behind would show here).
std::vector<std::string> strayFiles(const std::filesystem::path& folder) {
    // rfind with position 0 is a prefix test, so "plant.vnk" and names that merely begin with it
    // are skipped. Directory order is unspecified, so callers should compare the result with at
    // most one name.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind("plant.vnk", 0) != 0 && e.path().filename() != "station")
            out.push_back(e.path().filename().string());
    return out;
}

// Record 1 holds 9.0 everywhere and lies outside the range 2..3, so one of its values in the
// output would show an export that starts too early. The FIFO has not wrapped, so positions and
// record numbers agree.
TEST(GaugeExport, WholeFileForARangeOfTwoRecords) {
    TempDir dir;
    AnalysisProject p(dir);
    // The values walk through the number formats: four decimals below 1, signs, fewer decimals as
    // the value grows, rounding (1234.5 gives "1235.") and the exponent form (123456 gives
    // "1.235E+05").
    const float first[10] = {0.5f, 5.0f, -0.5f, -5.0f, 12.25f, 150.5f, 1234.5f, 0.0f, 1.0f, 123456.0f};
    p.append(1, [](int, int) { return 9.0f; });
    // Channels and bins are passed to the lambda counted from 1, hence first[b - 1]. The last
    // arguments are the speed and the milliseconds: 20 appears as ". 020" in the header's From
    // time.
    p.append(
        2, [&first](int c, int b) { return c == 1   ? first[b - 1]
                                           : c == 2 ? 2.0f
                                                    : 1800.0f; }, 1800.0f, 20);
    // A different serial number from record 2 shows that the serial is taken from each record and
    // not once for the whole file.
    p.append(
        3, [](int c, int) { return c == 1   ? 0.25f
                                   : c == 2 ? 7.5f
                                            : 1900.0f; }, 1900.0f, 30, "SN-8    ");
    p.st.gRefTach = 1;
    const auto out = dir / "gauges.txt";
    ExportGaugeData op(p.st, 2, 3, out);
    ASSERT_TRUE(run(op));

    // The From and To times in the header carry milliseconds, the rows whole seconds. Range limits
    // and cell values follow the same number format, so a change to the format alters both parts.
    const std::string expected = crlfLines({
        "---" + kVersion,
        "---Gauge Data From 15-Dec-2026 10:00:02 . 020 To 15-Dec-2026 10:00:03 . 030",
        "---Tach Reference: Shaft",
        "---Project Path: " + p.base.string(),
        "---Machine Name: Boiler Feed         ",
        "---Blocksize = 512",
        "---Analysis Frequency = 2000. Hz",
        " ",
        "Chnl     Instrument            (EU Range)",
        "1        Pump NDE              (0.0000  -  2.000  g's)",
        "2        Motor DE              (0.0000  -  10.00  IPS)",
        "3        Shaft                 (0.0000  -  5000.  RPM)",
        " ",
        " ",
        "Chnl#    Spectral Band Names",
        "1        B1  B2  B3  B4  B5  B6  B7  B8  B9  B10  ",
        "2        B1  B2  B3  B4  B5  B6  B7  B8  B9  B10  ",
        "3        B1  B2  B3  B4  B5  B6  B7  B8  B9  B10  ",
        " ",
        "15-Dec-2026 10:00:02   SN-7   " +
            cells({"0.5000 ", "5.000  ", "-0.5000", "-5.000 ", "12.25  ", "150.5  ", "1235.  ", "0.0000",
                   "1.000 ", "1.235E+05  "}) +
            same("2.000  ") + same("1800.  ") + unusedChannels(),
        "15-Dec-2026 10:00:03   SN-8   " + same("0.2500 ") + same("7.500  ") + same("1900.  ") +
            unusedChannels(),
    });
    EXPECT_EQ(fileText(out), expected);
    // The finished file is the sole addition to the folder, so no temporary file outlives a
    // successful export.
    EXPECT_TRUE(strayFiles(dir.path()) == std::vector<std::string>{"gauges.txt"});
}

// Positions 2..5 are appends 4..7, which lie in slots 4, 5, 1 and 2. The export must join the two
// runs with neither a gap nor a second header.
TEST(GaugeExport, AWrappedRangeRunsToTheEndOfTheFifoAndOnFromRecord1) {
    TempDir dir;
    AnalysisProject p(dir);
    p.appendNumbered(7); // 5 slots: positions 1..5 are appends 3..7 in slots 3, 4, 5, 1, 2
    const auto out = dir / "wrapped.txt";
    ExportGaugeData op(p.st, 2, 5, out);
    ASSERT_TRUE(run(op));
    const std::string text = fileText(out);
    // The search text is the blank header line followed by the first row. The header's own
    // "15-Dec" follows "From " and cannot match. Adding 3 steps over the space, CR and LF, so the
    // body starts at the date.
    const auto body = text.substr(text.find(" \r\n15-Dec") + 3);
    std::string expected;
    for (int n = 4; n <= 7; ++n) {
        // Append n stores the value n in the gauges and the second n in the time stamp, so a row
        // out of order fails on both. The single-digit second limits this pattern to n below 10.
        const std::string v = std::to_string(n) + ".000  ";
        expected += "15-Dec-2026 10:00:0" + std::to_string(n) + "   SN-7   " + same(v) + same(v) + same(v) +
                    unusedChannels() + "\r\n";
    }
    EXPECT_EQ(body, expected);
}

// A missing tach must not stop the export: reference 1 still selects the gauge values, and just
// the header's name for it changes.
TEST(GaugeExport, WithoutATachTheReferenceIsNamedNoTachFound) {
    TempDir dir;
    AnalysisProject p(dir, {.tach = false});
    p.appendNumbered(2);
    const auto out = dir / "notach.txt";
    ExportGaugeData op(p.st, 1, 2, out);
    ASSERT_TRUE(run(op));
    const std::string text = fileText(out);
    EXPECT_NE(text.find("\r\n---Tach Reference: No Tach Found\r\n"), std::string::npos);
    // Looks through the whole text, so the tach channel's name must be missing from the channel
    // list as well as from the reference line.
    EXPECT_EQ(text.find("Shaft"), std::string::npos);
    EXPECT_NE(text.find("\r\n15-Dec-2026 10:00:02   SN-7   " + same("2.000  ") + same("2.000  ") +
                        unusedChannels(6) + "\r\n"),
              std::string::npos)
        << "tach reference 1's values, channel 3 unused";
}

// Two stages are covered: the constructor refuses what it can tell from the range, the tach and
// the records it looks up, while damage further inside the range surfaces when the operation runs.
TEST(GaugeExport, BadRangesTachsAndDamagedRecordsWriteNothing) {
    TempDir dir;
    AnalysisProject p(dir);
    p.appendNumbered(4);
    const auto out = dir / "bad.txt";
    // With four records the valid positions are 1..4: 0 lies before the oldest, 5 after the
    // newest, and 3..2 runs backwards.
    EXPECT_THROW(ExportGaugeData(p.st, 0, 2, out), AnalysisError);
    EXPECT_THROW(ExportGaugeData(p.st, 3, 5, out), AnalysisError);
    EXPECT_THROW(ExportGaugeData(p.st, 3, 2, out), AnalysisError);
    p.st.gRefTach = 2;
    EXPECT_THROW(ExportGaugeData(p.st, 1, 2, out), AnalysisError) << "the project has one tach";
    // Set back to a valid tach, or the throws below would come from the tach check and prove
    // nothing about damaged records.
    p.st.gRefTach = 1;

    // Record 3 names a configuration slot that was never written.
    HistoryIndex index = p.project->history().ReadIndex(3);
    // The rest of the entry stays valid, so the refusal can be traced to the slot number alone.
    // Entries are 156 bytes, which puts record 3 at byte offset (3 - 1) * 156 = 312.
    index.ConfigSlot = 9;
    ByteWriter w;
    encode(w, index);
    BinaryFile(p.file(6)).write(2 * 156, w.data());
    EXPECT_THROW(ExportGaugeData(p.st, 1, 3, out), AnalysisError);

    // Record 2 wiped from the index file: found part way through the export.
    BinaryFile(p.file(6)).write(156, std::vector<uint8_t>(156, 0));
    // Record 1 is intact, so a range that ends before the damage still exports. Its output is the
    // bad.txt expected at the end.
    ExportGaugeData op(p.st, 1, 1, out);
    ASSERT_TRUE(run(op));
    // Construction must succeed here, since a throw on this line is outside EXPECT_THROW and would
    // fail the test. Record 2 is in the middle of 1..4 and is found during the run.
    ExportGaugeData wiped(p.st, 1, 4, dir / "wiped.txt");
    EXPECT_THROW(run(wiped), AnalysisError);
    EXPECT_FALSE(std::filesystem::exists(dir / "wiped.txt"));
    // The failed run has to remove its partly written output too; what remains is the file from
    // the good export of record 1.
    EXPECT_TRUE(strayFiles(dir.path()) == std::vector<std::string>{"bad.txt"});
}

// A null operation means the operator said no. After a yes, the old content has to survive until
// the run is complete, so a failure on the way does not cost the earlier export.
TEST(TextExport, AnExistingFileIsReplacedOnlyAfterYes) {
    TempDir dir;
    AnalysisProject p(dir);
    p.appendNumbered(2);
    const auto out = dir / "old.txt";
    test::writeAll(out, {'o', 'l', 'd'});
    ManualClock clock(test::stampAt(0));

    p.messages.answer = false;
    EXPECT_EQ(startTextExport(p.st, AsciiType::Gauge, 1, 2, out, clock, p.messages), nullptr);
    EXPECT_EQ(p.messages.entries.back().text,
              "The Specified file already exists\r\nDo you want to OVERWRITE the existing file?");
    EXPECT_EQ(p.messages.entries.back().title, "Confirm OVERWRITE");
    EXPECT_EQ(fileText(out), "old");

    p.messages.answer = true;
    auto op = startTextExport(p.st, AsciiType::Gauge, 1, 2, out, clock, p.messages);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(fileText(out), "old") << "replaced only once the new file is complete";
    ASSERT_TRUE(run(*op));
    EXPECT_EQ(fileText(out).rfind("---Varnek v.", 0), 0u);
}

// The three kinds of export share one file name, which works because each cancelled round must
// leave the folder empty for the next.
TEST(TextExport, CancellingLeavesNoFile) {
    TempDir dir;
    AnalysisProject p(dir);
    p.appendNumbered(2);
    ManualClock clock(test::stampAt(0));
    for (AsciiType type : {AsciiType::Gauge, AsciiType::Statistics, AsciiType::AlarmLog}) {
        const auto out = dir / "cancelled.txt";
        auto op = startTextExport(p.st, type, 1, 2, out, clock, p.messages);
        ASSERT_NE(op, nullptr);
        // Raised after the operation exists but before its first step, so that very step has to
        // notice the flag and report Cancelled.
        p.st.gSelCancelled = true;
        EXPECT_EQ(op->step(), SteppedOperation::State::Cancelled);
        // Destroyed before the folder is examined, so that whatever the operation cleans up at the
        // end of its life is done by then.
        op.reset();
        p.st.gSelCancelled = false;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(strayFiles(dir.path()).empty());
    }
}

TEST(TextExport, WithoutAViewerTheOperatorLearnsWhereTheFileIsAndMayOpenItsFolder) {
    struct NoDesktop : TextViewer {
        bool folderOpens = true;
        std::vector<std::filesystem::path> folders;
        // Refusing every file forces showTextExport onto its fallback, the question about the
        // folder.
        bool open(const std::filesystem::path&) override { return false; }
        bool openFolder(const std::filesystem::path& folder) override {
            folders.push_back(folder);
            return folderOpens;
        }
    };
    struct Case {
        const char* what;
        bool yes;
        bool folderOpens;
        std::vector<std::string> kinds; // the boxes shown, in order
        std::size_t foldersOpened;
    };
    for (const Case& c : {Case{"No", false, true, {"question"}, 0}, Case{"Yes", true, true, {"question"}, 1},
                          Case{"Yes, no file manager", true, false, {"question", "information"}, 1}}) {
        NoDesktop viewer;
        viewer.folderOpens = c.folderOpens;
        test::RecordingMessages messages;
        messages.answer = c.yes;
        // False in all three cases, even when the folder opens: the result tells whether the file
        // itself was shown.
        EXPECT_FALSE(showTextExport("/data/exports/pump.txt", viewer, messages)) << c.what;
        std::vector<std::string> kinds;
        for (const auto& e : messages.entries)
            kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds) << c.what << ": never an error";
        ASSERT_FALSE(messages.entries.empty());
        const std::string& text = messages.entries.front().text;
        EXPECT_NE(text.find("/data/exports/pump.txt"), std::string::npos) << c.what;
        EXPECT_EQ(text.find("Error"), std::string::npos) << c.what;
        // An assertion that stops the test, because front() on an empty list below would be
        // undefined behaviour.
        ASSERT_EQ(viewer.folders.size(), c.foldersOpened) << c.what;
        if (c.foldersOpened)
            EXPECT_EQ(viewer.folders.front(), std::filesystem::path("/data/exports"));
    }
}

} // namespace
} // namespace varnek
