/*
 * Runs a mosquitto client on a worker thread. run() cycles through connectOnce(), serve() and
 * waitForRetry() until stop() sets stopping_; serve() alternates between sending what publish()
 * queued and giving the library a slice of network time. mutex_ guards queue_ and undelivered_,
 * which both threads use. Results travel the other way as lambdas posted to the object's own
 * thread, where they emit the signals. Messages flagged keep that miss their connection gather in
 * undelivered_ until takeUndelivered() fetches them.
 */
#include "fleet/MqttLink.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <mosquitto.h>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace varnek {

namespace {

// Bounds one quiet network wait, so a stop request or a newly queued message is noticed after
// about 50 ms.
constexpr int kLoopSliceMs = 50;

void initLibrary() {
    // mosquitto_lib_init() is not thread-safe, so several links share one guarded call.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string errorText(int rc) {
    // For a system error the library's text is the system's own.
    return rc == MOSQ_ERR_ERRNO ? std::string(std::strerror(errno)) : std::string(mosquitto_strerror(rc));
}

} // namespace

MqttLink::MqttLink(MqttLinkOptions options, WillSource will, QObject* parent)
    : QObject(parent), options_(std::move(options)), will_(std::move(will)) {
    initLibrary();
    // A null id makes the library invent one, which it accepts only with a clean session. The last
    // argument comes back as `self` in the callbacks.
    mosq_ = mosquitto_new(options_.clientId.empty() ? nullptr : options_.clientId.c_str(),
                          options_.cleanSession || options_.clientId.empty(), this);
    if (mosq_ == nullptr)
        throw std::runtime_error("Cannot create the broker connection.");
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq_, &MqttLink::onConnect);
    mosquitto_message_callback_set(mosq_, &MqttLink::onMessage);
    if (!options_.user.empty())
        mosquitto_username_pw_set(mosq_, options_.user.c_str(),
                                  options_.password.empty() ? nullptr : options_.password.c_str());
    if (options_.tls) {
        const char* caFile = options_.caFile.empty() ? nullptr : options_.caFile.c_str();
        const char* caPath = caFile ? nullptr : "/etc/ssl/certs";
        if (const int rc = mosquitto_tls_set(mosq_, caFile, caPath, nullptr, nullptr, nullptr);
            rc != MOSQ_ERR_SUCCESS) {
            // The destructor does not run when a constructor throws, so the handle is freed here.
            mosquitto_destroy(mosq_);
            throw std::runtime_error("Cannot use TLS for the broker: " + errorText(rc));
        }
    }
}

MqttLink::~MqttLink() {
    // The thread uses mosq_, so it has to be joined before the handle goes.
    stop();
    mosquitto_destroy(mosq_);
}

void MqttLink::start() {
    if (thread_.joinable())
        return;
    // Cleared before the thread exists: after an earlier stop(), run() would otherwise return at
    // once.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

bool MqttLink::publish(MqttMessage message) {
    // Checked without the lock, so a message can still enter the queue just as the link breaks;
    // the next connectOnce() clears it out.
    if (!connected_)
        return false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(message));
    }
    wake_.notify_one();
    return true;
}

void MqttLink::stop() {
    if (!thread_.joinable())
        return;
    {
        // Set under the mutex although atomic: otherwise the notification could fall between
        // waitForRetry()'s test and its sleep and be missed.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MqttLink::run() {
    int delayMs = options_.retryMinMs;
    while (!stopping_) {
        if (connectOnce()) {
            delayMs = options_.retryMinMs;
            serve();
            if (stopping_)
                break;
        }
        if (!waitForRetry(delayMs))
            break;
        // With the defaults the waits are 1000, 2000, 4000, 8000, 16000 and then 30000 ms, as
        // 32000 is cut to the ceiling. A successful connection starts the series again.
        delayMs = std::min(delayMs * 2, options_.retryMaxMs);
    }
}

bool MqttLink::connectOnce() {
    // The will is part of the connect request, so it has to be set before connecting.
    if (will_) {
        const MqttMessage will = will_();
        if (will.topic.empty())
            mosquitto_will_clear(mosq_);
        else
            mosquitto_will_set(mosq_, will.topic.c_str(), static_cast<int>(will.payload.size()),
                               will.payload.data(), will.qos, will.retain);
    }
    // -1 stands for no answer yet; onConnect() replaces it from within mosquitto_loop() with 0 for
    // accepted or a positive refusal code.
    connackCode_ = -1;
    int rc = mosquitto_connect_async(mosq_, options_.broker.host.c_str(), options_.broker.port,
                                     options_.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        reportDown("cannot reach " + options_.broker.host + ":" + std::to_string(options_.broker.port) +
                   ": " + errorText(rc));
        return false;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
    while (connackCode_ < 0 && !stopping_ && std::chrono::steady_clock::now() < deadline) {
        rc = mosquitto_loop(mosq_, kLoopSliceMs, 1);
        if (rc != MOSQ_ERR_SUCCESS)
            break;
    }
    // Still -1 after a timeout, a stop or a network error. A refusal is tested first because it
    // says more than the loop's error.
    if (connackCode_ != 0) {
        const std::string reason =
            connackCode_ > 0
                ? std::string("the broker refused the connection: ") + mosquitto_connack_string(connackCode_)
            : rc != MOSQ_ERR_SUCCESS ? "cannot reach " + options_.broker.host + ":" +
                                           std::to_string(options_.broker.port) + ": " + errorText(rc)
                                     : std::string("no answer from the broker");
        mosquitto_disconnect(mosq_);
        mosquitto_loop(mosq_, 0, 1);
        reportDown(reason);
        return false;
    }
    for (const std::string& pattern : options_.subscriptions)
        mosquitto_subscribe(mosq_, nullptr, pattern.c_str(), 0);
    // Whatever slipped into the queue as the last connection broke belongs to it, not to this one.
    dropQueue();
    // Set after dropQueue(), or messages accepted for this connection would be thrown out with the
    // old ones.
    connected_ = true;
    QMetaObject::invokeMethod(
        this, [this] { emit connected(); }, Qt::QueuedConnection);
    return true;
}

void MqttLink::serve() {
    while (true) {
        drainQueue();
        if (stopping_) {
            // Catches what was queued between the drain above and the stop request.
            drainQueue();
            connected_ = false;
            mosquitto_disconnect(mosq_);
            // Lets the goodbye (and what was sent just before it) leave.
            for (int i = 0; i < 4 && mosquitto_loop(mosq_, kLoopSliceMs, 1) == MOSQ_ERR_SUCCESS; ++i) {
            }
            return;
        }
        const int rc = mosquitto_loop(mosq_, kLoopSliceMs, 1);
        if (rc != MOSQ_ERR_SUCCESS) {
            connected_ = false;
            reportDown("connection lost: " + errorText(rc));
            dropQueue();
            return;
        }
    }
}

void MqttLink::drainQueue() {
    std::deque<MqttMessage> batch;
    {
        const std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    std::vector<MqttMessage> failed;
    for (MqttMessage& m : batch) {
        const int rc = mosquitto_publish(mosq_, nullptr, m.topic.c_str(), static_cast<int>(m.payload.size()),
                                         m.payload.data(), m.qos, m.retain);
        // Success means that the library took the message, not that the broker has it. A failed
        // message without keep is discarded.
        if (rc != MOSQ_ERR_SUCCESS && m.keep)
            failed.push_back(std::move(m));
    }
    giveBack(std::move(failed));
}

void MqttLink::dropQueue() {
    std::deque<MqttMessage> dropped;
    {
        const std::lock_guard lock(mutex_);
        dropped.swap(queue_);
    }
    std::vector<MqttMessage> kept;
    for (MqttMessage& m : dropped)
        if (m.keep)
            kept.push_back(std::move(m));
    giveBack(std::move(kept));
}

void MqttLink::giveBack(std::vector<MqttMessage> messages) {
    if (messages.empty())
        return;
    {
        const std::lock_guard lock(mutex_);
        for (MqttMessage& m : messages)
            undelivered_.push_back(std::move(m));
    }
    QMetaObject::invokeMethod(
        this, [this] { emit undelivered(); }, Qt::QueuedConnection);
}

std::vector<MqttMessage> MqttLink::takeUndelivered() {
    const std::lock_guard lock(mutex_);
    return std::exchange(undelivered_, {});
}

bool MqttLink::waitForRetry(int delayMs) {
    std::unique_lock lock(mutex_);
    // The predicate ignores wake-ups from publish(), so only a stop request ends the wait early.
    wake_.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return stopping_.load(); });
    return !stopping_;
}

void MqttLink::reportDown(const std::string& reason) {
    const QString text = QString::fromStdString(reason);
    QMetaObject::invokeMethod(
        this, [this, text] { emit disconnected(text); }, Qt::QueuedConnection);
}

void MqttLink::onConnect(mosquitto* /*mosq*/, void* self, int rc) {
    static_cast<MqttLink*>(self)->connackCode_ = rc;
}

void MqttLink::onMessage(mosquitto* /*mosq*/, void* self, const mosquitto_message* message) {
    auto* link = static_cast<MqttLink*>(self);
    const QString topic = QString::fromUtf8(message->topic);
    // A payload of exactly maxPayloadBytes passes: by default 262144 bytes are taken and 262145
    // refused.
    if (message->payloadlen < 0 ||
        static_cast<std::size_t>(message->payloadlen) > link->options_.maxPayloadBytes) {
        const qint64 bytes = message->payloadlen;
        QMetaObject::invokeMethod(
            link, [link, topic, bytes] { emit link->messageRefused(topic, bytes); }, Qt::QueuedConnection);
        return;
    }
    // The library frees the message after this callback, so the queued signal needs its own copy.
    const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
    QMetaObject::invokeMethod(
        link, [link, topic, payload] { emit link->messageReceived(topic, payload); }, Qt::QueuedConnection);
}

} // namespace varnek
