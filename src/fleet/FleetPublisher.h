#pragma once
// The station's side of the plant broker: an edge node whose devices are the channels in use. It
// publishes the births when the link comes up (and again on a rebirth command, when a monitoring host
// comes online, or when the project or its limits change), the channels' values by exception, every
// alarm event at once, and its death as the connection's will. While the broker is out of reach, alarm
// events and the last values go to the store beside the station files and follow as historical data
// when the link returns. Nothing here waits for the network or the disk: the link runs on its own
// thread, and the store's changes go to the disk at most once a second, appended, on a writer thread.
//
//     FleetPublisher fleet(station, settings, folder / kFleetStoreFile, [&] { return live(); });
//     fleet.start();
//     fleet.blockProcessed();     // after every block
//     fleet.alarmLogged(alarm);   // every alarm-log entry

#include "acquisition/LiveResults.h"
#include "fleet/FleetSettings.h"
#include "fleet/FleetStore.h"
#include "fleet/FleetStoreWriter.h"
#include "fleet/ReportByException.h"
#include "fleet/SparkplugTopic.h"
#include "fleet/StationMetrics.h"
#include "model/AlarmRecord.h"
#include "model/Station.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

namespace varnek {

class MqttLink;

/// The store's file in the station folder.
inline constexpr const char* kFleetStoreFile = "fleet-pending.bin";

class FleetPublisher : public QObject {
    Q_OBJECT

public:
    enum class LinkState { Connecting, Online, Offline };
    /// The live tables of the block just processed, or null before there are any.
    using LiveSource = std::function<const LiveResults*()>;
    /// How channel c stands for severity after the block just processed.
    using SeveritySource = std::function<ChannelSeverityState(int channel)>;

    FleetPublisher(const Station& station, FleetSettings settings, std::filesystem::path storeFile,
                   LiveSource live, QObject* parent = nullptr);
    /// Says goodbye to the broker (the node's death) and keeps what could not be sent.
    ~FleetPublisher() override;
    FleetPublisher(const FleetPublisher&) = delete;
    FleetPublisher& operator=(const FleetPublisher&) = delete;

    /// Reads the store and starts connecting.
    void start();
    /// Where the severity metrics of the channels come from (none until set).
    void setSeveritySource(SeveritySource severity) { severity_ = std::move(severity); }

    /// A block was processed: the values that moved go out (at most once per interval per channel).
    void blockProcessed();
    /// An alarm was logged: its event goes out at once, or to the store.
    void alarmLogged(const AlarmRecord& alarm);
    /// The births again: the project, its channels or limits changed, or a host asked. At most once
    /// per kRebirthEveryMs: a request inside that time is answered once when it has passed.
    void rebirth();
    static constexpr int64_t kRebirthEveryMs = 1000;
    /// The store's changes are forced to the disk at most this often, on the writer's thread.
    static constexpr int64_t kStoreWriteEveryMs = 1000;

    LinkState state() const { return state_; }
    /// "Broker: online", "Broker: connecting", "Broker: offline".
    QString stateText() const;
    /// Why the link is down (empty while online).
    const QString& lastProblem() const { return lastProblem_; }
    const FleetSettings& settings() const { return settings_; }
    const FleetStore& store() const { return store_; }
    /// Commands and host states not obeyed since start(): too large, unreadable, or a rebirth request
    /// whose value is not the Boolean true.
    int ignoredCommands() const { return ignoredCommands_; }
    /// The births sent since start() (the node's birth counts once per round).
    int birthRounds() const { return birthRounds_; }
    /// Durable writes of the store handed to its writer since construction.
    int storeWrites() const { return storeWrites_; }
    /// Waits until the store's writes handed over so far are on the disk.
    void finishStoreWrites() { writer_.finish(); }

signals:
    void stateChanged();
    /// Something the operator should know (the store could not be read or written).
    void problem(const QString& text);

private:
    void onConnected();
    void onDisconnected(const QString& reason);
    void onMessage(const QString& topic, const QByteArray& payload);
    void onUndelivered();
    void onRefused();
    void setState(LinkState state);
    void sendBirths();
    void sendKept();
    bool send(MessageType type, const std::string& device, std::vector<Metric> metrics, bool keep = false);
    Topic topic(MessageType type, const std::string& device = {}) const;
    void keepLastValues();
    ChannelSeverityState severityOf(int channel) const;
    void saveStore();
    void writeStoreNow();
    int64_t nowMs() const { return monotonic_.elapsed(); }

    const Station& st_;
    FleetSettings settings_;
    LiveSource live_;
    SeveritySource severity_;
    FleetStore store_;
    FleetStoreWriter writer_;
    QTimer storeWriteTimer_; // the next write, when the last was less than a second ago
    int64_t lastStoreWriteMs_ = -1;
    int storeWrites_ = 0;
    ReportByException filter_;
    std::unique_ptr<MqttLink> link_;
    std::vector<int> born_; // channels whose device was born on this connection
    // Read by the link's thread when it prepares the next connection's will.
    std::atomic<uint64_t> nextBdSeq_{0};
    std::atomic<uint64_t> linkBdSeq_{0};
    uint64_t seq_ = 0;
    LinkState state_ = LinkState::Connecting;
    QString lastProblem_;
    QElapsedTimer monotonic_;
    int64_t lastValuesKeptMs_ = -1;
    int64_t lastBirthsMs_ = -1;
    QTimer rebirthTimer_; // a rebirth asked for too soon after the last
    int ignoredCommands_ = 0;
    int birthRounds_ = 0;
};

} // namespace varnek
