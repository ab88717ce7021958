#pragma once
// What a station tells the plant broker, as metric lists: the node's birth (its birth-death number and
// the command it takes), one device per channel in use with its name, type, units, the bin names and
// alarm limits of every tach reference, the gauge values, speeds and alarm latch states, and alarm
// events stamped with the alarm log's time.
//
// Metric names of a channel's device: "Name", "Type", "Units", "Tach t/Speed", "Tach t/Bin b/Name",
// "Tach t/Bin b/Value", "Tach t/Bin b/Limit/HI" (0 = no limit), "Tach t/Bin b/Alarm/HI" (latched), and
// for events "Alarm/Level", "Alarm/Tach", "Alarm/Bin", "Alarm/Band", "Alarm/Value". A bearing-housing
// channel also reports its severity: "Zone" (A .. D), "Velocity RMS", "True RMS", "Crest Factor" and
// "Kurtosis" (null until its first block).

#include "acquisition/BlockSeverity.h"
#include "acquisition/LiveResults.h"
#include "fleet/SparkplugPayload.h"
#include "model/AlarmRecord.h"
#include "model/Station.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varnek {

inline constexpr const char* kBdSeqMetric = "bdSeq";
inline constexpr const char* kRebirthMetric = "Node Control/Rebirth";
inline constexpr const char* kProjectMetric = "Properties/Project";
inline constexpr const char* kAlarmLevelMetric = "Alarm/Level";
inline constexpr const char* kAlarmBandMetric = "Alarm/Band";
inline constexpr const char* kAlarmValueMetric = "Alarm/Value";

/// "HI-HI", "HI", "LO", "LO-LO" for levels 1..4, "?" otherwise.
std::string levelName(int level);

/// The device id of channel c: "ch3".
std::string channelDevice(int channel);
/// The channel of a device id, or 0.
int deviceChannel(const std::string& device);

/// Channels published as devices: those in use (any type but unused).
std::vector<int> publishedChannels(const Station& station);

/// Milliseconds since 1970-01-01 UTC of a local date-time with its milliseconds.
uint64_t epochMs(double dateTime, int milliseconds);

std::vector<Metric> nodeBirthMetrics(const Station& station, uint64_t bdSeq);
std::vector<Metric> nodeDeathMetrics(uint64_t bdSeq);

/// How a channel stands for severity: whether it is judged, and its newest reading (null before one).
struct ChannelSeverityState {
    bool judged = false;
    const ChannelSeverity* reading = nullptr;
};

/// The values of a channel reported by exception: speeds, gauge values and alarm latch states, and the
/// severity of a judged channel, stamped with the time of the block in station.CurrentIndex. Without
/// `live` the values are 0.
std::vector<Metric> deviceValueMetrics(const Station& station, const LiveResults* live, int channel,
                                       ChannelSeverityState severity = {});

/// Everything a channel's device says at its birth: what it is, its bin names and limits, its values
/// and the alarm event metrics (null until an alarm).
std::vector<Metric> deviceBirthMetrics(const Station& station, const LiveResults* live, int channel,
                                       ChannelSeverityState severity = {});

/// The event of one alarm-log entry, stamped with the entry's time.
std::vector<Metric> alarmMetrics(const Station& station, const AlarmRecord& alarm);

} // namespace varnek
