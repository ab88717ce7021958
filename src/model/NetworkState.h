#pragma once
// Shared state of the station-to-station session. Station inherits it, so the
// members are reached under their own names (station.serving, station.okReceived ...).

#include "model/Numbering.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnek {

/// Number of sockets a station keeps for the session (socket 0 and 1).
inline constexpr int kNetSockets = 2;
/// Length of a peer computer name kept per socket.
inline constexpr std::size_t kPeerNameLength = 32;
/// listenRetries starts here and gives up at kListenRetriesLimit.
inline constexpr int16_t kListenRetriesStart = 7650;
inline constexpr int16_t kListenRetriesLimit = 7655;

struct NetworkState {
    bool clientConnected = false;  // this station is connected to a server as a client
    int32_t clientSocketIndex = 0; // socket (0 or 1) used for the client connection
    bool serving = false;          // this station has accepted a client
    bool sessionActive = false;    // the server's transfer timer is re-armed after each run
    bool okReceived = true;        // an acknowledgement arrived since the last record frame was sent
    int32_t acceptedRequestId = 0; // identifier of the last accepted connection request

    /// Client side: channels 1..8 whose time waveforms the plot windows want (element 0 unused).
    std::array<bool, kChannelSlots> wantedChannels{};
    /// Server side: channels 1..8 the client asked for (element 0 unused).
    std::array<bool, kChannelSlots> requestedChannels{};
    /// Name of the client computer per socket index, at most kPeerNameLength characters.
    std::array<std::string, kNetSockets> peerNames;
    int16_t listenRetries = kListenRetriesStart;

    /// Set while a received switch state is applied, so that the switch handlers do not send it back.
    bool applyingReceivedSwitches = false;
    /// NodeDelay (seconds) of the node this station connected to; sent with the client request.
    int32_t connectedNodeDelay = 0;
    /// Destination of the project backup a client asks its server for.
    std::string backupRequestPath;
    /// This computer's name, sent with the client request.
    std::string localComputerName;
};

} // namespace varnek
