#pragma once
// The station settings of the session (settings.ini of the station folder): the base port, the station
// key and the folder clients' project backups go to.

#include "storage/StationSettings.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace varnek {

inline constexpr const char* kNetworkPortKey = "network/port";
inline constexpr const char* kNetworkStationKey = "network/key";
inline constexpr const char* kNetworkExportFolderKey = "network/exportFolder";
/// Percent of its disk a client's backup must leave free on the export folder's disk.
inline constexpr const char* kNetworkBackupFreePercentKey = "network/backupMinFreePercent";
inline constexpr int kDefaultBackupFreePercent = 5;
/// The base port of the servers this station connects to, when it differs from its own.
inline constexpr const char* kNetworkRemotePortKey = "network/remotePort";
inline constexpr uint16_t kDefaultBasePort = 7651;
/// A client tries this many ports from the base port on.
inline constexpr int kClientPorts = 4;

struct SessionSettings {
    uint16_t basePort = kDefaultBasePort;       // socket k listens on basePort + k
    uint16_t remoteBasePort = kDefaultBasePort; // a client tries remoteBasePort .. remoteBasePort + 3
    std::string stationKey;                     // empty: plain TCP, this computer only
    bool listen = true;                         // false: a station that only connects out
};

/// A usable base port: 1 .. 65535 - 3, so that every port a client tries exists.
bool validBasePort(int port);

/// The session settings of a station: "network/port" (default 7651), "network/remotePort" (default the
/// station's own base port) and "network/key" (default none). An unusable port setting falls back to
/// its default.
SessionSettings sessionSettings(const StationSettings& settings);

/// "network/exportFolder", or the folder "exports" beside the project.
std::filesystem::path exportFolder(const StationSettings& settings, const std::filesystem::path& projectBase);

/// "network/backupMinFreePercent" (default 5), kept within 0..100.
int backupMinFreePercent(const StationSettings& settings);

} // namespace varnek
