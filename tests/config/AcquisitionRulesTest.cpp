/*
 * Pins the limits, messages and derived texts of the acquisition settings as exact values and
 * strings. The three range tests walk a table of typed texts, check whether each is accepted, then
 * compare either the stored value or the full rejection message. The block size and note tests
 * compare finished operator text character by character, padding included.
 */
#include "config/AcquisitionRules.h"

#include <gtest/gtest.h>
#include <string>

namespace varnek {
namespace {

// One entry of a range table: the text typed, and the value stored (or the message when rejected).
struct RangeCase {
    const char* text;
    bool accepted;
    // Filler 0 in rejected rows, since the loops read it for accepted ones alone.
    double value;
};

const std::string kFreqMessage = "Invalid Value\r\n10. < Analysis frequency < 20000";
const std::string kAveragesMessage = "Invalid Value\r\n1 < No. of Averages < 50";
const std::string kCutoffMessage = "Invalid Cutoff Frequency (Hz)\r\n0. < Value < 2000";

TEST(AcquisitionRules, AnalysisFrequencyRange) {
    // Both ends belong to the range: 10 and 20000 pass, 9.99 and 20000.01 fail. Text that is no
    // number gets the same message as a number out of range.
    const RangeCase cases[] = {{"10", true, 10.0},     {"20000", true, 20000.0}, {"9.99", false, 0},
                               {"20000.01", false, 0}, {"0", false, 0},          {"abc", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = checkAnalysisFreq(c.text);
        // Returns from the test on a mismatch, so value() is not read from a result that turned
        // out rejected.
        ASSERT_EQ(r.accepted(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(r.value(), c.value);
        else
            EXPECT_EQ(r.message(), kFreqMessage);
    }
}

TEST(AcquisitionRules, AveragesRangeAfterRounding) {
    // The range applies to the rounded number: 50.4 becomes 50 and passes, 50.5 becomes 51 and
    // fails.
    const RangeCase cases[] = {{"0", false, 0},  {"1", true, 1},   {"50", true, 50},   {"50.4", true, 50},
                               {"-1", false, 0}, {"51", false, 0}, {"50.5", false, 0}, {"", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = checkAverages(c.text);
        ASSERT_EQ(r.accepted(), c.accepted);
        if (c.accepted)
            EXPECT_EQ(r.value(), c.value);
        else
            EXPECT_EQ(r.message(), kAveragesMessage);
    }
}

TEST(AcquisitionRules, CutoffUpToTheAnalysisFrequency) {
    const RangeCase cases[] = {
        {"0", true, 0}, {"2000", true, 2000}, {"-0.01", false, 0}, {"2000.01", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto r = checkCutoff(c.text, 2000.0);
        ASSERT_EQ(r.accepted(), c.accepted);
        // The table's double is narrowed first so that the exact comparison happens at float
        // precision.
        if (c.accepted)
            EXPECT_EQ(r.value(), static_cast<float>(c.value));
        else
            EXPECT_EQ(r.message(), kCutoffMessage);
    }
    // The upper limit in the message follows the analysis frequency passed in: 1700 fails against
    // 1600 but lies within the 2000 used above.
    EXPECT_EQ(checkCutoff("1700", 1600.0).message(), "Invalid Cutoff Frequency (Hz)\r\n0. < Value < 1600");
}

TEST(AcquisitionRules, WarnsOnlyWhenTheBlockSizeShrinks) {
    const std::string warning = "            WARNING!!!            \r\n"
                                "Reducing the blocksize may CORRUPT \r\n"
                                "previously recorded data.  You may \r\n"
                                "want to export your current VARNEK \r\n"
                                "Project before reducing the Blocksize";
    EXPECT_EQ(blockSizeWarning(2048, 1024), warning);
    EXPECT_EQ(blockSizeWarning(2048, 2048), std::nullopt);
    EXPECT_EQ(blockSizeWarning(2048, 4096), std::nullopt);
}

// The lowest speed agrees with 120 / T, here 120 / 0.4 = 300, and the resolution with 1 / T.
TEST(AcquisitionRules, DerivedNoteOfTheTemplateSettings) {
    // T = 2048 / (2000 x 2.56) = 0.4 s: speeds 300 .. 24576 RPM, resolution 2.5 Hz.
    EXPECT_EQ(derivedNote(2048, 2000.0), "NOTE:  \r\n"
                                         " Valid RPM Range:   300. - 24576. RPM\r\n"
                                         " Acquisition Time:  0.4000 Seconds\r\n"
                                         " Freq. Resolution:  2.500 Hz");
}

// By the same arithmetic the lowest speed is 120 / 320 = 0.375 RPM and the resolution 1 / 320 =
// 0.003125 Hz, printed with four decimals.
TEST(AcquisitionRules, DerivedNoteOfALongBlock) {
    // T = 8192 / 25.6 = 320 s: the slowest speed is a fraction of an RPM and rounds to "0.".
    EXPECT_EQ(derivedNote(8192, 10.0), "NOTE:  \r\n"
                                       " Valid RPM Range:   0. - 123. RPM\r\n"
                                       " Acquisition Time:  320.0 Seconds\r\n"
                                       " Freq. Resolution:  0.0031 Hz");
}

} // namespace
} // namespace varnek
