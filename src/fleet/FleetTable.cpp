/*
 * Builds a picture of the stations in one broker group from their messages and prints it as text.
 * Births reset a station or device, data overwrite single metrics by name, and deaths mark a
 * station offline or drop a device. The printed text is made from that state alone, with standing
 * alarms derived from the metric names. Messages must be applied in the order they arrive, because
 * device data are taken only while their station is online.
 */
#include "fleet/FleetTable.h"

#include "fleet/StationMetrics.h"
#include "model/Format.h"
#include "model/VisibleText.h"

#include <QDateTime>
#include <cstdio>

namespace varnek {

namespace {

constexpr std::string_view kLatchPart = "/Alarm/";

/// "0.2134 g": a value as the station shows it, with its unit.
std::string valueText(const Metric& m) {
    // Only real numbers go through FormatValue(); a real metric without a number falls back to its
    // own text.
    const bool real = m.type == MetricType::Float || m.type == MetricType::Double;
    std::string text = real && m.number() ? FormatValue(*m.number()) : m.text();
    if (!m.units.empty())
        text += " " + m.units;
    return text;
}

// Pads but never cuts: a text longer than its column pushes the rest of the line to the right.
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

} // namespace

std::string localTimeText(uint64_t epochMs) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(epochMs))
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
        .toStdString();
}

// A missing metric and an empty one both give an empty string.
std::string FleetDevice::text(std::string_view name) const {
    const auto m = metrics.find(name);
    return m == metrics.end() ? std::string() : m->second.text();
}

std::optional<double> FleetDevice::number(std::string_view name) const {
    const auto m = metrics.find(name);
    return m == metrics.end() ? std::nullopt : m->second.number();
}

std::vector<std::string> FleetDevice::activeAlarms() const {
    std::vector<std::string> alarms;
    bool severalTachs = false;
    // The tach number is added to an alarm only if the device has metrics of a second tach, so
    // this has to be known before the first alarm is worded.
    for (const auto& [name, m] : metrics)
        severalTachs = severalTachs || name.rfind("Tach 2/", 0) == 0;
    for (const auto& [name, m] : metrics) {
        // "Tach t/Bin b/Alarm/LEVEL"
        const std::size_t latch = name.find(kLatchPart);
        // A latch whose number is zero or absent counts as not active.
        if (latch == std::string::npos || name.rfind("Tach ", 0) != 0 || m.number().value_or(0.0) == 0.0)
            continue;
        // For "Tach 2/Bin 3/Alarm/HIGH" the latch part is found at 12, so the cell is "Tach 2/Bin
        // 3" and the level "HIGH". With a cell name of "1x" the result is "HIGH 1x tach 2".
        const std::string cell = name.substr(0, latch); // "Tach t/Bin b"
        std::string alarm = name.substr(latch + kLatchPart.size()) + " " + text(cell + "/Name");
        if (severalTachs)
            alarm += " tach " + cell.substr(5, cell.find('/') - 5);
        alarms.push_back(alarm);
    }
    return alarms;
}

std::optional<std::string> FleetTable::apply(const Topic& topic, const Payload& payload) {
    // Checked before stations_ is indexed, since indexing adds the station: another group's
    // message must leave no trace.
    if (topic.group != group_)
        return std::nullopt;
    FleetStation& station = stations_[topic.node];
    station.node = topic.node;
    switch (topic.type) {
    case MessageType::NBIRTH:
        station.online = true;
        // The station's births start from nothing, so devices it no longer has disappear. The last
        // alarm is kept.
        station.devices.clear();
        station.bdSeq = payload.find(kBdSeqMetric) ? payload.find(kBdSeqMetric)->number() : std::nullopt;
        station.project = payload.find(kProjectMetric) ? payload.find(kProjectMetric)->text() : std::string();
        return std::nullopt;
    case MessageType::NDEATH: {
        // A will from an older connection must not mark a station offline that is born again since.
        const Metric* bdSeq = payload.find(kBdSeqMetric);
        // Born with number 5, a station ignores a late death carrying 4. If either side has no
        // such metric, the death is taken as valid. The devices stay, so their last values are
        // still listed under an offline station.
        if (!station.bdSeq || !bdSeq || bdSeq->number() == station.bdSeq)
            station.online = false;
        return std::nullopt;
    }
    case MessageType::DBIRTH:
    case MessageType::DDATA: {
        // Nothing is stored without a preceding station birth; the caller gets the node's name
        // instead of an empty result.
        if (!station.online)
            return topic.node;
        FleetDevice& device = station.devices[topic.device];
        if (topic.type == MessageType::DBIRTH)
            device.metrics.clear();
        // Historical metrics must not overwrite current values, but applyAlarmEvent() still sees
        // them in the payload.
        for (const Metric& m : payload.metrics)
            if (!m.historical)
                device.metrics.insert_or_assign(m.name, m);
        applyAlarmEvent(station, topic.device, payload);
        return std::nullopt;
    }
    case MessageType::DDEATH:
        station.devices.erase(topic.device);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void FleetTable::applyAlarmEvent(FleetStation& station, const std::string& device, const Payload& payload) {
    const Metric* level = payload.find(kAlarmLevelMetric);
    if (level == nullptr || level->isNull())
        return;
    // The metric's own time goes before the payload's. Without either the stamp is 0, which cannot
    // displace an alarm with a later time.
    const uint64_t stamp = level->timestamp.value_or(payload.timestamp.value_or(0));
    // Late events may arrive after newer ones: after an alarm stamped 1000, one stamped 900 is
    // ignored, while another stamped 1000 replaces it.
    if (stamp < station.lastAlarmStamp)
        return;
    station.lastAlarmStamp = stamp;
    const Metric* band = payload.find(kAlarmBandMetric);
    const Metric* value = payload.find(kAlarmValueMetric);
    station.lastAlarm = level->text() + " " + device + " " + (band ? band->text() : std::string()) + " " +
                        (value ? valueText(*value) : std::string()) + " at " + localTimeText(stamp);
}

std::string FleetTable::text() const {
    std::size_t online = 0;
    for (const auto& [node, s] : stations_)
        online += s.online ? 1 : 0;
    // Every text below came from the broker: shown with its control characters escaped.
    std::string out = "Group " + visibleText(group_) + ": " + std::to_string(stations_.size()) + " station" +
                      (stations_.size() == 1 ? "" : "s") + ", " + std::to_string(online) + " online\n";
    for (const auto& [node, s] : stations_) {
        out += "\n" + padded(visibleText(node), 16) + (s.online ? "online " : "OFFLINE");
        if (!s.project.empty())
            out += "  project " + visibleText(s.project);
        out += "\n";
        for (const auto& [id, device] : s.devices) {
            // Escaping comes before padding, so the column width counts the characters that are
            // really printed.
            std::string line =
                "  " + padded(visibleText(id), 5) + padded(visibleText(device.text("Name")), 22);
            const auto overall = device.metrics.find("Tach 1/Bin 1/Value");
            if (overall != device.metrics.end())
                line += padded(
                    visibleText(device.text("Tach 1/Bin 1/Name") + " " + valueText(overall->second)), 26);
            if (const auto speed = device.metrics.find("Tach 1/Speed"); speed != device.metrics.end())
                line += padded(visibleText(valueText(speed->second)), 14);
            for (const std::string& alarm : device.activeAlarms())
                line += "  ALARM " + visibleText(alarm);
            // The padding of the last column is taken off again, so no line ends in blanks.
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out += line + "\n";
        }
        if (!s.lastAlarm.empty())
            out += "  last alarm: " + visibleText(s.lastAlarm) + "\n";
    }
    return out;
}

} // namespace varnek
