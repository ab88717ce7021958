// Stored values no station could have written: time stamps, speeds, gauge values and samples.

#include "model/RecordDamage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace varnek {
namespace {

// value_or("") folds "no damage" into an empty text, so one expected string per row covers both
// usable and refused entries.
TEST(RecordDamage, IndexEntriesWithImpossibleTimesOrSpeeds) {
    struct Case {
        double stamp;
        int16_t ms;
        float speed;
        const char* why; // empty: usable
    };
    // Rows sit on both sides of each limit: 999 ms passes and 1000 is refused, a speed of 1e7
    // passes and 2e7 is refused.
    const Case cases[] = {
        {46000.5, 999, 1500.0f, ""},
        {46000.5, 0, 0.0f, ""},
        {46000.5, 0, 1.0e7f, ""},
        {1e300, 0, 1500.0f, "time stamp 1e+300"},
        {std::nan(""), 0, 1500.0f, "time stamp nan"},
        {-1.0, 0, 1500.0f, "time stamp -1"},
        {46000.5, 1000, 1500.0f, "milliseconds 1000"},
        {46000.5, 0, -1e30f, "speed -1e+30 of tach 2"},
        {46000.5, 0, std::nanf(""), "speed nan of tach 2"},
        {46000.5, 0, INFINITY, "speed inf of tach 2"},
        {46000.5, 0, 2.0e7f, "speed 2e+07 of tach 2"},
    };
    for (const Case& c : cases) {
        HistoryIndex index;
        index.TimeStamp = c.stamp;
        index.Milliseconds = c.ms;
        // Speed is indexed from 0 but the texts count tachs from 1, so element 1 is reported as
        // tach 2.
        index.Speed[1] = c.speed;
        EXPECT_EQ(recordDamage(index).value_or(""), c.why) << c.stamp << " " << c.speed;
    }
}

TEST(RecordDamage, GaugeValuesAndSamplesBeyondAnyMeasurement) {
    GaugeValues gauges;
    gauges.at(8, 10) = -1.0e15f; // the largest magnitude still believed
    EXPECT_FALSE(gaugeDamage(gauges));
    // The -1e15 stays in place, so the expected text also shows that the accepted value is passed
    // over.
    gauges.at(4, 6) = 3e38f;
    EXPECT_EQ(gaugeDamage(gauges).value_or(""), "gauge value 3e+38 of channel 4, bin 6");
    HistoryIndex index;
    index.TimeStamp = 46000.5;
    EXPECT_EQ(recordDamage(index, gauges).value_or(""), "gauge value 3e+38 of channel 4, bin 6");

    std::vector<float> samples(4 * 8, 0.5f);
    EXPECT_FALSE(sampleDamage(samples, 4));
    // Samples lie channel after channel, four for each: 13 = 3 * 4 + 1, which is the second sample
    // of channel 4.
    samples[13] = std::nanf("");
    EXPECT_EQ(sampleDamage(samples, 4).value_or(""), "sample 2 of channel 4 is nan");
    // The subspan holds channel 4 alone. The last argument gives the number of its first channel,
    // without which the position in the span could not yield the right channel.
    EXPECT_EQ(sampleDamage(std::span(samples).subspan(12, 4), 4, 4).value_or(""),
              "sample 2 of channel 4 is nan");
}

TEST(RecordDamage, SkippedRecordsAreCountedInOneText) {
    // An empty list must give no heading at all. Otherwise the caller's line end separates the
    // lines, and none follows the last.
    EXPECT_EQ(skippedRecordsText({}, "\n"), "");
    EXPECT_EQ(skippedRecordsText({"Damaged history record 3 (time stamp nan)"}, "\r\n"),
              "1 damaged history record skipped:\r\nDamaged history record 3 (time stamp nan)");
    EXPECT_EQ(skippedRecordsText({"a", "b"}, "\n"), "2 damaged history records skipped:\na\nb");
}

} // namespace
} // namespace varnek
