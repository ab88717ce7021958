#include "FleetCommand.h"

#include "Commands.h"
#include "fleet/FleetSettings.h"
#include "fleet/FleetTable.h"
#include "fleet/MqttLink.h"
#include "fleet/StationMetrics.h"
#include "storage/StationFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace varnek::cli {

namespace {

/// How long --once listens for births.
constexpr int kOnceListenMs = 4000;
constexpr int kRefreshMs = 2000;
/// A station is asked for its births at most this often.
constexpr qint64 kRebirthEveryMs = 5000;

struct FleetArguments {
    BrokerAddress broker;
    std::string group = kDefaultMqttGroup;
    bool once = false;
    std::string problem;
};

FleetArguments parseFleetArguments(const std::vector<std::string>& args) {
    FleetArguments a;
    bool brokerGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--once") {
            a.once = true;
            continue;
        }
        if (arg != "--broker" && arg != "--group") {
            a.problem = "fleet: unknown argument " + arg;
            return a;
        }
        if (i + 1 >= args.size()) {
            a.problem = "fleet: " + arg + " needs a value";
            return a;
        }
        const std::string& value = args[++i];
        if (arg == "--group") {
            if (!validTopicId(value)) {
                a.problem = "fleet: the group must not be empty or hold \"/\", \"+\" or \"#\"";
                return a;
            }
            a.group = value;
            continue;
        }
        const auto address = parseBrokerAddress(value, kDefaultMqttPort);
        if (!address) {
            a.problem = "fleet: not a broker address: " + value + " (HOST or HOST:PORT)";
            return a;
        }
        a.broker = *address;
        brokerGiven = true;
    }
    if (!brokerGiven)
        a.problem = "fleet needs: --broker HOST[:PORT] [--group G] [--once]";
    return a;
}

/// Login and TLS of the station folder's broker settings.
void applyStationLogin(MqttLinkOptions& options) {
    try {
        const StationSettings settings = StationSettings::inFolder(StationFolder::fromEnvironment().path());
        options.user = settings.value(kMqttUserKey, "");
        options.password = settings.value(kMqttPasswordKey, "");
        const std::string tls = settings.value(kMqttTlsKey, "");
        options.tls = tls == "1" || tls == "true" || tls == "yes" || tls == "on";
        options.caFile = settings.value(kMqttCaFileKey, "");
    } catch (const std::exception&) {
        // No station folder: an anonymous plain connection.
    }
}

std::string stateMessage(bool online) {
    QJsonObject state;
    state.insert(QStringLiteral("online"), online);
    state.insert(QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch());
    return QJsonDocument(state).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

int runFleet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const FleetArguments a = parseFleetArguments(args);
    if (!a.problem.empty()) {
        err << "varnek-cli: " << a.problem << std::endl;
        return kExitFailure;
    }
    static int argc = 1;
    static char name[] = "varnek-cli";
    static char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> ownApp;
    if (QCoreApplication::instance() == nullptr)
        ownApp.emplace(argc, argv);

    // This viewer is a monitoring host: the stations hear that it came online and give their births.
    const std::string hostId = "varnek-cli-" + std::to_string(::getpid());
    const std::string stateTopic = std::string(kTopicNamespace) + "/STATE/" + hostId;
    MqttLinkOptions options;
    options.broker = a.broker;
    options.clientId = hostId;
    options.subscriptions = {std::string(kTopicNamespace) + "/" + a.group + "/#"};
    applyStationLogin(options);
    MqttLink link(options, [stateTopic] {
        return MqttMessage{stateTopic, stateMessage(false), 1, false, false};
    });

    FleetTable table(a.group);
    std::map<std::string, qint64> rebirthAsked;
    QString problem;
    QObject::connect(&link, &MqttLink::connected, [&] {
        problem.clear();
        link.publish({stateTopic, stateMessage(true), 1, false, false});
    });
    QObject::connect(&link, &MqttLink::disconnected, [&](const QString& reason) { problem = reason; });
    QObject::connect(&link, &MqttLink::messageReceived,
                     [&](const QString& topicText, const QByteArray& bytes) {
                         const std::optional<Topic> topic = parseTopic(topicText.toStdString());
                         if (!topic)
                             return;
                         try {
                             const Payload payload = decodePayload(
                                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
                             const std::optional<std::string> unborn = table.apply(*topic, payload);
                             const qint64 now = QDateTime::currentMSecsSinceEpoch();
                             if (unborn && now - rebirthAsked[*unborn] >= kRebirthEveryMs) {
                                 rebirthAsked[*unborn] = now;
                                 const Payload command{static_cast<uint64_t>(now),
                                                       std::nullopt,
                                                       {Metric(kRebirthMetric, MetricType::Boolean, true)}};
                                 link.publish({Topic{a.group, MessageType::NCMD, *unborn, {}}.text(),
                                               encodePayload(command), 0, false, false});
                             }
                         } catch (const DecodeError&) {
                             // Someone else's message on our group's topics: not a station's.
                         }
                     });

    int status = kExitOk;
    QTimer refresh;
    const bool terminal = ::isatty(STDOUT_FILENO) != 0 && &out == &std::cout;
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        if (a.once) {
            if (!link.isConnected() && table.stations().empty()) {
                err << "varnek-cli: cannot reach the broker " << a.broker.host << ":" << a.broker.port
                    << (problem.isEmpty() ? "" : " (" + problem.toStdString() + ")") << std::endl;
                status = kExitFailure;
            } else {
                out << table.text() << std::flush;
            }
            QCoreApplication::exit(status);
            return;
        }
        if (terminal)
            out << "\x1b[H\x1b[2J"; // from the top of a cleared screen
        out << table.text();
        if (!link.isConnected())
            out << "\n(broker " << a.broker.host << ":" << a.broker.port << " not reached"
                << (problem.isEmpty() ? "" : ": " + problem.toStdString()) << ")\n";
        out << std::flush;
    });
    refresh.start(a.once ? kOnceListenMs : kRefreshMs);
    link.start();
    QCoreApplication::exec();
    link.publish({stateTopic, stateMessage(false), 1, false, false});
    link.stop();
    return status;
}

} // namespace varnek::cli
