#pragma once
// The serial device behind each relay port number. The configuration stores a port number 1..4; this
// station maps it to a device name through its settings file, keys "relay/port1" .. "relay/port4",
// defaulting to /dev/ttyUSB0 .. /dev/ttyUSB3.

#include "storage/StationSettings.h"

#include <optional>
#include <string>

namespace varnek {

class DioPortNames {
public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 4;

    explicit DioPortNames(StationSettings settings);

    /// "relay/port<port>".
    static std::string settingsKey(int port);
    /// "/dev/ttyUSB<port - 1>".
    static std::string defaultDevice(int port);

    /// The device of port 1..4 (the setting, else the default); nothing for any other number.
    std::optional<std::string> device(int port) const;

private:
    StationSettings settings_;
};

} // namespace varnek
