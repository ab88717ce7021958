#pragma once
// The network side of the station without a window: serving one client while acquiring (--serve), or
// running as a client that prints the live values it mirrors from a server (--connect HOST). The
// session itself is the station core's; this sets it up from the command line and prints what it does.

#include "station/StationCore.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace varnek {

class NetworkMode : public QObject {
    Q_OBJECT

public:
    /// Command-line settings win over the station settings.
    struct Options {
        std::optional<std::string> connectHost; // client mode when set
        std::optional<uint16_t> port;           // base port (client: the server's)
        std::optional<std::string> stationKey;
    };

    NetworkMode(StationCore& core, std::ostream& out, Options options);

    /// Serving: listens on the base port and the one after it. False when it cannot.
    bool startServing();
    /// Client: connects to the host; ended() reports the end of the session.
    void startClient();
    /// Ends a session that is going ("$ZZ" to the peer).
    void shutdown();

signals:
    /// Client mode is over: the server closed the session, or no connection came up.
    void ended(int exitStatus);

private:
    void onFrameApplied(int number);
    void printMirror();

    StationCore& core_;
    Station& st_;
    std::ostream& out_;
    Options options_;
    SessionSettings settings_;
    long channelsArrived_ = 0; // waveforms complete in the current transfer
};

} // namespace varnek
