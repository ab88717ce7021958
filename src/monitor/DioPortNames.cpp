/*
 * Maps a 1-based relay port number to a serial device name: device() checks the range, then asks
 * the settings for the port's key with the computed default as fallback.
 */
#include "monitor/DioPortNames.h"

namespace varnek {

DioPortNames::DioPortNames(StationSettings settings) : settings_(std::move(settings)) {}

std::string DioPortNames::settingsKey(int port) {
    return "relay/port" + std::to_string(port);
}

std::string DioPortNames::defaultDevice(int port) {
    return "/dev/ttyUSB" + std::to_string(port - 1);
}

std::optional<std::string> DioPortNames::device(int port) const {
    if (port < kFirstPort || port > kLastPort)
        return std::nullopt;
    return settings_.value(settingsKey(port), defaultDevice(port));
}

} // namespace varnek
