/*
 * Holds typed storage settings against their limits and checks the arithmetic that ties record
 * count and block size to file size and disk space. Most checks return a value or a message; the
 * record entry can also return a warning and a size correction in the same result. The file-size
 * cut is tried directly, then through the record entry, then on an edit copy whose block size has
 * grown, and the same input must give the same count and text whichever way it is reached.
 */
#include "config/StorageRules.h"

#include "config/ConfigWarnings.h"
#include "model/Format.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

// Fewer records: what really happens to the history is said.
const std::string kFewerRecordsWarning = kHistoryReductionWarning;
const std::string kRecordsMessage = "Invalid Entry\r\n10 <= No. History Records ";

std::string sizeMessage(int records) {
    return "Varnek Time files can not be greater than 2.1 GB.\r\n"
           "Suggest you reduce Blocksize or No. of Records.\r\n"
           "Setting No. of Records to " +
           std::to_string(records);
}

struct RangeCase {
    const char* text;
    bool accepted;
    // Kept as a double for both the float and the int settings; each test casts it to the type it
    // compares. It is not read for refused entries.
    double value;
};

TEST(StorageRules, SpeedRangeValuesFromZeroUp) {
    const RangeCase cases[] = {
        {"0", true, 0}, {"100000", true, 100000}, {"-0.01", false, 0}, {"x", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = checkSpeedRangeValue(c.text);
        ASSERT_EQ(r.accepted(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(r.value(), static_cast<float>(c.value));
        else
            EXPECT_EQ(r.message(), "Invalid Speed Value (RPM)\r\nValue > 0. ");
    }
}

TEST(StorageRules, ContinuousStorageZeroToAnHour) {
    // 3600.4 passes because it is brought to whole seconds before the upper end is checked;
    // compared as typed it would be too large.
    const RangeCase cases[] = {{"0", true, 0},   {"3600", true, 3600}, {"3600.4", true, 3600},
                               {"-1", false, 0}, {"3601", false, 0},   {"", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = checkContinuousStorage(c.text);
        ASSERT_EQ(r.accepted(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(r.value(), static_cast<int>(c.value));
        else
            EXPECT_EQ(r.message(), "Invalid Entry\r\n(0 < Value < 3600 seconds)");
    }
}

TEST(StorageRules, ChangeTriggerValuesMustBePositiveNumbers) {
    EXPECT_EQ(checkTriggerChange("0.001").value(), 0.001f);
    EXPECT_EQ(checkTriggerChange("600").value(), 600.0f);
    // Text is read as a number first and its sign is judged afterwards, so 0 and -5 get a
    // different message from "ten" or an empty entry.
    EXPECT_EQ(checkTriggerChange("0").message(), "Must enter a positive number.");
    EXPECT_EQ(checkTriggerChange("-5").message(), "Must enter a positive number.");
    EXPECT_EQ(checkTriggerChange("ten").message(), "The value is not a number.");
    EXPECT_EQ(checkTriggerChange("").message(), "The value is not a number.");
}

TEST(StorageRules, OverallChangePercentIsNotRangeChecked) {
    // Only the reading as a number can fail here: -250 is stored as it is, while the percent sign
    // makes "5%" no number.
    EXPECT_EQ(checkOverallChangePct("-250").value(), -250.0f);
    EXPECT_EQ(checkOverallChangePct("5%").message(), "The value is not a number.");
}

TEST(StorageRules, RecordCountFromTen) {
    // The arguments are the typed text, the current count and the block size. An entry equal to
    // the current count is no reduction, so 10 over 10 brings no warning.
    const auto ten = enterHistoryRecords("10", 10, 2048);
    EXPECT_EQ(ten.warning, std::nullopt);
    EXPECT_EQ(ten.records.value(), 10);
    EXPECT_EQ(ten.sizeCorrection, std::nullopt);

    const auto nine = enterHistoryRecords("9", 9, 2048);
    EXPECT_EQ(nine.records.message(), kRecordsMessage);
    EXPECT_EQ(enterHistoryRecords("lots", 100, 2048).records.message(), kRecordsMessage);
    // Text that is no number cannot be compared with the current 100, so it is refused without the
    // warning about fewer records.
    EXPECT_EQ(enterHistoryRecords("lots", 100, 2048).warning, std::nullopt);
}

TEST(StorageRules, FewerRecordsWarnFirstAndStillApply) {
    const auto fewer = enterHistoryRecords("50", 100, 2048);
    EXPECT_EQ(fewer.warning, kFewerRecordsWarning);
    EXPECT_EQ(fewer.records.value(), 50);

    // The warning comes before the range check, which then rejects.
    const auto tooFew = enterHistoryRecords("5", 100, 2048);
    EXPECT_EQ(tooFew.warning, kFewerRecordsWarning);
    EXPECT_FALSE(tooFew.records.accepted());

    EXPECT_EQ(enterHistoryRecords("200", 100, 2048).warning, std::nullopt);
}

TEST(StorageRules, TimeFileLimitCutsTheRecordCount) {
    struct Case {
        int32_t blockSize;
        double records;
        int32_t expected;
        bool cut;
    };
    // A record takes 32 bytes per unit of block size. A total above 2.1e9 bytes is cut to the
    // count nearest 2e9: 8192 x 32 = 262144 and 2e9 / 262144 = 7629.4, giving 7629. The
    // neighbouring pairs 8010 and 8011, and 128173 and 128174, sit on either side of the limit.
    const Case cases[] = {
        {8192, 10000, 7629, true},  // 2.62e9 bytes
        {4096, 20000, 15259, true}, // 2.62e9 bytes, 2e9 / 131072 = 15258.8
        {8192, 8010, 8010, false},  // 2,099,773,440 bytes: within the limit
        {8192, 8011, 7629, true},   // 2,100,035,584 bytes: just over
        {512, 128173, 128173, false}, {512, 128174, 122070, true},
        {512, 1e12, 122070, true}, // a count far beyond any file size still lands in range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blockSize) + " x " + std::to_string(c.records));
        const TimeFileLimit limit = limitTimeFile(c.blockSize, c.records);
        EXPECT_EQ(limit.records, c.expected);
        if (c.cut)
            EXPECT_EQ(limit.message, sizeMessage(c.expected));
        else
            EXPECT_EQ(limit.message, std::nullopt);
    }
}

TEST(StorageRules, RecordEntryBeyondTheTimeFileLimit) {
    const auto entry = enterHistoryRecords("10000", 100, 8192);
    EXPECT_EQ(entry.warning, std::nullopt);
    // The accepted value is already the corrected 7629, not the typed 10000, so a caller can store
    // it as it is and use the correction only as a text to show.
    EXPECT_EQ(entry.records.value(), 7629);
    EXPECT_EQ(entry.sizeCorrection, sizeMessage(7629));
}

TEST(StorageRules, LargerBlockSizeCutsTheRecordsOfTheEditCopy) {
    AcqConfig edit;
    edit.BlockSize = 4096;
    edit.FifoRecords = 20000;
    EXPECT_EQ(applyTimeFileLimit(edit), sizeMessage(15259));
    EXPECT_EQ(edit.FifoRecords, 15259);
    // The cut aims at 2e9 while the limit is 2.1e9, so 15259 x 131072 = 2,000,027,648 bytes passes
    // and a second call changes nothing.
    EXPECT_EQ(applyTimeFileLimit(edit), std::nullopt); // now within the limit
    EXPECT_EQ(edit.FifoRecords, 15259);
}

TEST(StorageRules, DiskSpaceText) {
    // Template: 2048 x 100 x 32 + 100 x 3484 + 100 x 64 = 6,908,400 bytes.
    EXPECT_EQ(diskSpaceText(2048, 100, 100), "Disk Space: \r\n6.588 MB");
    // After the size correction: 8192 x 7629 x 32 + 7629 x 3484 + 2000 x 64 bytes.
    const double bytes = 8192.0 * 7629 * 32 + 7629.0 * 3484 + 2000.0 * 64;
    EXPECT_DOUBLE_EQ(diskSpaceMegabytes(8192, 7629, 2000), bytes / 1048576.0);
    // The text carries four significant digits: 1932.72 becomes 1933 and keeps its decimal point,
    // just as 6.5884 became 6.588 above.
    EXPECT_EQ(diskSpaceText(8192, 7629, 2000), "Disk Space: \r\n1933. MB");
}

} // namespace
} // namespace varnek
