/*
 * Runs the station's broker session from the signals of the link. A connection sends the births
 * and then the stored reports; a disconnection empties born_, the list that decides which channels
 * may send data, and from then on alarms and last values go to the store. Each round of births
 * restarts the sequence number and the report filter, so later data builds on it. Store writes and
 * repeated births are each spaced out by a single-shot timer.
 */
#include "fleet/FleetPublisher.h"

#include "fleet/MqttLink.h"
#include "fleet/StationMetrics.h"
#include "model/ByteCodec.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <exception>

namespace varnek {

namespace {

/// Last values are written to the store at most this often while the broker is out of reach.
constexpr int64_t kKeepValuesEveryMs = 5000;
constexpr int kBirthDeathQos = 1;

uint64_t wallClockMs() {
    return static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
}

// Works on its own copy, so the reports in the store keep their flags as they were.
std::vector<Metric> historical(std::vector<Metric> metrics) {
    for (Metric& m : metrics)
        m.historical = true;
    return metrics;
}

} // namespace

FleetPublisher::FleetPublisher(const Station& station, FleetSettings settings,
                               std::filesystem::path storeFile, LiveSource live, QObject* parent)
    : QObject(parent), st_(station), settings_(std::move(settings)), live_(std::move(live)),
      store_(storeFile, static_cast<std::size_t>(settings_.storeAlarms)), writer_(storeFile),
      filter_(settings_.deadbandPercent, settings_.minIntervalMs) {
    // The intervals are measured on this clock, so setting the computer's time neither stalls nor
    // hastens them. Wall-clock time goes only into the payloads.
    monotonic_.start();
    storeWriteTimer_.setSingleShot(true);
    connect(&storeWriteTimer_, &QTimer::timeout, this, &FleetPublisher::writeStoreNow);
    connect(&writer_, &FleetStoreWriter::writeFailed, this, [this](const QString& reason) {
        store_.writeFailed();
        emit problem(QStringLiteral("The broker store could not be written: ") + reason);
    });
    rebirthTimer_.setSingleShot(true);
    connect(&rebirthTimer_, &QTimer::timeout, this, &FleetPublisher::rebirth);
}

FleetPublisher::~FleetPublisher() {
    if (!link_) {
        writer_.finish();
        return;
    }
    if (state_ == LinkState::Online) {
        // A station that leaves on purpose says so; the will covers every other ending.
        Payload death{wallClockMs(), std::nullopt, nodeDeathMetrics(linkBdSeq_.load())};
        // The death carries linkBdSeq_, the number that the will and the births of this connection
        // also carry, so a host can tell which birth it ends.
        link_->publish(
            {topic(MessageType::NDEATH).text(), encodePayload(death), kBirthDeathQos, false, false});
    }
    // The order matters: the death is published while the link still runs, and the undelivered
    // messages are taken only after it has stopped, so that they are in the store before the last
    // write.
    link_->stop();
    onUndelivered();
    if (state_ != LinkState::Online)
        keepLastValues();
    // Whatever waits for its second goes now; the station does not leave before it is on the disk.
    writeStoreNow();
    writer_.finish();
}

void FleetPublisher::start() {
    // A second call does nothing, so there is one link at most.
    if (link_)
        return;
    try {
        // The store is read before the link exists, so the reports of an earlier run are there
        // when the first connection calls sendKept.
        store_.load();
    } catch (const std::exception& e) {
        // The damaged file is left for inspection; new events go to a fresh one beside it.
        std::error_code ec;
        // With the error code a failed rename does not throw, and the start goes on either way.
        std::filesystem::rename(store_.file(), store_.file().string() + ".damaged", ec);
        emit problem(QString::fromStdString(std::string("The broker store could not be read: ") + e.what()));
    }
    MqttLinkOptions options;
    options.broker = settings_.broker;
    options.clientId = "varnek-" + settings_.group + "-" + settings_.node;
    options.tls = settings_.tls;
    options.caFile = settings_.caFile;
    options.user = settings_.user;
    options.password = settings_.password;
    options.subscriptions = {topic(MessageType::NCMD).text(), std::string(kTopicNamespace) + "/STATE/+"};
    // The topic text is copied into the function below because the link's thread calls it; of this
    // object it then touches only the two atomic counters.
    const std::string deathTopic = topic(MessageType::NDEATH).text();
    auto will = [this, deathTopic] {
        // Every connection has a birth-death number of its own; its will carries it.
        const uint64_t bdSeq = nextBdSeq_.fetch_add(1) % 256;
        // The births and the death of the connection read the number from here. The counter itself
        // runs on and only the number sent wraps: the 257th will takes 256 % 256 and carries 0
        // again.
        linkBdSeq_ = bdSeq;
        return MqttMessage{deathTopic, encodePayload({wallClockMs(), std::nullopt, nodeDeathMetrics(bdSeq)}),
                           kBirthDeathQos, false, false};
    };
    link_ = std::make_unique<MqttLink>(std::move(options), std::move(will));
    connect(link_.get(), &MqttLink::connected, this, &FleetPublisher::onConnected);
    connect(link_.get(), &MqttLink::disconnected, this, &FleetPublisher::onDisconnected);
    connect(link_.get(), &MqttLink::messageReceived, this, &FleetPublisher::onMessage);
    connect(link_.get(), &MqttLink::undelivered, this, &FleetPublisher::onUndelivered);
    connect(link_.get(), &MqttLink::messageRefused, this, &FleetPublisher::onRefused);
    // The link starts only after its signals are connected, so none of its first events is missed.
    link_->start();
}

QString FleetPublisher::stateText() const {
    switch (state_) {
    case LinkState::Online:
        return QStringLiteral("Broker: online");
    case LinkState::Connecting:
        return QStringLiteral("Broker: connecting");
    case LinkState::Offline:
        break;
    }
    return QStringLiteral("Broker: offline");
}

void FleetPublisher::setState(LinkState state) {
    if (state_ == state)
        return;
    state_ = state;
    emit stateChanged();
}

Topic FleetPublisher::topic(MessageType type, const std::string& device) const {
    return {settings_.group, type, settings_.node, device};
}

// Sends only while online, and returns false when offline or when the link does not take the
// message. The sequence number moves on only after the link has taken it, so a refused message
// leaves no gap; after 255 comes 0.
bool FleetPublisher::send(MessageType type, const std::string& device, std::vector<Metric> metrics,
                          bool keep) {
    if (state_ != LinkState::Online || !link_)
        return false;
    Payload payload{wallClockMs(), seq_, std::move(metrics)};
    if (!link_->publish({topic(type, device).text(), encodePayload(payload), 0, false, keep}))
        return false;
    seq_ = (seq_ + 1) % 256;
    return true;
}

void FleetPublisher::onConnected() {
    lastProblem_.clear();
    // The state is set first because send refuses everything while it is not Online. The births
    // come before the kept reports because sendKept passes over devices that are not in born_.
    setState(LinkState::Online);
    sendBirths();
    sendKept();
}

void FleetPublisher::onDisconnected(const QString& reason) {
    lastProblem_ = reason;
    born_.clear();
    // A negative time makes the next block store the last values at once instead of waiting out
    // the interval from an earlier outage.
    lastValuesKeptMs_ = -1;
    // The link keeps trying on its own.
    setState(LinkState::Offline);
    emit stateChanged(); // the reason changed even when the state did not
}

void FleetPublisher::rebirth() {
    if (state_ != LinkState::Online)
        return;
    // With births at 10000 ms and a request at 10400 ms, 600 ms are left on the timer. Further
    // requests find it running and add nothing.
    const int64_t since = nowMs() - lastBirthsMs_;
    if (lastBirthsMs_ >= 0 && since < kRebirthEveryMs) {
        // Every STATE or command would otherwise cost a full set of births: one answers them all.
        if (!rebirthTimer_.isActive())
            rebirthTimer_.start(static_cast<int>(kRebirthEveryMs - since));
        return;
    }
    sendBirths();
}

void FleetPublisher::onRefused() {
    ++ignoredCommands_;
}

void FleetPublisher::sendBirths() {
    // These births also answer a request that is still waiting for the timer.
    rebirthTimer_.stop();
    lastBirthsMs_ = nowMs();
    ++birthRounds_;
    // The node's birth has to carry sequence number 0, so the counter goes back before it is sent.
    // With three channels the births take 0 to 3 and the first data message takes 4.
    seq_ = 0;
    filter_.forget();
    born_.clear();
    if (!send(MessageType::NBIRTH, {}, nodeBirthMetrics(st_, linkBdSeq_.load())))
        return;
    const LiveResults* live = live_ ? live_() : nullptr;
    for (const int c : publishedChannels(st_)) {
        std::vector<Metric> birth = deviceBirthMetrics(st_, live, c, severityOf(c));
        if (!send(MessageType::DBIRTH, channelDevice(c), birth))
            return;
        // The filter learns the values the birth has just announced, so the next block is compared
        // with them and does not report them again.
        filter_.sent(channelDevice(c), deviceValueMetrics(st_, live, c, severityOf(c)), nowMs());
        // A channel is listed only after its birth was taken. If the round breaks off, alarms of
        // the remaining channels go to the store.
        born_.push_back(c);
    }
}

void FleetPublisher::sendKept() {
    if (store_.empty())
        return;
    // Data may only follow the birth of its device, so reports of channels that were not born on
    // this connection are not sent.
    const auto bornDevice = [this](const std::string& device) {
        return std::ranges::find(born_, deviceChannel(device)) != born_.end();
    };
    // Values first, so that the events end up as the newest historical data.
    for (const StoredReport& values : store_.lastValues())
        if (bornDevice(values.device) && !send(MessageType::DDATA, values.device, historical(values.metrics)))
            return;
    const std::vector<StoredReport> alarms = store_.alarms();
    std::size_t sent = 0;
    for (const StoredReport& alarm : alarms) {
        // An alarm of an unborn device is counted like a sent one and leaves the store with them.
        // If the link refuses the third of three alarms, sent is 2 and only the third is put back.
        if (bornDevice(alarm.device) &&
            !send(MessageType::DDATA, alarm.device, historical(alarm.metrics), true))
            break;
        ++sent;
    }
    const std::vector<StoredReport> unsent(alarms.begin() + static_cast<std::ptrdiff_t>(sent), alarms.end());
    // A refusal among the last values returns before this point, so the store then stays whole for
    // the next connection.
    store_.clear();
    for (const StoredReport& alarm : unsent)
        store_.addAlarm(alarm);
    saveStore();
}

void FleetPublisher::blockProcessed() {
    const LiveResults* live = live_ ? live_() : nullptr;
    if (live == nullptr)
        return;
    if (state_ != LinkState::Online) {
        // After values were kept at 12000 ms, the next are kept by the first block at 17000 ms or
        // later.
        if (lastValuesKeptMs_ < 0 || nowMs() - lastValuesKeptMs_ >= kKeepValuesEveryMs)
            keepLastValues();
        return;
    }
    for (const int c : born_) {
        const std::string device = channelDevice(c);
        if (!filter_.ready(device, nowMs()))
            continue; // not even looked at: most blocks end here
        std::vector<Metric> changed =
            filter_.due(device, deviceValueMetrics(st_, live, c, severityOf(c)), nowMs());
        if (!changed.empty())
            send(MessageType::DDATA, device, std::move(changed));
    }
}

void FleetPublisher::alarmLogged(const AlarmRecord& alarm) {
    // Records without a valid channel number belong to no device and are neither sent nor stored.
    if (alarm.Channel < 1 || alarm.Channel > kChannels)
        return;
    const std::string device = channelDevice(alarm.Channel);
    std::vector<Metric> metrics = alarmMetrics(st_, alarm);
    const bool born = std::ranges::find(born_, static_cast<int>(alarm.Channel)) != born_.end();
    // The metrics are copied into send, not moved, because they are still needed for the store
    // when it fails. Alarms do not pass through the filter, so neither deadband nor interval holds
    // them back.
    if (born && send(MessageType::DDATA, device, metrics, true))
        return;
    store_.addAlarm({device, std::move(metrics)});
    saveStore();
}

void FleetPublisher::onUndelivered() {
    if (!link_)
        return;
    bool kept = false;
    for (const MqttMessage& m : link_->takeUndelivered()) {
        const std::optional<Topic> t = parseTopic(m.topic);
        if (!t)
            continue;
        try {
            Payload payload = decodePayload(m.payload);
            std::vector<Metric> metrics;
            for (Metric& metric : payload.metrics) {
                // The flag is cleared because sendKept sets it again when the report finally goes
                // out.
                metric.historical = false;
                metrics.push_back(std::move(metric));
            }
            store_.addAlarm({t->device, std::move(metrics)});
            kept = true;
        } catch (const DecodeError&) {
            // Only our own messages are given back; nothing else can be here.
        }
    }
    if (kept)
        saveStore();
}

void FleetPublisher::onMessage(const QString& topicText, const QByteArray& bytes) {
    const std::string text = topicText.toStdString();
    const std::string statePrefix = std::string(kTopicNamespace) + "/STATE/";
    // Host states are sorted out before any decoding, since their body is JSON while commands are
    // encoded payloads.
    if (text.rfind(statePrefix, 0) == 0) {
        // A monitoring host came online: it has not seen our births.
        const QJsonValue online = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("online"));
        // Broken JSON and a missing member both give a value that is not a Boolean, so both are
        // counted. A host that reports false is understood and needs no answer.
        if (!online.isBool())
            ++ignoredCommands_;
        else if (online.toBool())
            rebirth();
        return;
    }
    try {
        const Payload command =
            decodePayload(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        const Metric* rebirthRequest = command.find(kRebirthMetric);
        // A readable command without this metric is passed over and not counted as ignored.
        if (!rebirthRequest)
            return;
        // Only the Boolean true asks for births; a number that happens to be non-zero does not.
        const bool* request = std::get_if<bool>(&rebirthRequest->value);
        if (rebirthRequest->type != MetricType::Boolean || request == nullptr)
            ++ignoredCommands_;
        else if (*request)
            rebirth();
    } catch (const DecodeError&) {
        // A command we cannot read is ignored: anyone on the broker may publish to our topic.
        ++ignoredCommands_;
    }
}

void FleetPublisher::keepLastValues() {
    const LiveResults* live = live_ ? live_() : nullptr;
    // Returning here leaves lastValuesKeptMs_ alone, so the next block tries again without waiting
    // for the interval.
    if (live == nullptr || st_.CurrentIndex.TimeStamp <= 0.0)
        return;
    for (const int c : publishedChannels(st_))
        store_.setLastValues({channelDevice(c), deviceValueMetrics(st_, live, c, severityOf(c))});
    lastValuesKeptMs_ = nowMs();
    saveStore();
}

void FleetPublisher::saveStore() {
    if (!store_.unsaved() || storeWriteTimer_.isActive())
        return;
    // After a write at 2000 ms, an alarm at 2300 ms starts the timer with 700 ms. Alarms that
    // follow find it active and go out with the same write.
    const int64_t since = nowMs() - lastStoreWriteMs_;
    if (lastStoreWriteMs_ >= 0 && since < kStoreWriteEveryMs) {
        // A burst of alarms costs one write a second, however many there are.
        storeWriteTimer_.start(static_cast<int>(kStoreWriteEveryMs - since));
        return;
    }
    writeStoreNow();
}

void FleetPublisher::writeStoreNow() {
    // A direct call, as from the destructor, takes the place of the write the timer was waiting
    // for.
    storeWriteTimer_.stop();
    if (!store_.unsaved())
        return;
    writer_.submit(store_.takeWrite());
    lastStoreWriteMs_ = nowMs();
    ++storeWrites_;
}

ChannelSeverityState FleetPublisher::severityOf(int channel) const {
    return severity_ ? severity_(channel) : ChannelSeverityState{};
}

} // namespace varnek
