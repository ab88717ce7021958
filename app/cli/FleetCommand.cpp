/*
 * Shows the stations of one MQTT group as a text table, fed by the messages they publish.
 * parseFleetArguments yields the broker, group and mode; FleetWatch then runs on the Qt event
 * loop, driven by link signals and one timer. onMessage decodes each payload into the table and
 * requests births for a node the table reports as unborn, while the timer either reprints the
 * table or, with --once, decides when enough was heard. The watch announces itself online on
 * connecting and offline before it stops the link.
 */
#include "FleetCommand.h"

#include "Commands.h"
#include "fleet/FleetSettings.h"
#include "fleet/FleetTable.h"
#include "fleet/MqttLink.h"
#include "fleet/StationMetrics.h"
#include "storage/StationFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <unistd.h>

namespace varnek::cli {

namespace {

/// How long --once listens for births.
constexpr int kOnceListenMs = 4000;
/// ... and longer, up to this, while a station asked for its births has not given them.
constexpr int kOnceBirthWaitMs = 10000;
constexpr int kOnceCheckMs = 250;
constexpr int kRefreshMs = 2000;
/// A station is asked for its births at most this often.
constexpr qint64 kRebirthEveryMs = 5000;

struct FleetArguments {
    BrokerAddress broker;
    std::string group = kDefaultMqttGroup;
    bool once = false;
    std::string problem;
};

// Stops at the first problem and leaves it in the result; a missing --broker is noticed only after
// the loop. A repeated option takes its last value.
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
            // The group becomes one level of the subscription filter in linkOptions(), where a
            // slash or a wildcard would change which topics match.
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

/// The running view: listens to the group, asks stations for their births, prints the table.
class FleetWatch {
public:
    // Member order matters here: linkOptions() runs while link_ is being built and reads a_ and
    // hostId_, so both must stay declared ahead of link_. The process id in hostId_ gives views
    // running at the same time on one machine different client ids.
    FleetWatch(const FleetArguments& a, std::ostream& out, std::ostream& err)
        : a_(a), out_(out), err_(err), hostId_("varnek-cli-" + std::to_string(::getpid())),
          stateTopic_(std::string(kTopicNamespace) + "/STATE/" + hostId_),
          link_(linkOptions(),
                [this] {
                    return MqttMessage{stateTopic_, stateMessage(false), 1, false, false};
                }),
          table_(a.group) {
        QObject::connect(&link_, &MqttLink::connected, [this] {
            problem_.clear();
            // This view is a monitoring host: the stations hear that it came online and give their births.
            link_.publish({stateTopic_, stateMessage(true), 1, false, false});
        });
        QObject::connect(&link_, &MqttLink::disconnected,
                         [this](const QString& reason) { problem_ = reason; });
        QObject::connect(&link_, &MqttLink::messageReceived,
                         [this](const QString& topic, const QByteArray& bytes) { onMessage(topic, bytes); });
        QObject::connect(&tick_, &QTimer::timeout, [this] { a_.once ? onceTick() : print(); });
    }

    /// Runs until the table was printed once (--once) or the process is interrupted.
    int run() {
        sinceStart_.start();
        tick_.start(a_.once ? kOnceCheckMs : kRefreshMs);
        link_.start();
        QCoreApplication::exec();
        // The offline state has to go out before stop(), while there may still be a connection to
        // carry it.
        link_.publish({stateTopic_, stateMessage(false), 1, false, false});
        link_.stop();
        return status_;
    }

private:
    MqttLinkOptions linkOptions() const {
        MqttLinkOptions options;
        options.broker = a_.broker;
        options.clientId = hostId_;
        options.subscriptions = {std::string(kTopicNamespace) + "/" + a_.group + "/#"};
        applyStationLogin(options);
        return options;
    }

    void onMessage(const QString& topicText, const QByteArray& bytes) {
        const std::optional<Topic> topic = parseTopic(topicText.toStdString());
        if (!topic)
            return;
        try {
            // Decoding comes first, so a payload that cannot be decoded neither ends the wait for
            // a birth nor touches the table.
            const Payload payload =
                decodePayload(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            if (topic->type == MessageType::NBIRTH)
                awaitedBirths_.erase(topic->node);
            if (const std::optional<std::string> unborn = table_.apply(*topic, payload))
                askForBirths(*unborn);
        } catch (const DecodeError&) {
            // Someone else's message on our group's topics: not a station's.
        }
    }

    void askForBirths(const std::string& node) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // A node not asked before has 0 in the map, and the current time minus 0 is far above the
        // limit, so it is asked at once. Later, a request 3000 ms after the last is dropped and
        // one after 5000 ms goes out.
        if (now - rebirthAsked_[node] < kRebirthEveryMs)
            return;
        rebirthAsked_[node] = now;
        awaitedBirths_.insert(node);
        const Payload command{
            static_cast<uint64_t>(now), std::nullopt, {Metric(kRebirthMetric, MetricType::Boolean, true)}};
        link_.publish(
            {Topic{a_.group, MessageType::NCMD, node, {}}.text(), encodePayload(command), 0, false, false});
    }

    void onceTick() {
        const qint64 listened = sinceStart_.elapsed();
        // At 4250 ms the table is printed if no birth is awaited; with one outstanding the checks
        // go on every 250 ms until 10000 ms have passed. A station that never replies thus cannot
        // hold up --once for good.
        if (listened < kOnceListenMs || (!awaitedBirths_.empty() && listened < kOnceBirthWaitMs))
            return;
        // Failure needs both: no connection now and no station in the table. A link lost after
        // stations were heard still prints what they gave, and a connected broker without stations
        // prints the table as it is.
        if (!link_.isConnected() && table_.stations().empty()) {
            err_ << "varnek-cli: cannot reach the broker " << brokerText() << std::endl;
            status_ = kExitFailure;
        } else {
            out_ << table_.text() << std::flush;
        }
        QCoreApplication::exit(status_);
    }

    void print() {
        if (terminal_)
            out_ << "\x1b[H\x1b[2J"; // from the top of a cleared screen
        out_ << table_.text();
        if (!link_.isConnected())
            out_ << "\n(broker " << brokerText() << " not reached)\n";
        out_ << std::flush;
    }

    /// "host:port (why it is out of reach)".
    std::string brokerText() const {
        return a_.broker.host + ":" + std::to_string(a_.broker.port) +
               (problem_.isEmpty() ? "" : " (" + problem_.toStdString() + ")");
    }

    // A reference, so the arguments must outlive the watch; runFleet keeps them in a local
    // declared before it.
    const FleetArguments& a_;
    std::ostream& out_;
    std::ostream& err_;
    // Screen codes are wanted only on a real terminal: standard output must be one, and out_ must
    // be std::cout itself. Otherwise the tables simply follow one another.
    const bool terminal_ = ::isatty(STDOUT_FILENO) != 0 && &out_ == &std::cout;
    const std::string hostId_;
    const std::string stateTopic_;
    MqttLink link_;
    FleetTable table_;
    std::map<std::string, qint64> rebirthAsked_;
    std::set<std::string> awaitedBirths_;
    QString problem_;
    QTimer tick_;
    QElapsedTimer sinceStart_;
    int status_ = kExitOk;
};

} // namespace

int runFleet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const FleetArguments a = parseFleetArguments(args);
    if (!a.problem.empty()) {
        err << "varnek-cli: " << a.problem << std::endl;
        return kExitFailure;
    }
    // QCoreApplication keeps references to argc and argv for its whole life, so they are static.
    // The name is a writable array because argv holds char pointers that are not const.
    static int argc = 1;
    static char name[] = "varnek-cli";
    static char* argv[] = {name, nullptr};
    // An application that already exists is used as it is, since Qt allows one per process. ownApp
    // is declared before watch so that the watch, with its timer and link, is destroyed first.
    std::optional<QCoreApplication> ownApp;
    if (QCoreApplication::instance() == nullptr)
        ownApp.emplace(argc, argv);
    FleetWatch watch(a, out, err);
    return watch.run();
}

} // namespace varnek::cli
