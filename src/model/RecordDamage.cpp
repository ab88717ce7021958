/*
 * Finds stored values that cannot be real and words the reason for a message. Each check returns
 * the first problem it meets, or an empty optional, so the order of the tests decides what is
 * reported. The recordDamage overloads combine the smaller checks, with the time stamp first;
 * damagedRecordLine and skippedRecordsText put the reasons into the text shown.
 */
#include "model/RecordDamage.h"

#include "model/Numbering.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace varnek {

namespace {

// Days from 30 December 1899 to the end of the year 9999: no later date can be shown.
constexpr double kLastShownDay = 2958466.0;
constexpr int kLastMillisecond = 999;

// A stream prints six significant digits and switches to exponents, so 1e30 reads 1e+30;
// std::to_string would write out all its digits.
std::string numberText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool implausible(float v) {
    // NaN needs its own test because it compares false with the limit. A value equal to the limit
    // still passes.
    return !std::isfinite(v) || std::fabs(v) > kLargestPlausibleValue;
}

} // namespace

std::optional<std::string> timeStampDamage(double timeStamp, int milliseconds) {
    // Day 0 is accepted but the upper limit is not: 2958465.9 passes, 2958466 fails.
    if (!std::isfinite(timeStamp) || timeStamp < 0.0 || timeStamp >= kLastShownDay)
        return "time stamp " + numberText(timeStamp);
    if (milliseconds < 0 || milliseconds > kLastMillisecond)
        return "milliseconds " + std::to_string(milliseconds);
    return std::nullopt;
}

std::optional<std::string> speedDamage(float rpm) {
    if (!std::isfinite(rpm) || rpm < 0.0f || rpm > kLargestPlausibleSpeed)
        return "speed " + numberText(rpm);
    return std::nullopt;
}

std::optional<std::string> gaugeDamage(const GaugeValues& gauges) {
    // Bins are the outer loop, so a bad channel 8 in bin 1 is reported before a bad channel 1 in
    // bin 2.
    for (int bin = 1; bin <= kBins; ++bin)
        for (int channel = 1; channel <= kChannels; ++channel)
            if (const float v = gauges.at(channel, bin); implausible(v))
                return "gauge value " + numberText(v) + " of channel " + std::to_string(channel) + ", bin " +
                       std::to_string(bin);
    return std::nullopt;
}

std::optional<std::string> sampleDamage(std::span<const float> samples, int32_t blockSize, int firstChannel) {
    // A minimum of 1 keeps the division and remainder below defined when the block size is zero or
    // negative. With 1024 samples per block and firstChannel 1, index 1030 is sample 7 of channel
    // 2.
    const auto n = static_cast<std::size_t>(std::max(blockSize, 1));
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (implausible(samples[i]))
            return "sample " + std::to_string(i % n + 1) + " of channel " +
                   std::to_string(i / n + static_cast<std::size_t>(firstChannel)) + " is " +
                   numberText(samples[i]);
    return std::nullopt;
}

std::optional<std::string> recordDamage(const HistoryIndex& index) {
    if (auto why = timeStampDamage(index.TimeStamp, index.Milliseconds))
        return why;
    for (std::size_t t = 0; t < index.Speed.size(); ++t)
        if (auto why = speedDamage(index.Speed[t]))
            return *why + " of tach " + std::to_string(t + 1);
    return std::nullopt;
}

std::optional<std::string> recordDamage(const HistoryIndex& index, const GaugeValues& gauges) {
    if (auto why = recordDamage(index))
        return why;
    return gaugeDamage(gauges);
}

std::optional<std::string> recordDamage(const AlarmRecord& a) {
    if (auto why = timeStampDamage(a.TimeStamp, a.Milliseconds))
        return why;
    if (a.Channel < 1 || a.Channel > kChannels)
        return "alarm of channel " + std::to_string(a.Channel);
    if (a.Level < 1 || a.Level > kLevels)
        return "alarm level " + std::to_string(a.Level);
    if (a.Bin < 1 || a.Bin > kBins)
        return "alarm of band " + std::to_string(a.Bin);
    // Tach may be 0, unlike channel, level and bin, which start at 1.
    if (a.Tach < 0 || a.Tach > kMaxTachs)
        return "alarm of tach " + std::to_string(a.Tach);
    // The value only has to be finite; kLargestPlausibleValue is not applied to alarms.
    if (!std::isfinite(a.Value))
        return "alarm value " + numberText(a.Value);
    return std::nullopt;
}

std::string damagedRecordLine(const std::string& what, long number, const std::string& why) {
    return "Damaged " + what + " " + std::to_string(number) + " (" + why + ")";
}

std::string skippedRecordsText(const std::vector<std::string>& lines, std::string_view newLine) {
    if (lines.empty())
        return {};
    std::string text = std::to_string(lines.size()) + " damaged history record" +
                       (lines.size() == 1 ? "" : "s") + " skipped:";
    // The separator goes before each line, so it also follows the heading and none is added at the
    // end.
    for (const std::string& line : lines)
        text += std::string(newLine) + line;
    return text;
}

} // namespace varnek
