#pragma once
// What a monitoring host knows about the stations of one group, built from their births, data and
// deaths: which are online, what their channels are, their last values and their active alarms.
//
//     FleetTable table("Plant");
//     if (auto node = table.apply(topic, payload)) askForRebirth(*node);
//     std::cout << table.text();

#include "fleet/SparkplugPayload.h"
#include "fleet/SparkplugTopic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

struct FleetDevice {
    std::map<std::string, Metric, std::less<>> metrics; // the newest value of each metric

    /// The text of a metric, "" when unknown or null.
    std::string text(std::string_view name) const;
    std::optional<double> number(std::string_view name) const;
    /// "HI Overall", "HI-HI 1x Amplitude tach 2" ... for every latched alarm.
    std::vector<std::string> activeAlarms() const;
};

struct FleetStation {
    std::string node;
    bool online = false;
    std::optional<double> bdSeq; // of the birth in force
    std::string project;
    std::map<std::string, FleetDevice> devices;
    std::string lastAlarm;       // "HI ch1 Overall 0.2134 g at 2024-03-05 10:00:04.800"
    uint64_t lastAlarmStamp = 0; // ms since 1970, to keep the newest
};

class FleetTable {
public:
    explicit FleetTable(std::string group) : group_(std::move(group)) {}

    /// Takes one message. Returns the node whose births are needed (its data came without them), or
    /// nothing.
    std::optional<std::string> apply(const Topic& topic, const Payload& payload);

    const std::map<std::string, FleetStation>& stations() const { return stations_; }
    /// The table as text: a heading line, then per station its state, project and speed, a line per
    /// channel with its overall value and active alarms, and its last alarm event.
    std::string text() const;

private:
    void applyAlarmEvent(FleetStation& station, const std::string& device, const Payload& payload);

    std::string group_;
    std::map<std::string, FleetStation> stations_;
};

/// Local time of milliseconds since 1970 as "yyyy-MM-dd hh:mm:ss.zzz".
std::string localTimeText(uint64_t epochMs);

} // namespace varnek
