#pragma once
// One connection to an MQTT broker, run by a thread of its own so that nothing on the station's thread
// waits for the network: name look-up, connecting, sending and reading happen there. The owner's thread
// hands messages over through a queue and hears about the link through queued signals (connected,
// disconnected, messageReceived), so every handler runs on the owner's thread.
//
// The link keeps trying: after a failed attempt or a lost connection it waits 1 s, then twice as long
// each time up to the retry ceiling, and starts again. Before every attempt it asks the will source for
// the message the broker publishes should the connection break without a goodbye.

#include "fleet/FleetSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace varnek {

struct MqttMessage {
    std::string topic;
    std::string payload;
    int qos = 0;
    bool retain = false;
    /// Given back by takeUndelivered() when the link went down before it was sent.
    bool keep = false;
};

struct MqttLinkOptions {
    BrokerAddress broker;
    std::string clientId;
    bool tls = false;
    std::string caFile;
    std::string user;
    std::string password;
    /// False: the broker keeps the subscriptions and queues messages while the client is away (needs
    /// a client id).
    bool cleanSession = true;
    int keepAliveSeconds = 10;
    int retryMinMs = 1000;
    int retryMaxMs = 30000;
    int connectTimeoutMs = 10000;
    /// Subscribed after every connection.
    std::vector<std::string> subscriptions;
    /// A received message larger than this is dropped on the link's thread, never copied or decoded:
    /// anyone on the broker may publish to the topics we hear.
    std::size_t maxPayloadBytes = 256 * 1024;
};

class MqttLink : public QObject {
    Q_OBJECT

public:
    /// Called on the link's thread before every connection attempt: the will of that connection (an
    /// empty topic: none). It must only touch thread-safe state.
    using WillSource = std::function<MqttMessage()>;

    explicit MqttLink(MqttLinkOptions options, WillSource will = {}, QObject* parent = nullptr);
    /// Stops the thread; queued messages are sent first when connected.
    ~MqttLink() override;
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    /// Starts the thread, which connects and keeps the connection.
    void start();
    /// Queues a message for the link's thread. Returns false (and queues nothing) while the link is
    /// down: the caller keeps what must not be lost.
    bool publish(MqttMessage message);
    /// Sends what is queued, says goodbye to the broker and ends the thread. An attempt in progress is
    /// given up within a fraction of a second.
    void stop();
    bool isConnected() const { return connected_.load(); }
    /// The messages to keep that were queued but not sent because the link went down (also after
    /// stop()).
    std::vector<MqttMessage> takeUndelivered();

signals:
    void connected();
    /// The connection broke or an attempt failed; `reason` says why.
    void disconnected(const QString& reason);
    void messageReceived(const QString& topic, const QByteArray& payload);
    /// A message was dropped for its size (`bytes`, above maxPayloadBytes).
    void messageRefused(const QString& topic, qint64 bytes);
    /// Messages to keep could not be sent: takeUndelivered() has them.
    void undelivered();

private:
    void run();
    bool connectOnce();
    void serve();
    void drainQueue();
    bool waitForRetry(int delayMs);
    void dropQueue();
    void giveBack(std::vector<MqttMessage> messages);
    void reportDown(const std::string& reason);

    static void onConnect(mosquitto* mosq, void* self, int rc);
    static void onMessage(mosquitto* mosq, void* self, const mosquitto_message* message);

    MqttLinkOptions options_;
    WillSource will_;
    mosquitto* mosq_ = nullptr;
    std::thread thread_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<MqttMessage> queue_;
    std::vector<MqttMessage> undelivered_;
    // Only the link's thread touches these.
    int connackCode_ = -1;
};

} // namespace varnek
