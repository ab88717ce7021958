#pragma once
// The station settings of the plant broker link (settings.ini of the station folder). Publishing is off
// unless "mqtt/host" names a broker.

#include "storage/StationSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace varnek {

inline constexpr const char* kMqttHostKey = "mqtt/host";
inline constexpr const char* kMqttPortKey = "mqtt/port";
inline constexpr const char* kMqttGroupKey = "mqtt/group";
inline constexpr const char* kMqttNodeKey = "mqtt/node";
inline constexpr const char* kMqttTlsKey = "mqtt/tls";
inline constexpr const char* kMqttCaFileKey = "mqtt/caFile";
inline constexpr const char* kMqttUserKey = "mqtt/user";
inline constexpr const char* kMqttPasswordKey = "mqtt/password";
/// A value is reported when it moved by more than this percentage of its last reported value.
inline constexpr const char* kMqttDeadbandKey = "mqtt/deadbandPercent";
/// Shortest time between two data messages of one channel.
inline constexpr const char* kMqttIntervalKey = "mqtt/minIntervalMs";
/// Alarm events kept on disk while the broker is out of reach.
inline constexpr const char* kMqttStoreAlarmsKey = "mqtt/storeAlarms";

inline constexpr uint16_t kDefaultMqttPort = 1883;
inline constexpr uint16_t kDefaultMqttTlsPort = 8883;
inline constexpr const char* kDefaultMqttGroup = "Varnek";
inline constexpr double kDefaultDeadbandPercent = 1.0;
inline constexpr int kDefaultMinIntervalMs = 1000;
inline constexpr int kDefaultStoreAlarms = 1000;

struct BrokerAddress {
    std::string host;
    uint16_t port = kDefaultMqttPort;

    friend bool operator==(const BrokerAddress&, const BrokerAddress&) = default;
};

struct FleetSettings {
    BrokerAddress broker;
    std::string group = kDefaultMqttGroup;
    std::string node; // edge node id
    bool tls = false;
    std::string caFile; // empty: the system's certificate authorities
    std::string user;   // empty: no login
    std::string password;
    double deadbandPercent = kDefaultDeadbandPercent;
    int minIntervalMs = kDefaultMinIntervalMs;
    int storeAlarms = kDefaultStoreAlarms;
};

struct FleetSettingsRead {
    std::optional<FleetSettings> settings; // nothing: publishing is off (or the settings are unusable)
    std::string problem;                   // why the settings are unusable; empty when off or fine
};

/// "HOST" or "HOST:PORT" (a bracketed IPv6 address "[::1]:1883"); nothing when it is not one.
std::optional<BrokerAddress> parseBrokerAddress(const std::string& text, uint16_t defaultPort);

/// The broker settings of a station: off without "mqtt/host"; the node id defaults to `machineName`
/// with characters a topic cannot carry replaced by "_".
FleetSettingsRead readFleetSettings(const StationSettings& settings, const std::string& machineName);

/// `id` with "/", "+", "#" and blanks replaced by "_" ("station" when nothing is left).
std::string topicSafeId(const std::string& id);

} // namespace varnek
