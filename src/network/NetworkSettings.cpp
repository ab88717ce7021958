/*
 * Turns a station's stored settings into values within range, falling back to a default or
 * clamping instead of reporting an error.
 */
#include "network/NetworkSettings.h"

#include <algorithm>

namespace varnek {

bool validBasePort(int port) {
    // With kClientPorts at 4 the highest base is 65532, whose fourth port is 65535.
    return port >= 1 && port <= 65535 - (kClientPorts - 1);
}

SessionSettings sessionSettings(const StationSettings& settings) {
    SessionSettings s;
    const int port = settings.intValue(kNetworkPortKey, kDefaultBasePort);
    s.basePort = validBasePort(port) ? static_cast<uint16_t>(port) : kDefaultBasePort;
    // Needs s.basePort already checked, because that is the default here: a station on 8000
    // without a remote setting connects to 8000..8003.
    const int remote = settings.intValue(kNetworkRemotePortKey, s.basePort);
    s.remoteBasePort = validBasePort(remote) ? static_cast<uint16_t>(remote) : s.basePort;
    s.stationKey = settings.value(kNetworkStationKey, "");
    return s;
}

std::filesystem::path exportFolder(const StationSettings& settings,
                                   const std::filesystem::path& projectBase) {
    // An empty entry counts as unset.
    if (const auto folder = settings.value(kNetworkExportFolderKey); folder && !folder->empty())
        return *folder;
    return projectBase.parent_path() / "exports";
}

int backupMinFreePercent(const StationSettings& settings) {
    return std::clamp(settings.intValue(kNetworkBackupFreePercentKey, kDefaultBackupFreePercent), 0, 100);
}

} // namespace varnek
