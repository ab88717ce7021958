#pragma once
// Listens for clients that must prove the station key. Every incoming connection does the TLS
// handshake with the pre-shared key first; only a connection whose handshake succeeded becomes a
// pending connection (pendingConnectionAvailable). A handshake that fails, that meets a peer speaking
// something else, or that does not finish within kHandshakeMs closes the connection and is reported
// with the peer's address.

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <map>

namespace varnek {

class KeyedListener : public QTcpServer {
    Q_OBJECT

public:
    static constexpr int kHandshakeMs = 10000;

    explicit KeyedListener(QByteArray preSharedKey, QObject* parent = nullptr);

    /// Closes the connections whose handshake is still under way, each reported by `refused` with
    /// `reason` (the listener is about to close).
    void abandonHandshakes(const QString& reason);

signals:
    /// A connection was closed before it proved the key: the peer's address and port, and why.
    void refused(QString peer, QString reason);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QByteArray key_;
    std::map<QObject*, std::function<void(const QString&)>> handshakes_; // by watcher object
};

} // namespace varnek
