/*
 * Accepts a socket, starts the server side of TLS and waits for the outcome: encryption hands the
 * socket on as a pending connection, while an error, a disconnection or the timeout refuses it.
 * handshakes_ keeps the refusal function of each undecided connection, so that abandonHandshakes
 * can end them from outside.
 */
#include "network/KeyedListener.h"

#include "network/StationKey.h"

#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTimer>
#include <memory>

namespace varnek {

KeyedListener::KeyedListener(QByteArray preSharedKey, QObject* parent)
    : QTcpServer(parent), key_(std::move(preSharedKey)) {}

void KeyedListener::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(stationKeyConfiguration());
    // Read while still connected, since Qt forgets the peer once the socket is disconnected.
    const QString peer = socket->peerAddress().toString() + " port " + QString::number(socket->peerPort());

    // Everything watching the handshake hangs on one object, dropped once the handshake is decided.
    auto* handshake = new QObject(socket);
    auto* timeout = new QTimer(handshake);
    timeout->setSingleShot(true);
    // Shared by the copies of the lambdas, so the first outcome wins and later signals do nothing.
    const auto decided = std::make_shared<bool>(false);
    const auto fail = [this, socket, handshake, peer, decided](const QString& reason) {
        if (*decided)
            return; // aborting below reports the disconnection as well
        *decided = true;
        handshakes_.erase(handshake);
        handshake->deleteLater();
        emit refused(peer, reason);
        socket->abort();
        socket->deleteLater();
    };
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, handshake,
            [this](QSslPreSharedKeyAuthenticator* a) { a->setPreSharedKey(key_); });
    connect(socket, &QSslSocket::encrypted, handshake, [this, socket, handshake, decided] {
        if (*decided)
            return;
        *decided = true;
        handshakes_.erase(handshake);
        // Deferred, because this slot runs in the watcher's own context; the timer goes with it as
        // its child.
        handshake->deleteLater();
        addPendingConnection(socket);
    });
    connect(socket, &QAbstractSocket::errorOccurred, handshake,
            [socket, fail] { fail(socket->errorString()); });
    connect(socket, &QAbstractSocket::disconnected, handshake,
            [fail] { fail("the peer closed the connection"); });
    connect(timeout, &QTimer::timeout, handshake, [fail] { fail("no handshake"); });
    handshakes_[handshake] = fail;
    timeout->start(kHandshakeMs);
    // Started last, when the signals are connected and the refusal function is registered.
    socket->startServerEncryption();
}

void KeyedListener::abandonHandshakes(const QString& reason) {
    const auto pending = handshakes_; // each failure removes its own entry
    for (const auto& [watcher, fail] : pending)
        fail(reason);
}

} // namespace varnek
