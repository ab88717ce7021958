/*
 * Builds the metric lists a station publishes: node birth and death, a birth and a value report
 * per channel, and alarm events. Small helpers fix each metric's type, and prefix helpers spell
 * the tach and bin part of its name. A device birth is the channel's description, then the list
 * deviceValueMetrics gives, then null alarm event metrics, so with an unchanged configuration
 * later reports use names already announced. Nothing is kept between calls: everything is read
 * from the Station, live results, severity state and alarm record passed in.
 */
#include "fleet/StationMetrics.h"

#include "model/ConfigDerivation.h"
#include "model/DateTime.h"
#include "model/TextHelpers.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>

namespace varnek {

namespace {

std::string tachPrefix(int tach) {
    return "Tach " + std::to_string(tach) + "/";
}

// Tach 2, bin 5 gives "Tach 2/Bin 5/"; the trailing slash lets callers append the last part of the
// name directly.
std::string binPrefix(int tach, int bin) {
    return tachPrefix(tach) + "Bin " + std::to_string(bin) + "/";
}

Metric text(std::string name, std::string value) {
    return {std::move(name), MetricType::String, std::move(value)};
}

Metric number(std::string name, double value, std::string units = {}) {
    Metric m{std::move(name), MetricType::Float, value};
    m.units = std::move(units);
    return m;
}

// The value is held as int64_t whatever integer type is declared, so Int16 and UInt64 metrics both
// pass through here.
Metric whole(std::string name, MetricType type, int64_t value) {
    return {std::move(name), type, value};
}

Metric flag(std::string name, bool value) {
    return {std::move(name), MetricType::Boolean, value};
}

// A null still carries its type, so a birth can announce a metric before it has a value.
Metric nullOf(std::string name, MetricType type) {
    return {std::move(name), type, std::monostate{}};
}

/// Zone, velocity RMS and the condition indicators of a judged channel; nulls before its first reading.
void addSeverity(std::vector<Metric>& metrics, const ChannelConfig& chan, int channel,
                 const ChannelSeverityState& severity) {
    if (!severity.judged)
        return;
    const ChannelSeverity* r = severity.reading;
    if (!r) {
        // These five names and types must match those pushed below, or the first reading would
        // bring in metrics the birth did not announce.
        metrics.push_back(nullOf("Zone", MetricType::String));
        for (const char* name : {"Velocity RMS", "True RMS", "Crest Factor", "Kurtosis"})
            metrics.push_back(nullOf(name, MetricType::Float));
        return;
    }
    // True RMS is in the channel's own units, while velocity takes its unit from the reading; the
    // two ratios have none.
    const std::string units = trimRight(chan.Units[static_cast<std::size_t>(channel)]);
    metrics.push_back(text("Zone", std::string(1, zoneLetter(r->zone))));
    metrics.push_back(number("Velocity RMS", r->shownVelocity(), r->velocityUnit()));
    metrics.push_back(number("True RMS", r->indicators.trueRms, units));
    metrics.push_back(number("Crest Factor", r->indicators.crestFactor));
    metrics.push_back(number("Kurtosis", r->indicators.kurtosis));
}

} // namespace

std::string levelName(int level) {
    static const std::array<const char*, kLevels + 1> names = {"?", "HI-HI", "HI", "LO", "LO-LO"};
    // Slot 0 catches every level outside 1..kLevels, so level 7 reads "?" instead of indexing past
    // the array.
    return names[static_cast<std::size_t>(level >= 1 && level <= kLevels ? level : 0)];
}

std::string channelDevice(int channel) {
    return "ch" + std::to_string(channel);
}

int deviceChannel(const std::string& device) {
    // Accepts "ch" plus one digit up to kChannels: with eight channels "ch3" gives 3, while "ch0",
    // "ch9" and "ch12" give 0. The length test holds only while channel numbers have one digit.
    if (device.size() != 3 || device.compare(0, 2, "ch") != 0 || device[2] < '1' ||
        device[2] > '0' + kChannels)
        return 0;
    return device[2] - '0';
}

std::vector<int> publishedChannels(const Station& st) {
    std::vector<int> channels;
    for (int c = 1; c <= kChannels; ++c)
        if (st.gConfig.chan.type(c) != 'U')
            channels.push_back(c);
    return channels;
}

uint64_t epochMs(double dateTime, int milliseconds) {
    if (dateTime <= 0.0)
        return 0;
    const CivilTime t = fromDateTime(dateTime);
    // The stored date-time is local, so Qt applies the zone offset; milliseconds are added
    // afterwards because the QTime is built from whole seconds.
    const QDateTime local(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), Qt::LocalTime);
    const qint64 ms = local.toMSecsSinceEpoch() + milliseconds;
    // A time before 1970 is negative and would wrap to a huge number if cast, so it becomes 0.
    return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

std::vector<Metric> nodeBirthMetrics(const Station& st, uint64_t bdSeq) {
    return {whole(kBdSeqMetric, MetricType::UInt64, static_cast<int64_t>(bdSeq)), flag(kRebirthMetric, false),
            text(kProjectMetric, st.gProjectBase.string()),
            whole("Properties/Tach Count", MetricType::Int16, st.gTachCount)};
}

// Must be given the same bdSeq as the matching birth, since that number is what pairs the two
// messages.
std::vector<Metric> nodeDeathMetrics(uint64_t bdSeq) {
    return {whole(kBdSeqMetric, MetricType::UInt64, static_cast<int64_t>(bdSeq))};
}

std::vector<Metric> deviceValueMetrics(const Station& st, const LiveResults* live, int channel,
                                       ChannelSeverityState severity) {
    std::vector<Metric> metrics;
    // Without a block time the stamp stays empty rather than 0, which would read as 1970.
    const std::optional<uint64_t> stamp =
        st.CurrentIndex.TimeStamp > 0.0
            ? std::optional<uint64_t>(epochMs(st.CurrentIndex.TimeStamp, st.CurrentIndex.Milliseconds))
            : std::nullopt;
    for (int t = 1; t <= st.gaugeSetCount(); ++t) {
        // Gauge sets are counted separately from tachs, so values and latches are still reported
        // when no tach is configured, just without a speed.
        if (st.gTachCount > 0)
            metrics.push_back(number(tachPrefix(t) + "Speed",
                                     st.CurrentIndex.Speed[static_cast<std::size_t>(t - 1)], "RPM"));
        // Gauges and speeds are indexed from 0 by tach, hence t - 1, while at() and the latches
        // take channel and bin numbers from 1.
        const GaugeValues* values = live ? &live->gauges[static_cast<std::size_t>(t - 1)].value : nullptr;
        for (int b = 1; b <= kBins; ++b) {
            metrics.push_back(number(binPrefix(t, b) + "Value", values ? values->at(channel, b) : 0.0f,
                                     binValueUnits(st.gConfig, channel, b)));
            for (int level = HiHi; level <= LoLo; ++level)
                metrics.push_back(flag(binPrefix(t, b) + "Alarm/" + levelName(level),
                                       st.gAlarmLatch(channel, b, level, t)));
        }
    }
    addSeverity(metrics, st.gConfig.chan, channel, severity);
    // One stamp for the whole list, set last so that the severity metrics get it too.
    for (Metric& m : metrics)
        m.timestamp = stamp;
    return metrics;
}

std::vector<Metric> deviceBirthMetrics(const Station& st, const LiveResults* live, int channel,
                                       ChannelSeverityState severity) {
    const auto c = static_cast<std::size_t>(channel);
    std::vector<Metric> metrics = {text("Name", st.gConfig.chan.ChannelName[c]),
                                   text("Type", std::string(1, st.gConfig.chan.type(channel))),
                                   text("Units", IntegratedUnits(st.gConfig, channel, 0, st.gConfig))};
    for (int t = 1; t <= st.gaugeSetCount(); ++t) {
        for (int b = 1; b <= kBins; ++b) {
            metrics.push_back(text(binPrefix(t, b) + "Name", shownBandName(st, channel, b, t)));
            for (int level = HiHi; level <= LoLo; ++level)
                metrics.push_back(number(binPrefix(t, b) + "Limit/" + levelName(level),
                                         st.limits.table.limit(channel, b, level, t),
                                         binValueUnits(st.gConfig, channel, b)));
        }
    }
    // Reusing the value report keeps the names in the birth and in later reports from drifting
    // apart. These entries carry the block's stamp; the descriptive ones before them are left
    // unstamped here.
    std::vector<Metric> values = deviceValueMetrics(st, live, channel, severity);
    metrics.insert(metrics.end(), values.begin(), values.end());
    for (Metric m : {nullOf(kAlarmLevelMetric, MetricType::String), nullOf("Alarm/Tach", MetricType::Int16),
                     nullOf("Alarm/Bin", MetricType::Int16), nullOf(kAlarmBandMetric, MetricType::String),
                     nullOf(kAlarmValueMetric, MetricType::Float)})
        metrics.push_back(std::move(m));
    return metrics;
}

std::vector<Metric> alarmMetrics(const Station& st, const AlarmRecord& alarm) {
    // Band name and units are looked up only for a cell inside the valid ranges. An entry with
    // channel 0 still gives all five metrics, but with an empty band and no units.
    const bool cellKnown = alarm.Channel >= 1 && alarm.Channel <= kChannels && alarm.Bin >= 1 &&
                           alarm.Bin <= kBins && alarm.Tach >= 1 && alarm.Tach <= kMaxTachs;
    std::vector<Metric> metrics = {
        text(kAlarmLevelMetric, levelName(alarm.Level)), whole("Alarm/Tach", MetricType::Int16, alarm.Tach),
        whole("Alarm/Bin", MetricType::Int16, alarm.Bin),
        text(kAlarmBandMetric,
             cellKnown ? shownBandName(st, alarm.Channel, alarm.Bin, alarm.Tach) : std::string()),
        number(kAlarmValueMetric, alarm.Value,
               cellKnown ? binValueUnits(st.gConfig, alarm.Channel, alarm.Bin) : std::string())};
    const uint64_t stamp = epochMs(alarm.TimeStamp, alarm.Milliseconds);
    for (Metric& m : metrics)
        m.timestamp = stamp;
    return metrics;
}

} // namespace varnek
