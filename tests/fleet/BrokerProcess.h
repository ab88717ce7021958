#pragma once
// A real MQTT broker for the fleet tests: `mosquitto` started on a free loopback port with a
// configuration of the test's own, stopped and started again on the same port, and a subscriber that
// decodes every payload it hears in a group.

#include "fleet/MqttLink.h"
#include "fleet/SparkplugPayload.h"
#include "fleet/SparkplugTopic.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnek::test {

/// The broker program, or nothing when it is not installed.
std::optional<std::filesystem::path> mosquittoProgram();

/// Skips the test with a clear message when the broker program is missing.
#define VARNEK_NEED_BROKER()                                                                                 \
    do {                                                                                                     \
        if (!::varnek::test::mosquittoProgram()) {                                                           \
            GTEST_SKIP() << "mosquitto is not installed (Debian package mosquitto, installed by "            \
                            "scripts/install-deps): the broker tests need it";                               \
        }                                                                                                    \
    } while (false)

class BrokerProcess {
public:
    BrokerProcess();
    ~BrokerProcess();
    BrokerProcess(const BrokerProcess&) = delete;
    BrokerProcess& operator=(const BrokerProcess&) = delete;

    /// Starts the broker and waits until it takes connections. False when it did not come up.
    bool start();
    /// Stops it (it saves what it keeps for absent clients) and waits for its end.
    void stop();
    uint16_t port() const { return port_; }
    /// "127.0.0.1:<port>".
    std::string address() const;
    /// What the broker printed.
    std::string log() const;

private:
    TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<QProcess> process_;
};

struct HeardMessage {
    Topic topic;
    Payload payload;
};

/// Hears every message of a group; keeps its session on the broker across a broker restart, so that
/// nothing published while it reconnects is missed.
class GroupListener {
public:
    GroupListener(uint16_t port, const std::string& group);

    bool waitConnected();
    const std::vector<HeardMessage>& messages() const { return messages_; }
    /// The messages of `node`, in the order heard.
    std::vector<HeardMessage> of(const std::string& node) const;
    /// Payloads that did not decode.
    int undecodable() const { return undecodable_; }
    MqttLink& link() { return *link_; }

private:
    std::unique_ptr<MqttLink> link_;
    std::vector<HeardMessage> messages_;
    int undecodable_ = 0;
};

} // namespace varnek::test
