#pragma once
// The station-to-station session: two sockets that listen for a client (ports base and base + 1), the
// server's connection sequence and transfer timer, the client's connect loop over four ports, closing
// from either side, and the changes either side sends. Everything runs on the event loop: sends wait
// in a SendQueue, connect attempts and pauses are timers, nothing waits inside a handler.
//
// Safety. With a station key the sockets speak TLS with a pre-shared key derived from it; the server
// applies no frame before the handshake has proved that the client holds the same key, and a failed
// handshake is logged with the peer's address. Without a key the server listens on the loopback
// address only and refuses any other peer. A client that leaves a frame unacknowledged for the port
// timeout is dropped, so that a silent peer cannot hold the one session. Received bytes go through a
// FrameAssembler (bounded; a stream that is not made of frames closes the connection), a frame left
// incomplete for kIncompleteFrameMs closes it too, and Qt's own read buffer is bounded.

#include "model/Clock.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "network/FrameAssembler.h"
#include "network/NetStatusLabel.h"
#include "network/NetworkSettings.h"
#include "network/NetworkView.h"
#include "network/ProcessMessage.h"
#include "network/SendQueue.h"
#include "network/StationActions.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QTcpServer;
class QTcpSocket;
class QSslPreSharedKeyAuthenticator;

namespace varnek {

class NetworkSession : public QObject, private FrameSink {
    Q_OBJECT

public:
    /// Default transfer timer interval.
    static constexpr int kTransferIntervalMs = 1000;
    /// A frame that stays incomplete this long closes its connection.
    static constexpr int kIncompleteFrameMs = 10000;
    /// Bytes Qt buffers per socket before it stops reading (the peer then waits).
    static constexpr qint64 kReadBufferBytes = 64 * 1024;
    /// Back colour of the save-continuously button when a session closes.
    static constexpr int kWhite = 16777215;

    enum class SocketState { Closed, Listening, Connecting, Connected };

    NetworkSession(Station& station, StationActions& actions, NetworkView& view, const Clock& clock,
                   UserMessages& messages, SessionSettings settings, QObject* parent = nullptr);
    ~NetworkSession() override;
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    // --- start-up and listening ---------------------------------------------------------------------
    /// okReceived set; sessionActive, wantedChannels and requestedChannels cleared. Runs at start-up,
    /// before every client connection attempt and whenever a socket closes.
    void networkReset();
    /// Loads the node table of the open project (version check), starts listening on socket 0 and then
    /// socket 1 (a socket in a session keeps it) and fills the node grid. Runs at start-up and after
    /// the node editor closed.
    void SetUpNetNodes();
    /// Closes socket k and listens on base port + k ("Listening to Network... "). A failing listen is
    /// retried up to the listenRetries limit, then reported and socket k stays closed.
    void StartListening(int k);

    // --- client role --------------------------------------------------------------------------------
    /// A row of the node grid was selected (1 = My Computer, 2..8 nodes 1..7). Only at security
    /// level 3; an empty node does nothing.
    void selectNode(int row);
    /// Connects to `host` as a client, trying the remote base port and the three after it; `nodeDelay`
    /// is the transfer interval asked for (seconds, 0 = the server's default); `row` is the node's grid
    /// row, marked "S" on success (0: none).
    void connectToHost(const std::string& host, int32_t nodeDelay, int row = 0);

    // --- closing ------------------------------------------------------------------------------------
    /// cmdNetClose: sends "$ZZ" on every connected socket and runs the close handling of both.
    void closeSession();
    /// Close handling of socket k: also run when the peer closes, on errors and on "$ZZ".
    void closeHandling(int k);

    // --- server -------------------------------------------------------------------------------------
    /// One run of transfer timer k: "$TP", "$TS", "$TB", and while acquisition is on "$TR" and the
    /// requested channels' "$TD" segments. transferRunFinished(k) reports its end.
    void runTransfer(int k);

    // --- changes made on this side (sent only while in a session, each waiting for its "$OK") ---------
    void sendConfiguration();               // "$CA" and "$CI" for channels 1..8
    void sendLimits(int channel, int tach); // "$CL"
    void sendDioConfig();                   // "$CR"
    /// "$TS" from a client, unless a received switch state is being applied.
    void sendSwitchStatus();
    void requestSnapshot();        // "$SS"
    void requestContinuousStore(); // "$SA"
    void requestEraseHistory();    // "$KF"
    /// "$PS": the server saves its entire project under the last component of `path` in its export
    /// folder. Shows "Requesting Project Backup".
    void requestProjectBackup(const std::string& path);
    /// "$CN" with the wanted channels (the plot windows changed them).
    void sendClientRequest();

    // --- state --------------------------------------------------------------------------------------
    SocketState socketState(int k) const;
    /// The port socket k listens on (0 when it does not listen).
    uint16_t listeningPort(int k) const;
    /// The socket in a session, or -1.
    int connectedSocket() const;
    int transferIntervalMs(int k) const;
    /// The selected row of the node grid (1 = My Computer).
    int selectedRow() const { return selectedRow_; }
    const SessionSettings& settings() const { return settings_; }
    NetStatusLabel& status() { return status_; }
    /// Nothing waits to be sent.
    bool sendIdle() const { return queue_.idle(); }
    /// How long a frame may stay incomplete before its connection is closed (tests shorten it).
    void setIncompleteFrameTimeoutMs(int ms);

signals:
    /// This station accepted a client on socket k.
    void clientAccepted(int socket);
    /// The server's connection sequence on socket k is sent.
    void configurationSent(int socket);
    /// A transfer timer run on socket k is over.
    void transferRunFinished(int socket);
    /// This station connected to a server as a client.
    void connectedToServer(int socket);
    /// No port of the host answered.
    void connectFailed(QString host);
    /// Socket k left its session (closed by either side or by an error).
    void connectionClosed(int socket);
    /// The client role ended (My Computer selected, the server closed, the connection broke).
    void clientRoleEnded();
    /// A received frame took effect (message number).
    void frameApplied(int number);

private:
    struct Slot {
        QTcpServer* listener = nullptr;
        QPointer<QTcpSocket> socket;
        SocketRole role = SocketRole::Serving;
        bool connecting = false; // an outgoing connection that is not up yet
        bool heard = false;      // the peer has sent something on this connection
        QElapsedTimer lastHeard; // since the peer last sent something (or connected)
        FrameAssembler assembler;
        QTimer netTimer;
        QTimer incompleteFrameTimer;
    };
    struct ConnectAttempt {
        bool active = false;
        std::string host;
        int socket = 0;
        int portIndex = 0;
        int32_t nodeDelay = 0;
        int row = 0;
        bool keyRefused = false; // a station key handshake failed on one of the ports
        QTimer timer;
    };

    // FrameSink
    bool isConnected(int socket) const override;
    void writeFrame(int socket, std::span<const uint8_t> frame) override;

    bool secured() const { return !settings_.stationKey.empty(); }
    bool validSocket(int k) const { return k >= 0 && k < kNetSockets; }
    QTcpServer* makeListener(int k);
    QTcpSocket* makeClientSocket();
    void answerPreSharedKey(QSslPreSharedKeyAuthenticator* authenticator) const;
    void closeListener(int k);
    /// A client connection the server closed before sending anything: told, and reported as a failed
    /// connection rather than an ended session.
    void reportUnansweredConnection();
    void retireSocket(QTcpSocket* socket);
    void attachSocket(int k, QTcpSocket* socket, SocketRole role);

    void onPendingConnection(int k);
    void acceptClient(int k, QTcpSocket* socket);
    void startConnectionSequence(int k);

    /// A client role may start: refused (with its message) while serving or acquiring; a session or
    /// connection attempt still going is closed.
    bool leaveCurrentRole();
    void tryNextPort();
    void onAttemptConnected();
    void onAttemptFailed();
    void finishClientConnect(int k);
    void endClientRole();

    void onReadyRead(int k);
    void onSocketError(int k, QAbstractSocket::SocketError error);
    void handleArrival(int k, const Arrival& arrival);
    void onSendFailed(int k, const QString& reason);
    /// The client on a serving socket did not acknowledge a frame within the port timeout: dropped.
    void onUnacknowledged(int k, int seconds);

    bool inSession() const { return st_.clientConnected || st_.serving; }
    void sendRecord(int number, int channel = 0, int second = 0);
    void sendShort(int number);
    void clearNodeMarks();
    std::string peerText(const QTcpSocket* socket) const;

    Station& st_;
    StationActions& actions_;
    NetworkView& view_;
    UserMessages& messages_;
    SessionSettings settings_;
    NetStatusLabel status_;
    NetworkServices services_;
    SendQueue queue_;
    std::array<Slot, kNetSockets> slots_;
    ConnectAttempt attempt_;
    int selectedRow_ = 1;
    int32_t requestCount_ = 0;
    bool endingClientRole_ = false;
};

} // namespace varnek
