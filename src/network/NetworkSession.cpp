/*
 * Runs the network side of a station as either the server of one client or the client of one
 * server. Each slot holds a listener or a socket: a listener gives way to the socket it accepts or
 * to an outgoing connection, and closeHandling ends the session and lets the slot listen again.
 * Incoming bytes pass from onReadyRead through the slot's assembler and ProcessMessage to
 * handleArrival. Outgoing records are queued as steps, while the connection reply,
 * acknowledgements and close frames are written directly. The flags in the station, above all
 * serving and clientConnected, decide which calls take effect. No port is open until SetUpNetNodes
 * or StartListening has run.
 */
#include "network/NetworkSession.h"

#include "model/Format.h"
#include "model/Version.h"
#include "network/KeyedListener.h"
#include "network/MessageRecords.h"
#include "network/NetFrame.h"
#include "network/NodeTableEdit.h"
#include "network/NodeTableFile.h"
#include "network/SocketErrors.h"
#include "network/StationKey.h"

#include <QHostAddress>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <exception>

namespace varnek {

namespace {

// Used by startConnectionSequence: 100 ms between the connection reply and the first configuration
// record, then 50 ms between the groups of records.
constexpr int kPauseAfterReplyMs = 100;
constexpr int kPauseAfterStepMs = 50;
// How long a socket that is still closing may take to send its last bytes before retireSocket
// aborts it.
constexpr int kRetireGraceMs = 5000;

const std::string kCrLf = kNewLine;

bool isLoopback(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // also unwraps IPv4-mapped IPv6 addresses
    return isV4 ? QHostAddress(v4).isLoopback() : address.isLoopback();
}

// A number without a message entry still gives a readable log line, such as "Refused an unknown
// frame from ...".
std::string codeText(int number) {
    const auto spec = messageByNumber(number);
    return spec ? std::string(spec->code) : "an unknown frame";
}

} // namespace

// Connects the timers and the queue for the whole life of the object, but opens no port; that is
// left to SetUpNetNodes, after the node table has been read.
NetworkSession::NetworkSession(Station& station, StationActions& actions, NetworkView& view,
                               const Clock& clock, UserMessages& messages, SessionSettings settings,
                               QObject* parent)
    : QObject(parent), st_(station), actions_(actions), view_(view), messages_(messages),
      settings_(std::move(settings)), status_(view), services_{station, actions, view, status_, clock},
      queue_(station, actions, status_, *this) {
    // The handlers capture the index k and not a socket, so a timeout acts on whatever the slot
    // holds at that moment.
    for (int k = 0; k < kNetSockets; ++k) {
        Slot& slot = slots_[static_cast<std::size_t>(k)];
        // Single shot, because a transfer run starts the timer again itself once its last step is
        // done. A slow run therefore cannot overlap the next one.
        slot.netTimer.setSingleShot(true);
        slot.netTimer.setInterval(kTransferIntervalMs);
        connect(&slot.netTimer, &QTimer::timeout, this, [this, k] { runTransfer(k); });
        slot.incompleteFrameTimer.setSingleShot(true);
        slot.incompleteFrameTimer.setInterval(kIncompleteFrameMs);
        connect(&slot.incompleteFrameTimer, &QTimer::timeout, this, [this, k] {
            view_.logLine("Closed the connection with " +
                          peerText(slots_[static_cast<std::size_t>(k)].socket) +
                          ": a frame stayed incomplete");
            closeHandling(k);
        });
    }
    // The interval is missing here because tryNextPort sets it from the node table for each try.
    attempt_.timer.setSingleShot(true);
    connect(&attempt_.timer, &QTimer::timeout, this, &NetworkSession::onAttemptFailed);
    connect(&queue_, &SendQueue::sendFailed, this, &NetworkSession::onSendFailed);
    connect(&queue_, &SendQueue::unacknowledged, this, &NetworkSession::onUnacknowledged);
    // A name already present in the station is kept; the host name only fills an empty one.
    if (st_.localComputerName.empty())
        st_.localComputerName = QSysInfo::machineHostName().toStdString();
    networkReset(); // the start-up state of the session flags
}

NetworkSession::~NetworkSession() {
    attempt_.timer.stop();
    for (Slot& slot : slots_) {
        slot.netTimer.stop();
        slot.incompleteFrameTimer.stop();
    }
    // Emptied before the sockets are aborted, so that no waiting step is left to write to them.
    queue_.clear();
    // Sockets and listeners are children; they must not call back while the members go.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // abort drops unsent data, so no close frame goes out here; closeSession is the way to say
    // goodbye to the peer. The objects themselves are deleted as children by the QObject base.
    for (Slot& slot : slots_)
        if (slot.socket)
            slot.socket->abort();
}

// --- start-up and listening ---------------------------------------------------------------------------

void NetworkSession::networkReset() {
    // Leaves serving and clientConnected alone: closeHandling calls this first and still needs
    // both to tell which role has ended.
    st_.okReceived = true;
    st_.sessionActive = false;
    st_.wantedChannels.fill(false);
    st_.requestedChannels.fill(false);
}

// May be called again during a session: a slot with a socket is skipped, so the connection
// survives while the table is reloaded and the other slots reopen their listeners.
void NetworkSession::SetUpNetNodes() {
    view_.showNodes({});
    try {
        st_.nodeTable = loadNodeTable(st_.gProjectBase);
    } catch (const std::exception& e) {
        messages_.warning(e.what());
        // An unreadable table is replaced by an empty default one, so the station can still listen
        // for clients.
        st_.nodeTable = NodeTable{};
    }
    for (int k = 0; k < kNetSockets; ++k)
        if (!slots_[static_cast<std::size_t>(k)].socket)
            StartListening(k);
    view_.showNodes(nodeGridRows(st_.nodeTable));
}

// Safe to repeat for a slot without a socket: its old listener is replaced. Returning without a
// listener means that listening is switched off, TLS with keys is not available or the port could
// not be opened.
void NetworkSession::StartListening(int k) {
    if (!validSocket(k))
        return;
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    if (slot.socket)
        return; // a socket in a session keeps it
    // Must come before the new listen call, since the old listener would still hold the same port.
    closeListener(k);
    if (!settings_.listen)
        return;
    if (secured() && !stationKeySupported()) {
        messages_.warning("A station key is set, but this system offers no TLS with pre-shared keys." +
                          kCrLf + "Network Monitoring is not possible.");
        return;
    }
    // Without a key nothing proves who is calling, so the port is bound to this computer alone.
    // acceptClient checks the peer's address again.
    const QHostAddress address =
        secured() ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    // Tries again at once with a fresh listener. The count is kept in the station, so failures add
    // up over slots and calls; reaching the limit warns the user and puts the count back to its
    // start value.
    for (;;) {
        QTcpServer* listener = makeListener(k);
        // Slot k owns port basePort + k: with a base of 7000, slot 2 listens on 7002. The slot
        // takes the listener only after listen has succeeded.
        if (listener->listen(address, static_cast<quint16>(settings_.basePort + k))) {
            slot.listener = listener;
            status_.set("Listening to Network... ");
            view_.showClientName("");
            return;
        }
        listener->deleteLater();
        if (st_.listenRetries < kListenRetriesLimit) {
            ++st_.listenRetries;
            continue;
        }
        messages_.warning("Network Communication Timeout." + kCrLf + "Network Monitoring is not possible.");
        status_.set("");
        st_.listenRetries = kListenRetriesStart;
        return;
    }
}

// Both kinds of listener deliver their sockets through the same signal, so onPendingConnection
// need not know whether a key is in use.
QTcpServer* NetworkSession::makeListener(int k) {
    QTcpServer* listener = nullptr;
    if (secured()) {
        auto* keyed = new KeyedListener(preSharedKey(settings_.stationKey), this);
        connect(keyed, &KeyedListener::refused, this, [this](const QString& peer, const QString& reason) {
            view_.logLine("Refused a connection from " + peer.toStdString() +
                          ": the station key was not proved (" + reason.toStdString() + ")");
        });
        listener = keyed;
    } else {
        listener = new QTcpServer(this);
    }
    // This signal comes once the connection is in the pending queue, which newConnection does not
    // promise, so nextPendingConnection finds it.
    connect(listener, &QTcpServer::pendingConnectionAvailable, this, [this, k] { onPendingConnection(k); });
    return listener;
}

// Called in the middle of the client's TLS handshake. Identity and key must be set before
// returning, because the handshake goes on with whatever the authenticator then holds.
void NetworkSession::answerPreSharedKey(QSslPreSharedKeyAuthenticator* authenticator) const {
    authenticator->setIdentity(kPskIdentity);
    authenticator->setPreSharedKey(preSharedKey(settings_.stationKey));
}

void NetworkSession::closeListener(int k) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    if (!slot.listener)
        return;
    QTcpServer* listener = slot.listener;
    // Cleared first, so that anything called while the listener shuts down finds the slot without
    // one; the loop in onPendingConnection also ends on this.
    slot.listener = nullptr;
    // Handshakes still under way are closed with their listener and logged like any other refusal.
    if (auto* keyed = qobject_cast<KeyedListener*>(listener))
        keyed->abandonHandshakes("the server closed this port");
    // Disconnected only after abandonHandshakes, otherwise its refusals would not reach the log.
    listener->disconnect(this);
    listener->close();
    listener->deleteLater(); // it may be the sender of the signal being handled
}

// --- server -------------------------------------------------------------------------------------------

void NetworkSession::onPendingConnection(int k) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    // slot.listener is read again on each pass: a refused socket leaves it in place and the next
    // one is looked at, while an accepted one makes acceptClient close it, which ends the loop.
    while (slot.listener && slot.listener->hasPendingConnections()) {
        QTcpSocket* socket = slot.listener->nextPendingConnection();
        if (socket == nullptr)
            break;
        socket->setParent(this); // the listener goes when the session takes its socket
        acceptClient(k, socket);
    }
}

// Turns the socket away or makes it the one served session. Everything that can refuse comes
// first, so a refused peer changes no station state.
void NetworkSession::acceptClient(int k, QTcpSocket* socket) {
    const auto refuse = [&](const std::string& why) {
        if (!why.empty())
            view_.logLine("Refused a connection from " + peerText(socket) + ": " + why);
        socket->abort();
        socket->deleteLater();
    };
    if (!secured() && !isLoopback(socket->peerAddress()))
        return refuse("without a station key only this computer may connect");
    if (st_.clientConnected)
        return refuse(""); // a client station ignores connection requests
    // connectedSocket also finds a session in another slot, since each slot listens on its own
    // port and a second client may arrive there.
    if (st_.serving || connectedSocket() >= 0)
        return refuse("this station serves one client at a time");

    // The listener goes before the socket is attached, so the slot does not hold both.
    closeListener(k);
    attachSocket(k, socket, SocketRole::Serving);
    st_.serving = true;
    st_.acceptedRequestId = ++requestCount_;
    st_.sessionActive = true;
    st_.okReceived = true;
    st_.requestedChannels.fill(false);
    view_.setNodeMark(1, "S");
    view_.showConnected(true);
    view_.logLine("Accepted a client from " + peerText(socket));
    // Written directly and ahead of the queue, so the client has its reply before the first
    // configuration record. The dereference relies on kMsgConnectReply having a message entry.
    writeFrame(k, encodeShortFrame(*messageByNumber(kMsgConnectReply)));
    status_.set("Network Connect." + kCrLf + "Xfer Configuration. " + kCrLf);
    startConnectionSequence(k);
    emit clientAccepted(k);
}

// Builds the whole configuration as one list of steps and hands it over at once; the queue works
// through it later, so this returns before anything in it is sent.
void NetworkSession::startConnectionSequence(int k) {
    std::vector<SendStep> steps;
    steps.push_back(SendStep::pause(kPauseAfterReplyMs));
    steps.push_back(SendStep::frame(k, kMsgAcqConfig, " A", kPauseAfterStepMs));
    steps.push_back(SendStep::frame(k, kMsgAcqConfig, " A", kPauseAfterStepMs));
    for (int c = 1; c <= kChannels; ++c)
        steps.push_back(SendStep::frame(k, kMsgChannel, " I", kPauseAfterStepMs, c));
    // One frame for each pair of channel and tach, with a pause only after a channel's last tach.
    // With 4 tachs, t = 1 to 3 follow each other with 0 ms and t = 4 is followed by 50 ms.
    for (int c = 1; c <= kChannels; ++c)
        for (int t = 1; t <= kMaxTachs; ++t)
            steps.push_back(
                SendStep::frame(k, kMsgLimitSet, " L", t == kMaxTachs ? kPauseAfterStepMs : 0, c, t));
    steps.push_back(SendStep::frame(k, kMsgDioConfig, " R", kPauseAfterStepMs));
    steps.push_back(SendStep::frame(k, kMsgProjectStatus, " P", kPauseAfterStepMs));
    steps.push_back(SendStep::frame(k, kMsgGaugeSets, " G", kPauseAfterStepMs));
    steps.push_back(SendStep::frame(k, kMsgHistoryIndex, " R", kPauseAfterStepMs));
    // As the last step, this starts the periodic transfers only when the client has been sent the
    // complete configuration.
    steps.push_back(SendStep::run(k, [this, k] {
        slots_[static_cast<std::size_t>(k)].netTimer.start();
        emit configurationSent(k);
    }));
    queue_.push(std::move(steps));
}

// One periodic transfer: status records first, then live data if acquisition is on. If the
// connection is gone it returns without starting the timer again, which ends the cycle.
void NetworkSession::runTransfer(int k) {
    if (!validSocket(k))
        return;
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    slot.netTimer.stop();
    if (!isConnected(k))
        return;
    status_.set("Network Xfer." + kCrLf + "Timer: " + formatNumber(slot.netTimer.interval() / 1000.0, "#0") +
                " sec" + kCrLf);
    std::vector<SendStep> steps;
    steps.push_back(SendStep::frame(k, kMsgProjectStatus, " P"));
    steps.push_back(SendStep::frame(k, kMsgSwitchStatus, " S"));
    steps.push_back(SendStep::frame(k, kMsgGaugeSets, " G"));
    // Decided when the queue reaches this step and not when the run was queued, so a change of
    // acquisition or of the requested channels in between is still taken into account.
    steps.push_back(SendStep::run(k, [this, k] {
        std::vector<SendStep> live;
        if (st_.gAcqOn) {
            live.push_back(SendStep::frame(k, kMsgHistoryIndex, " R"));
            // Whole division: with 512 samples to a segment, a block of 2048 goes out as segments
            // 1 to 4, and a block shorter than one segment gives 0 and no waveform frames.
            const int segments = st_.gConfig.acq.BlockSize / kSegmentSamples;
            for (int c = 1; c <= kChannels; ++c)
                if (st_.requestedChannels[static_cast<std::size_t>(c)])
                    for (int s = 1; s <= segments; ++s)
                        live.push_back(SendStep::frame(k, kMsgTimeSegment, " T", 0, c, s));
            // The engine copies its next block into the display waveform for the next run.
            live.push_back(SendStep::run(k, [this] { actions_.live().displaySnapshotRequest = true; }));
        }
        // The interval counts from the end of this run. The session is checked again because it
        // may have ended while the frames were waiting.
        live.push_back(SendStep::run(k, [this, k] {
            if (st_.sessionActive && isConnected(k))
                slots_[static_cast<std::size_t>(k)].netTimer.start();
            emit transferRunFinished(k);
        }));
        queue_.insertNext(std::move(live));
    }));
    queue_.push(std::move(steps));
}

// --- client -------------------------------------------------------------------------------------------

void NetworkSession::selectNode(int row) {
    // Row 1 is this station and rows 2 to kNodes + 1 are the nodes of the table. Other rows, and
    // other security levels than 3, are ignored.
    if (st_.gSecurityLevel != 3 || row < 1 || row > kNodes + 1)
        return;
    const std::string host = nodeName(st_.nodeTable, row);
    if (row > 1 && host.empty())
        return;
    if (row == 1) {
        if (!leaveCurrentRole())
            return;
        // If a client session was open, leaveCurrentRole has already ended the role through
        // closeHandling, and endClientRole then returns at once.
        selectedRow_ = 1;
        endClientRole();
        return;
    }
    // The table counts from 0 and the grid's nodes from row 2, so row 2 reads NodeDelay[0].
    connectToHost(host, st_.nodeTable.NodeDelay[static_cast<std::size_t>(row - 2)], row);
}

// Returns true when the station is free to connect. Serving, or local acquisition outside a client
// session, is refused with a message; an open client session or a running attempt is closed.
bool NetworkSession::leaveCurrentRole() {
    if (st_.serving) {
        messages_.information("You can not be a Client and a Server at the same time.");
        return false;
    }
    if (st_.gAcqOn && !st_.clientConnected) {
        messages_.information("Turn off acquisition prior to making a Network Connection.");
        return false;
    }
    if (st_.clientConnected || attempt_.active)
        closeSession();
    return true;
}

void NetworkSession::connectToHost(const std::string& host, int32_t nodeDelay, int row) {
    if (!leaveCurrentRole())
        return;
    networkReset();
    int k = 0;
    // Looks for a slot without a socket. One that is listening counts as free, since tryNextPort
    // closes its listener.
    while (k < kNetSockets && slots_[static_cast<std::size_t>(k)].socket)
        ++k;
    if (k == kNetSockets)
        return;
    attempt_.active = true;
    attempt_.host = host;
    attempt_.socket = k;
    attempt_.portIndex = 0;
    attempt_.nodeDelay = nodeDelay;
    attempt_.row = row;
    // Reset here and not in tryNextPort, so a refusal on one port is remembered until the last
    // port has been tried.
    attempt_.keyRefused = false;
    // A row of 0 leaves the selected row as it was, for a host that was not picked from the grid.
    if (row > 0)
        selectedRow_ = row;
    tryNextPort();
}

QTcpSocket* NetworkSession::makeClientSocket() {
    if (!secured())
        return new QTcpSocket(this);
    auto* socket = new QSslSocket(this);
    socket->setSslConfiguration(stationKeyConfiguration());
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            [this](QSslPreSharedKeyAuthenticator* a) { answerPreSharedKey(a); });
    return socket;
}

// Makes one try on one port with a new socket. The outcome comes later, through
// onAttemptConnected, onSocketError or the attempt timer.
void NetworkSession::tryNextPort() {
    const int k = attempt_.socket;
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    const int port = settings_.remoteBasePort + attempt_.portIndex;
    status_.set("Connecting to " + attempt_.host + " on port " + std::to_string(port));
    // After a failed try closeHandling has made this slot listen again, so the listener has to go
    // before the next socket is attached.
    closeListener(k);
    if (slot.socket) {
        QTcpSocket* old = slot.socket;
        slot.socket = nullptr;
        retireSocket(old);
    }
    QTcpSocket* socket = makeClientSocket();
    attachSocket(k, socket, SocketRole::Client);
    // Must follow attachSocket, which clears the flag. While it is set, the slot does not count as
    // connected and errors lead to the next port.
    slot.connecting = true;
    const QString host = QString::fromStdString(attempt_.host);
    if (auto* ssl = qobject_cast<QSslSocket*>(socket)) {
        // With TLS the attempt succeeds on encrypted and not on connected: the TCP connection may
        // stand although the key is refused afterwards.
        connect(ssl, &QSslSocket::encrypted, this, &NetworkSession::onAttemptConnected);
        ssl->connectToHostEncrypted(host, static_cast<quint16>(port));
    } else {
        connect(socket, &QTcpSocket::connected, this, &NetworkSession::onAttemptConnected);
        socket->connectToHost(host, static_cast<quint16>(port));
    }
    // NodeOption is in seconds, so 3 waits 3000 ms for each port. The clamp turns negative values
    // into 0 and caps large ones before the multiplication.
    const int timeout = std::clamp(st_.nodeTable.NodeOption, 0, SendQueue::kMaxAckTimeoutSeconds);
    attempt_.timer.start(timeout * 1000);
}

void NetworkSession::onAttemptConnected() {
    if (!attempt_.active)
        return;
    const int k = attempt_.socket;
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    // Drops a signal from a socket of an earlier try that is no longer the slot's own.
    if (slot.socket.data() != sender())
        return;
    attempt_.timer.stop();
    // Only the flag is cleared; host, row and delay stay in attempt_, since finishClientConnect
    // and later messages still read them.
    attempt_.active = false;
    slot.connecting = false;
    st_.clientConnected = true;
    view_.showConnected(true);
    finishClientConnect(k);
}

// Comes from the timer or from onSocketError. It closes the failed socket and moves to the next
// port, or gives up after the last one.
void NetworkSession::onAttemptFailed() {
    const int k = attempt_.socket;
    if (!attempt_.active)
        return;
    attempt_.timer.stop();
    closeHandling(k);
    // With 3 client ports the indexes 0, 1 and 2 are tried; the third failure raises the index to
    // 3 and ends the attempt.
    if (++attempt_.portIndex < kClientPorts && !st_.clientConnected) {
        tryNextPort();
        return;
    }
    attempt_.active = false;
    if (st_.clientConnected)
        return;
    // With TLS the handshake tells a refused key apart from a server that is not there.
    messages_.warning("Unable to establish network connection to " + attempt_.host +
                      (attempt_.keyRefused ? kCrLf + "The server refused the station key." : std::string()));
    StartListening(0);
    selectedRow_ = 1;
    view_.selectNodeRow(1);
    emit connectFailed(QString::fromStdString(attempt_.host));
}

// Shows the client role and then asks the server for data. Row 1 gets "C" and the chosen server's
// row "S", whereas a serving station has "S" in row 1.
void NetworkSession::finishClientConnect(int k) {
    const std::string& host = attempt_.host;
    view_.setClientMenus(true);
    view_.setCaption("Varnek v." + formatNumber(kVersionMajor, "#0.") + formatNumber(kVersionMinor, "#0.") +
                     formatNumber(kVersionRevision, "#0      ") + host + "     ");
    status_.set("Connected to " + host);
    view_.setNodeMark(1, "C");
    if (attempt_.row > 1)
        view_.setNodeMark(attempt_.row, "S");
    view_.showClientName(host);
    actions_.removeMachinePicture();
    st_.clientSocketIndex = k;
    st_.connectedNodeDelay = attempt_.nodeDelay;
    // The first record this side sends. On the server it can also set the transfer interval, see
    // handleArrival.
    queue_.push(SendStep::frame(k, kMsgClientRequest));
    emit connectedToServer(k);
}

void NetworkSession::endClientRole() {
    // The view and the actions called below may lead back here. The guard and the cleared
    // clientConnected make such a call return at once, so clientRoleEnded is emitted once for each
    // role.
    if (endingClientRole_ || !st_.clientConnected)
        return;
    endingClientRole_ = true;
    st_.clientConnected = false;
    selectedRow_ = 1;
    view_.selectNodeRow(1);
    view_.setNodeMark(1, "");
    clearNodeMarks();
    actions_.clientRoleEnded();
    view_.setClientMenus(false);
    endingClientRole_ = false;
    emit clientRoleEnded();
}

// --- closing ------------------------------------------------------------------------------------------

void NetworkSession::closeSession() {
    // The attempt is cancelled first, so that closing its socket does not start a try on the next
    // port.
    attempt_.timer.stop();
    attempt_.active = false;
    const auto close = encodeShortFrame(*messageByNumber(kMsgClose));
    // Sockets that are still connecting or not yet encrypted are skipped: they have no session to
    // end.
    for (int k = 0; k < kNetSockets; ++k)
        if (isConnected(k))
            writeFrame(k, close); // no wait; the socket is flushed before it closes
    for (int k = 0; k < kNetSockets; ++k)
        closeHandling(k);
    clearNodeMarks();
}

// The common end for a slot, whether the peer left, an error occurred or this side closes. It also
// runs for slots without a socket, where it resets the session flags and tries to listen again if
// the slot has no listener.
void NetworkSession::closeHandling(int k) {
    if (!validSocket(k))
        return;
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    // Taken before the slot is cleared. A failed connection try has a socket but no session, so it
    // neither ends the client role nor emits connectionClosed.
    const bool hadSession = slot.socket && !slot.connecting;
    const SocketRole role = slot.role;
    // A keyed server closes a plain connection without a word: the client must not take that for an
    // ordinary end of its session.
    const bool closedUnanswered =
        hadSession && role == SocketRole::Client && !slot.heard && st_.clientConnected;
    // Queued steps for this socket go first, so that none of them reaches the next connection in
    // the same slot.
    queue_.dropSocket(k);
    if (slot.socket) {
        QTcpSocket* socket = slot.socket;
        // The slot lets go before the socket is retired, so the handlers from attachSocket no
        // longer match it and cannot close the slot a second time.
        slot.socket = nullptr;
        retireSocket(socket);
    }
    slot.connecting = false;
    slot.assembler.clear();
    slot.incompleteFrameTimer.stop();
    slot.netTimer.stop();
    slot.netTimer.setInterval(kTransferIntervalMs); // the next client asks for its own interval
    networkReset();
    if (!slot.listener)
        StartListening(k);
    // The slot is empty by now, so connectedSocket reports another session, if any; serving ends
    // when none is left.
    if (st_.serving && connectedSocket() < 0) {
        st_.serving = false;
        view_.setNodeMark(1, "");
    } else if (st_.clientConnected && hadSession && role == SocketRole::Client) {
        if (closedUnanswered)
            reportUnansweredConnection();
        endClientRole();
    }
    view_.showConnected(false);
    view_.setContinuousButtonColour(kWhite);
    // Emitted last, so a receiver sees the final flags and a slot that is ready for use.
    if (hadSession)
        emit connectionClosed(k);
}

// Called before the client role ends, when not one byte came from the server. The advice depends
// on this side: without a key of its own, a missing key is named as a possible cause.
void NetworkSession::reportUnansweredConnection() {
    messages_.warning(
        "The server at " + attempt_.host + " closed the connection without answering." + kCrLf +
        (secured() ? std::string("It does not accept this station now.")
                   : std::string("It requires the station key (network/key in settings.ini), or it does not "
                                 "accept this station now.")));
    emit connectFailed(QString::fromStdString(attempt_.host));
}

// Takes over a socket no slot holds any more and deletes it in one of three ways: at once if
// unconnected, after abort if it was still connecting, or once its last bytes are out.
void NetworkSession::retireSocket(QTcpSocket* socket) {
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        socket->flush();
        socket->disconnectFromHost(); // writes what is still buffered ("$ZZ") first
    }
    // disconnectFromHost can finish at once when nothing is buffered; disconnected would then have
    // been emitted before the connection below was made.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    if (socket->state() != QAbstractSocket::ClosingState) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    // For a peer that does not take the last bytes. The socket is the timer's context, so the call
    // is dropped if the socket has been deleted earlier.
    QTimer::singleShot(kRetireGraceMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void NetworkSession::clearNodeMarks() {
    // Starts at row 2 because row 1 carries this station's own mark, which its callers handle
    // apart.
    for (int row = 2; row <= kNodes + 1; ++row)
        view_.setNodeMark(row, "");
}

// --- receiving ----------------------------------------------------------------------------------------

void NetworkSession::attachSocket(int k, QTcpSocket* socket, SocketRole role) {
    // Shared by both roles. The state left from the slot's former connection is cleared here, so a
    // half-received frame cannot run into the new stream.
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    slot.socket = socket;
    slot.role = role;
    slot.connecting = false;
    slot.heard = false;
    // Started now so that the silence of a peer that sends nothing is counted from the connection
    // on.
    slot.lastHeard.start();
    slot.assembler.clear();
    // Limits what Qt buffers for a peer that sends faster than frames are handled; TCP then holds
    // the sender back.
    socket->setReadBufferSize(kReadBufferBytes);
    // The captured socket is compared with the slot's present one, so a late signal from a
    // replaced socket is ignored. The two handlers below do the same.
    connect(socket, &QIODevice::readyRead, this, [this, k, socket] {
        if (slots_[static_cast<std::size_t>(k)].socket == socket)
            onReadyRead(k);
    });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, k, socket](QAbstractSocket::SocketError e) {
        if (slots_[static_cast<std::size_t>(k)].socket == socket)
            onSocketError(k, e);
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, k, socket] {
        Slot& s = slots_[static_cast<std::size_t>(k)];
        // While connecting, a lost connection is left to errorOccurred, which moves the attempt to
        // the next port.
        if (s.socket == socket && !s.connecting)
            closeHandling(k);
    });
}

void NetworkSession::onReadyRead(int k) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    // Kept apart from slot.socket, because applying a frame can close the slot; comparing the two
    // shows this after each step.
    QTcpSocket* socket = slot.socket;
    const QByteArray data = socket->readAll();
    slot.heard = slot.heard || !data.isEmpty();
    if (!data.isEmpty())
        slot.lastHeard.start();
    // One read may hold part of a frame or several frames. Complete ones are returned, and the
    // rest waits in the assembler for the next read.
    FrameAssembler::Result result = slot.assembler.feed(
        {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
    // A stream that breaks the framing has no known next frame start, so the connection is closed
    // and frames returned with the problem are not applied.
    if (!result.problem.empty()) {
        view_.logLine("Closed the connection with " + peerText(socket) + ": it sent " + result.problem);
        closeHandling(k);
        return;
    }
    static const std::vector<uint8_t> ack = encodeShortFrame(*messageByNumber(kMsgAck));
    for (const std::vector<uint8_t>& frame : result.frames) {
        if (slot.socket != socket)
            return; // a frame before this one closed the connection
        Arrival arrival;
        try {
            // An exception while a record is applied closes this connection and goes no further,
            // so it does not reach Qt's event loop.
            arrival = ProcessMessage(services_, frame, k, slot.role);
        } catch (const std::exception& e) {
            const auto spec = messageByCode(frame);
            view_.logLine("Closed the connection with " + peerText(socket) + ": applying " +
                          (spec ? std::string(spec->code) : std::string("a frame")) + " failed: " + e.what());
            closeHandling(k);
            return;
        }
        // Sent after the frame was processed but before handleArrival, which may close the socket.
        // It depends on the size alone, so a refused record is acknowledged too and its sender
        // need not wait for a timeout.
        if (frame.size() >= kAcknowledgedFrameBytes && slot.socket == socket && isConnected(k))
            writeFrame(k, ack);
        handleArrival(k, arrival);
    }
    if (slot.socket != socket)
        return;
    // Further bytes do not restart a running timer, so a peer cannot stretch the limit by sending
    // a frame in tiny pieces; it stops when nothing is pending.
    if (slot.assembler.pending() == 0)
        slot.incompleteFrameTimer.stop();
    else if (!slot.incompleteFrameTimer.isActive())
        slot.incompleteFrameTimer.start();
}

void NetworkSession::handleArrival(int k, const Arrival& arrival) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    switch (arrival.kind) {
    case ArrivalKind::Acknowledgement:
        queue_.acknowledged();
        break;
    case ArrivalKind::Applied:
        // The client's delay is in seconds: 5 makes the interval 5000 ms. With 0 or less the
        // present interval stays, and closeHandling restores the default for the next client.
        if (arrival.number == kMsgClientRequest && arrival.transferDelay > 0)
            slot.netTimer.setInterval(arrival.transferDelay * 1000);
        emit frameApplied(arrival.number);
        break;
    case ArrivalKind::Refused:
        // A refused record is logged and the session goes on, unlike a broken frame or an
        // exception in onReadyRead.
        view_.logLine("Refused " + codeText(arrival.number) + " from " + peerText(slot.socket) + ": " +
                      arrival.problem);
        break;
    case ArrivalKind::WrongDirection:
        view_.logLine("Ignored " + codeText(arrival.number) + " from " + peerText(slot.socket) +
                      ": the peer's role does not send it");
        break;
    case ArrivalKind::CloseRequest:
        if (st_.clientConnected && slot.role == SocketRole::Client) {
            closeHandling(k); // ends the client role
        } else if (st_.serving) {
            // A serving station closes all slots, and closeHandling makes each of them listen
            // again for the next client.
            for (int j = 0; j < kNetSockets; ++j)
                closeHandling(j);
            st_.serving = false;
            clearNodeMarks();
        }
        break;
    case ArrivalKind::Unknown:
    case ArrivalKind::Incomplete:
    case ArrivalKind::ConnectionReply:
        break;
    }
}

void NetworkSession::onSocketError(int k, QAbstractSocket::SocketError error) {
    Slot& slot = slots_[static_cast<std::size_t>(k)];
    // During a try an error means that this port failed, not that a session ended, so it shows no
    // message of its own.
    if (slot.connecting) {
        // A keyed server may also just drop the connection during the handshake, so with a key set
        // that counts as a refusal too.
        if (error == QAbstractSocket::SslHandshakeFailedError ||
            (secured() && error == QAbstractSocket::RemoteHostClosedError))
            attempt_.keyRefused = true;
        // Decided from the event loop: the error may come from inside connectToHost.
        QTimer::singleShot(0, this, [this, k, socket = slot.socket] {
            // By the time this runs, the timer may have moved on to another port; the attempt, the
            // slot and the socket must all still match.
            if (attempt_.active && attempt_.socket == k &&
                slots_[static_cast<std::size_t>(k)].socket == socket)
                onAttemptFailed();
        });
        return;
    }
    // The peer closing its end is the normal finish and needs no error text. Other errors are
    // shown to the user of a client, while a server only logs them.
    if (error != QAbstractSocket::RemoteHostClosedError) {
        const std::string text = socketErrorText(error);
        if (slot.role == SocketRole::Client)
            messages_.warning(text);
        else
            view_.logLine("Closed the connection with " + peerText(slot.socket) + ": " + text);
    }
    closeHandling(k);
}

void NetworkSession::onSendFailed(int k, const QString& reason) {
    // Logged before closing, because afterwards the slot has no socket to take the address from.
    view_.logLine("Closed the connection with " + peerText(slots_[static_cast<std::size_t>(k)].socket) +
                  ": sending failed: " + reason.toStdString());
    closeHandling(k);
}

void NetworkSession::onUnacknowledged(int k, int seconds) {
    if (!validSocket(k))
        return;
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    // A client that does not answer would hold the one session this station serves: another client
    // could not connect. A server that does not answer costs its client only the wait.
    if (!slot.socket || slot.role != SocketRole::Serving)
        return;
    // A port timeout below 1 s sends on without waiting; the client is then given the timeout the node
    // editor shows for such a table, counted from the last bytes it sent.
    const int limit = seconds >= 1 ? seconds : shownPortTimeout(st_.nodeTable);
    // Example with seconds = 0 and a shown timeout of 5: at 3200 ms of silence the call returns,
    // at 5200 ms the client is closed. With seconds = 3 the queue has already waited, so the
    // client is closed at once. The 64-bit product cannot overflow.
    if (seconds < 1 && slot.lastHeard.isValid() && slot.lastHeard.elapsed() < qint64{limit} * 1000)
        return;
    view_.logLine("Closed the connection with " + peerText(slot.socket) + ": no acknowledgement within " +
                  std::to_string(limit) + " s");
    closeHandling(k);
}

// --- changes made on this side ------------------------------------------------------------------------

void NetworkSession::sendRecord(int number, int channel, int second) {
    const int k = connectedSocket();
    if (!inSession() || k < 0)
        return;
    queue_.push(SendStep::frame(k, number, {}, 0, channel, second));
}

// For requests that a client makes of its server; on a serving station the call has no effect.
void NetworkSession::sendShort(int number) {
    if (!st_.clientConnected)
        return;
    sendRecord(number);
}

void NetworkSession::sendConfiguration() {
    sendRecord(kMsgAcqConfig);
    for (int c = 1; c <= kChannels; ++c)
        sendRecord(kMsgChannel, c);
}

// The tach travels in the step's second index, the place runTransfer uses for the segment number.
void NetworkSession::sendLimits(int channel, int tach) {
    sendRecord(kMsgLimitSet, channel, tach);
}

void NetworkSession::sendDioConfig() {
    sendRecord(kMsgDioConfig);
}

void NetworkSession::sendSwitchStatus() {
    // Applying switches received from the server changes them here as well; without this test they
    // would be sent straight back.
    if (!st_.clientConnected || st_.applyingReceivedSwitches)
        return;
    sendRecord(kMsgSwitchStatus);
}

void NetworkSession::requestSnapshot() {
    sendShort(kMsgSnapshot);
}

void NetworkSession::requestContinuousStore() {
    sendShort(kMsgStartContinuous);
}

void NetworkSession::requestEraseHistory() {
    sendShort(kMsgEraseHistory);
}

void NetworkSession::requestProjectBackup(const std::string& path) {
    const int k = connectedSocket();
    if (!st_.clientConnected || k < 0)
        return;
    // Set before the step is queued, because the step carries only the message number and not the
    // path.
    st_.backupRequestPath = path;
    queue_.push(SendStep::frame(k, kMsgExportPath));
    // A step of its own, so the label changes when the queue gets past the request and not when
    // the request is queued.
    queue_.push(SendStep::run(k, [this] { status_.set("Requesting Project Backup"); }));
}

void NetworkSession::sendClientRequest() {
    if (!st_.clientConnected)
        return;
    sendRecord(kMsgClientRequest);
}

// --- state --------------------------------------------------------------------------------------------

bool NetworkSession::isConnected(int k) const {
    if (!validSocket(k))
        return false;
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    if (!slot.socket || slot.connecting || slot.socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const auto* ssl = qobject_cast<const QSslSocket*>(slot.socket.data());
    return ssl == nullptr || ssl->isEncrypted();
}

// Goes round the queue and does not wait: the socket buffers the bytes. A slot without a socket is
// passed over.
void NetworkSession::writeFrame(int k, std::span<const uint8_t> frame) {
    QTcpSocket* socket = slots_[static_cast<std::size_t>(k)].socket;
    if (socket)
        socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
}

NetworkSession::SocketState NetworkSession::socketState(int k) const {
    if (!validSocket(k))
        return SocketState::Closed;
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    if (slot.socket)
        return slot.connecting ? SocketState::Connecting : SocketState::Connected;
    // A socket takes precedence, so Listening is reported only for a slot with no connection or
    // try.
    return slot.listener && slot.listener->isListening() ? SocketState::Listening : SocketState::Closed;
}

uint16_t NetworkSession::listeningPort(int k) const {
    if (!validSocket(k))
        return 0;
    const Slot& slot = slots_[static_cast<std::size_t>(k)];
    return slot.listener && slot.listener->isListening() ? slot.listener->serverPort() : 0;
}

// Returns the lowest slot with a session, or -1. A socket whose peer has gone still counts until
// closeHandling has cleared the slot.
int NetworkSession::connectedSocket() const {
    for (int k = 0; k < kNetSockets; ++k) {
        const Slot& slot = slots_[static_cast<std::size_t>(k)];
        if (slot.socket && !slot.connecting)
            return k;
    }
    return -1;
}

void NetworkSession::setIncompleteFrameTimeoutMs(int ms) {
    // Applies to all slots; a timer that is already running starts again with the new interval.
    for (Slot& slot : slots_)
        slot.incompleteFrameTimer.setInterval(ms);
}

int NetworkSession::transferIntervalMs(int k) const {
    return validSocket(k) ? slots_[static_cast<std::size_t>(k)].netTimer.interval() : 0;
}

std::string NetworkSession::peerText(const QTcpSocket* socket) const {
    if (socket == nullptr)
        return "the peer";
    return socket->peerAddress().toString().toStdString() + " port " + std::to_string(socket->peerPort());
}

} // namespace varnek
