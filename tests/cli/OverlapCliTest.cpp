// varnek-cli overlap against a stored run-up: the file it writes is the one the window's processing
// writes, and bad requests write nothing.

#include "CliRun.h"
#include "HistoryDamage.h"
#include "analysis/HistoryPositions.h"
#include "analysis/OverlapProcessing.h"
#include "analysis/OverlapTestProject.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;
using test::TempDir;

// Every test gets its own temporary directory with a freshly built project, so the damage one test
// does cannot reach another. The members are built in order of declaration: dir has to exist
// before home and p use it.
struct OverlapCli : ::testing::Test {
    TempDir dir;
    std::filesystem::path home = dir / "home";
    test::OverlapProject p{dir};
};

TEST_F(OverlapCli, WritesTheFileOfTheWindowsProcessing) {
    const auto out = dir / "runup.olp";
    const auto r =
        runCli(home, "overlap " + quoted(p.base) + " --from 1 --to 6 --tach 1 --step 100 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Wrote " + out.string() + ": 6 records, 3 usable pairs, 14 steps"),
              std::string::npos)
        << r.output;

    // The window takes its request from the station state. These four values repeat --from 1 --to
    // 6 --tach 1 --step 100; if one differed, the two files could not be compared byte for byte.
    p.st.gSelStartPos = indexPosition(1);
    p.st.gSelEndPos = indexPosition(6);
    p.st.gRefTach = 1;
    p.st.gBoxcarRPM = 100.0f;
    OverlapProcessing window(p.st);
    ProgressReport quiet;
    ASSERT_TRUE(runToEnd(window, quiet));
    const auto mine = dir / "window.olp";
    window.save(mine);
    EXPECT_EQ(test::readAll(out), test::readAll(mine));
    // 4 + 14 * 398 = 5576 bytes ties the size to the 14 steps printed above, so two files cut
    // short in the same way would still fail.
    EXPECT_EQ(test::readAll(out).size(), 4u + 14u * 398u);
}

TEST_F(OverlapCli, DamagedRecordsAreNeitherPairedNorCopiedButCounted) {
    // The damage lies inside the requested range and on the tach used. The run must still exit
    // with 0 and report the record as skipped.
    test::damageSpeed(p.base, 6, -1e30f);
    const auto out = dir / "runup.olp";
    const auto r =
        runCli(home, "overlap " + quoted(p.base) + " --from 1 --to 6 --tach 1 --step 100 " + quoted(out));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(
        r.output.find("1 damaged history record skipped:\nDamaged history record 6 (speed -1e+30 of tach 1)"),
        std::string::npos)
        << r.output;
    const auto steps = decodeOverlapFile(test::readAll(out));
    // A step keeps the time position of its first record, so comparing it with that of record 6
    // shows whether the record was used there.
    for (const OverlapStep& s : steps)
        EXPECT_NE(s.TimePosFirst, test::storedIndex(p.base, 6).TimePosition) << "record 6 is in the file";
    // The same range gives 14 steps when all records are sound, so losing record 6 has to cost
    // some.
    EXPECT_LT(steps.size(), 14u);
}

TEST_F(OverlapCli, BadRequestsExitWithAMessageAndWriteNothing) {
    const auto out = dir / "none.olp";
    const std::string base = quoted(p.base);
    struct Case {
        std::string args;
        std::string message;
    };
    // These range from malformed options to a valid range without a usable pair. All name the same
    // output path, or none, so one existence check serves each round.
    const Case cases[] = {
        {base + " --step fast " + quoted(out), "--step must be a speed step of 0 RPM or more"},
        {base + " --step -5 " + quoted(out), "--step must be a speed step of 0 RPM or more"},
        {base + " --step 100", "overlap needs: BASE OUT"},
        {base + " --tach 4 " + quoted(out), "--tach must be 1, 2 or 3"},
        {base + " --tach 2 --step 100 " + quoted(out), "Tach reference 2 does not exist"},
        {base + " --from 1 --to 9 --step 100 " + quoted(out), "are not a range of the history"},
        {base + " --from 3 --to 4 --step 100 " + quoted(out),
         "No Consecutive Records found. Overlapping is Not Possible."},
        {quoted(dir / "nowhere") + " " + quoted(out), "Project not found"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(home, "overlap " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.args;
    }
}

TEST_F(OverlapCli, AnEmptyHistoryOrAnExistingFileIsRefused) {
    const auto empty = dir / "empty";
    // The project must really be created; otherwise the next command would fail for a missing
    // project and not for an empty history.
    ASSERT_EQ(runCli(home, "new " + quoted(empty)).status, 0);
    const auto out = dir / "empty.olp";
    const auto r = runCli(home, "overlap " + quoted(empty) + " " + quoted(out));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("The history holds no records."), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(out));

    const auto taken = dir / "taken.olp";
    test::writeAll(taken, {'k', 'e', 'e', 'p'});
    const auto t = runCli(home, "overlap " + quoted(p.base) + " --step 100 " + quoted(taken));
    EXPECT_EQ(t.status, 2) << t.output;
    // Comparing the content, not mere existence, shows that the refused run neither truncated nor
    // replaced the file.
    EXPECT_EQ(test::readAll(taken), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
}

} // namespace
} // namespace varnek
