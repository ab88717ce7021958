// Stored records whose values cannot be right, read by every command: a single record is refused with
// the line the records command shows for it, a range skips it and says how many were skipped.

#include "CliRun.h"
#include "HistoryDamage.h"
#include "ToneRecordsCli.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace varnek {
namespace {

using test::quoted;
using test::runCli;

// Overwrites bytes in the files of a stored project and checks what the commands make of it. The
// fixture's base class supplies the project and its folders; five records leave 1, 3 and 5
// readable when a test damages 2 and 4. The damage goes straight into the files through the
// helpers of HistoryDamage.h, so it has to come after SetUp and before the command that is to find
// it. Commands that need one damaged record must fail with status 2, while those that read a range
// succeed and report what they left out.
struct DamagedRecordsCli : test::ToneRecordsCli {
    int recordCount() const override { return 5; }
};

TEST_F(DamagedRecordsCli, ARecordThatCannotBeRightIsDamagedInEveryReaderOfIt) {
    // what labels a failure, damage gets the project folder, and line is the text the output must
    // contain.
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        const char* line;
    };
    // Sample numbers are passed from 0 and reported from 1 within a channel: with 2048 samples to
    // a channel, 2048 + 3 is sample 4 of channel 2. 3e38 still fits a float, so being finite is
    // not enough. Position 1000000001 counts from 1, so the data start at byte 1000000000, and
    // 65536 bytes on they end at 1000065536.
    const Case cases[] = {
        {"NaN sample", [](auto& b) { test::damageSample(b, 2, 7, std::nanf("")); },
         "Damaged history record 2 (sample 8 of channel 1 is nan)"},
        {"infinite sample", [](auto& b) { test::damageSample(b, 2, 2048 + 3, -INFINITY); },
         "Damaged history record 2 (sample 4 of channel 2 is -inf)"},
        {"3e38 sample", [](auto& b) { test::damageSample(b, 2, 0, 3e38f); },
         "Damaged history record 2 (sample 1 of channel 1 is 3e+38)"},
        {"time stamp 1e300", [](auto& b) { test::damageTimeStamp(b, 2, 1e300); },
         "Damaged history record 2 (time stamp 1e+300)"},
        {"speed -1e30", [](auto& b) { test::damageSpeed(b, 2, -1e30f); },
         "Damaged history record 2 (speed -1e+30 of tach 1)"},
        {"NaN gauge", [](auto& b) { test::damageGauge(b, 2, 3, 1, std::nanf("")); },
         "Damaged history record 2 (gauge value nan of channel 3, bin 1)"},
        {"index past the time file", [](auto& b) { test::damageTimePosition(b, 2, 1000000001); },
         "Damaged history record 2 (its time data end at byte 1000065536, past the end of plant.vnk7"},
    };
    const auto list = dir / "r2.lst";
    const auto png = dir / "r2.png";
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // exchange returns the old value, so the first round uses the project the test framework
        // has already set up. Later rounds rebuild it, as the damage of an earlier round would
        // otherwise still be in the files.
        if (!std::exchange(first, false)) { // a fresh project for every kind of damage
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directories(dir.path());
            // A failed ASSERT inside SetUp leaves only SetUp; this wrapper ends the test too,
            // instead of damaging a half-built project.
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        c.damage(base);
        // Only channels 1 and 2 are asked for, yet the bad gauge of channel 3 must stop both
        // commands: the record is judged as a whole.
        for (const std::string& args :
             {"list " + quoted(base) + " --plot spectrum --record 2 --channel 1 --channel 2 " + quoted(list),
              "plot " + quoted(base) + " --plot spectrum --record 2 --channel 1 --channel 2 --png " +
                  quoted(png)}) {
            const auto r = runCli(home, args);
            // Where no pictures can be drawn, the command says so, and its status tells nothing
            // about the record.
            if (r.output.find("no window library") != std::string::npos)
                continue;
            EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
            EXPECT_NE(r.output.find(c.line), std::string::npos) << args << "\n" << r.output;
        }
        // A refused command must leave no output file behind, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(list));
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

TEST_F(DamagedRecordsCli, ATimeFileCutShortIsDamageNotSilentZeros) {
    // TimePosition counts from 1, so the record's data start at byte TimePosition - 1 and the cut
    // leaves 101 bytes of them. The index entry is untouched and still promises the full length.
    const auto index = test::storedIndex(base, 4);
    std::filesystem::resize_file(projectFile(base, kTimeFile),
                                 static_cast<uint64_t>(index.TimePosition) + 100);
    const auto r = runCli(home, "list " + quoted(base) + " --plot spectrum --record 4 --channel 1 " +
                                    quoted(dir / "r4.lst"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("Damaged history record 4 (its time data end at byte"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("past the end of plant.vnk7"), std::string::npos) << r.output;
}

TEST_F(DamagedRecordsCli, RangesSkipDamagedRecordsAndCountThem) {
    test::damageGauge(base, 2, 1, 1, 3e38f);
    test::damageSpeed(base, 4, std::nanf(""));
    // Searched for as one string, so the count, the record order and the absence of other lines in
    // between are all checked. The three commands below must give the same text.
    const std::string skipped = "2 damaged history records skipped:\n"
                                "Damaged history record 2 (gauge value 3e+38 of channel 1, bin 1)\n"
                                "Damaged history record 4 (speed nan of tach 1)";

    const auto stats = runCli(home, "stats " + quoted(base));
    ASSERT_EQ(stats.status, 0) << stats.output;
    EXPECT_NE(stats.output.find(skipped), std::string::npos) << stats.output;

    const auto trend =
        runCli(home, "list " + quoted(base) + " --plot strip --channel 1 " + quoted(dir / "s.lst"));
    ASSERT_EQ(trend.status, 0) << trend.output;
    EXPECT_NE(trend.output.find(skipped), std::string::npos) << trend.output;

    const auto batch = runCli(home, "report batch " + quoted(base) + " --plot-set 1 --from 1 --to 5 " +
                                        quoted(dir / "b.xlsx"));
    if (batch.output.find("no window library") == std::string::npos) {
        ASSERT_EQ(batch.status, 0) << batch.output;
        // Records 1 to 5 without 2 and 4 leave three pictures.
        EXPECT_NE(batch.output.find(": 3 pictures on "), std::string::npos) << batch.output;
        EXPECT_NE(batch.output.find(skipped), std::string::npos) << batch.output;
    }
}

TEST_F(DamagedRecordsCli, AHistoryPointerTheRecordsContradictIsRepairedFromTheirTimeStamps) {
    const auto header = projectFile(base, kHeaderFile);
    ByteWriter zero;
    zero.i32(0);
    test::patchBytes(header, 4, zero); // FifoPointer: an empty history over five records
    // Read after the patch, because the copy that repair keeps must equal the damaged header, not
    // the good one.
    const auto damaged = test::readAll(header);

    const auto refused = runCli(home, "records " + quoted(base));
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("The project file " + header.string() +
                                  " is damaged (FifoPointer 0 says the history is empty, but slot 1 of "
                                  "plant.vnk6 holds a record)"),
              std::string::npos)
        << refused.output;
    EXPECT_NE(refused.output.find("\"varnek-cli repair " + base.string() + "\""), std::string::npos);

    const auto repaired = runCli(home, "repair " + quoted(base));
    ASSERT_EQ(repaired.status, 0) << repaired.output;
    // The new pointer is 5, the slot of the newest of the five records.
    EXPECT_NE(repaired.output.find("rebuilt from the records' time stamps: 0 -> 5"), std::string::npos)
        << repaired.output;
    EXPECT_EQ(test::readAll(header.string() + ".before-repair"), damaged);
    const auto records = runCli(home, "records " + quoted(base));
    ASSERT_EQ(records.status, 0) << records.output;
    EXPECT_NE(records.output.find("5  #5  15-Dec-2026 10:00:05"), std::string::npos) << records.output;

    // A second repair finds nothing to do, so the first one really stored the pointer.
    const auto again = runCli(home, "repair " + quoted(base));
    EXPECT_EQ(again.status, 0);
    EXPECT_NE(again.output.find("agrees with the records' time stamps; nothing was changed"),
              std::string::npos)
        << again.output;
}

} // namespace
} // namespace varnek
