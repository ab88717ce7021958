#pragma once
// Applying one received frame to the station.

#include "model/Clock.h"
#include "model/Station.h"
#include "network/NetStatusLabel.h"
#include "network/NetworkView.h"
#include "network/StationActions.h"

#include <cstdint>
#include <span>
#include <string>

namespace varnek {

/// Everything frames act on; all must outlive their users.
struct NetworkServices {
    Station& station;
    StationActions& actions;
    NetworkView& view;
    NetStatusLabel& status;
    const Clock& clock;
};

/// This station's side of the connection a frame arrived on.
enum class SocketRole {
    Serving, // the peer connected to this station: it is our client
    Client,  // this station connected to the peer: it is our server
};

/// What became of a received frame.
enum class ArrivalKind {
    Unknown,         // no message has this code: ignored
    Incomplete,      // shorter than its code's record: not applied
    WrongDirection,  // a message the peer's role never sends: ignored
    Refused,         // a record with impossible values, or a refused request: nothing changed
    Acknowledgement, // "$OK": okReceived is set
    ConnectionReply, // "$NC" "OK": clientConnected is set
    Applied,         // a record or command took effect
    CloseRequest,    // "$ZZ": the session is to end
};

struct Arrival {
    ArrivalKind kind = ArrivalKind::Unknown;
    int number = 0;            // message number when the code is known
    int32_t transferDelay = 0; // "$CN": the NodeDelay asked for (seconds)
    std::string problem;       // Refused: why
};

/// Reads the MessageCode from bytes 0 to 2 of `ReceiveBuffer` (one complete frame), copies the record
/// into the station's data and performs the message's effect. Never reads beyond the bytes given.
/// Configuration records are checked before they are applied and are stored to the project only when
/// this station is serving the peer. Effects that throw (storing, saving) leave the station's records as
/// they were before the frame and pass the exception on: the caller closes the connection. A backup
/// asked for by the client that fails is logged with its reason and refused; the link stays.
Arrival ProcessMessage(NetworkServices& services, std::span<const uint8_t> ReceiveBuffer, int socketIndex,
                       SocketRole role);

} // namespace varnek
