/*
 * Runs a mosquitto broker of the tests' own on the loopback address and records what is published
 * to it. The constructor picks a port and writes the configuration, start() launches the program
 * and waits until the port answers, and stop() ends it. A listener given the same port subscribes
 * to one group's topics and keeps the decoded messages, which can then be picked out by node.
 */
#include "BrokerProcess.h"

#include "model/ByteCodec.h"
#include "support/EventLoop.h"
#include "support/FreePorts.h"

#include <QStandardPaths>
#include <QTcpSocket>
#include <fstream>

namespace varnek::test {

std::optional<std::filesystem::path> mosquittoProgram() {
    // Debian puts the broker in /usr/sbin, which an ordinary user's PATH may lack.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (!found.isEmpty())
        return found.toStdString();
    // Given explicit directories, the search looks there and no longer in PATH.
    const QString sbin = QStandardPaths::findExecutable(
        QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (!sbin.isEmpty())
        return sbin.toStdString();
    return std::nullopt;
}

BrokerProcess::BrokerProcess() {
    ensureApplication();
    // A port of 0 is taken by start() as a failure.
    port_ = freeBasePort();
    std::ofstream config(dir_ / "mosquitto.conf");
    config << "listener " << port_ << " 127.0.0.1\n"
           << "allow_anonymous true\n"
           // A listener that keeps its session hears what was published while it reconnected.
           << "persistence true\n"
           << "persistence_location " << dir_.path().string() << "/\n"
           << "queue_qos0_messages true\n"
           << "log_dest stdout\n";
}

BrokerProcess::~BrokerProcess() {
    stop();
}

// Returns true once the broker accepts connections, since a started process may not be listening
// yet.
bool BrokerProcess::start() {
    const auto program = mosquittoProgram();
    if (!program || port_ == 0)
        return false;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(QString::fromStdString(program->string()),
                    {QStringLiteral("-c"), QString::fromStdString((dir_ / "mosquitto.conf").string())});
    if (!process_->waitForStarted(10000))
        return false;
    return waitUntil(
               [this] {
                   // A broker that has exited ends the wait at once; the state check after the
                   // wait then turns this into a failure.
                   if (process_->state() != QProcess::Running)
                       return true;
                   QTcpSocket probe;
                   probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
                   return probe.waitForConnected(200);
               },
               20000) &&
           process_->state() == QProcess::Running;
}

void BrokerProcess::stop() {
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    // A polite end comes first, so that the broker can save its sessions for a later start(); it
    // is killed only after ten seconds.
    process_->terminate();
    if (!process_->waitForFinished(10000))
        process_->kill();
    process_->waitForFinished(5000);
}

std::string BrokerProcess::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

// Reading empties the buffer, so a second call returns only what was written since the first.
std::string BrokerProcess::log() const {
    return process_ ? process_->readAllStandardOutput().toStdString() : std::string();
}

GroupListener::GroupListener(uint16_t port, const std::string& group) {
    MqttLinkOptions options;
    options.broker = {"127.0.0.1", port};
    options.clientId = "fleet-test-listener";
    // The broker finds the kept session by the client id. Two listeners connected at once would
    // share that id and push each other off.
    options.cleanSession = false;
    options.retryMinMs = 100;
    options.retryMaxMs = 200;
    options.subscriptions = {std::string(kTopicNamespace) + "/" + group + "/#"};
    link_ = std::make_unique<MqttLink>(options);
    // Connected before the link starts, so no early message is missed. The handler holds this
    // object's address, so the listener must stay where it is.
    QObject::connect(
        link_.get(), &MqttLink::messageReceived, [this](const QString& topic, const QByteArray& bytes) {
            const std::optional<Topic> t = parseTopic(topic.toStdString());
            // Commands to nodes and topics that cannot be parsed are left out and not counted.
            if (!t || t->type == MessageType::NCMD)
                return;
            try {
                messages_.push_back({*t, decodePayload(std::string_view(
                                             bytes.constData(), static_cast<std::size_t>(bytes.size())))});
            } catch (const DecodeError&) {
                // Counted instead of rethrown, because an exception must not leave a Qt signal
                // handler.
                ++undecodable_;
            }
        });
    link_->start();
}

bool GroupListener::waitConnected() {
    return waitUntil([this] { return link_->isConnected(); }, 20000);
}

std::vector<HeardMessage> GroupListener::of(const std::string& node) const {
    std::vector<HeardMessage> out;
    for (const HeardMessage& m : messages_)
        if (m.topic.node == node)
            out.push_back(m);
    return out;
}

} // namespace varnek::test
