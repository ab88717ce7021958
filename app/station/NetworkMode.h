#pragma once
// The network side of the station without a window: serving one client while acquiring (--serve), or
// running as a client that prints the live values it mirrors from a server (--connect HOST).

#include "acquisition/LiveResults.h"
#include "model/Clock.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "network/LiveTables.h"
#include "network/NetworkSession.h"
#include "network/NetworkView.h"
#include "network/ProjectActions.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace varnek {

/// What the network asks of the headless station's acquisition.
struct AcquisitionControl {
    /// The acquisition engine's live tables, or null while there is no engine.
    std::function<LiveResults*()> engineLive;
    /// The acquisition switch, as a client sets it.
    std::function<void(bool on)> setAcquisition;
    /// The save-continuously button.
    std::function<void()> toggleContinuousStore;
};

class NetworkMode : public QObject, public ProjectActions, private NetworkView {
    Q_OBJECT

public:
    /// Command-line settings win over the station settings.
    struct Options {
        std::optional<std::string> connectHost; // client mode when set
        std::optional<uint16_t> port;           // base port (client: the server's)
        std::optional<std::string> stationKey;
    };

    NetworkMode(Station& station, Project& project, AcquisitionControl control, UserMessages& messages,
                const Clock& clock, std::ostream& out, Options options);
    ~NetworkMode() override;

    /// Serving: listens on the base port and the one after it. False (the reason printed) when it cannot.
    bool startServing();
    /// Client: connects to the host; ended() reports the end of the session.
    void startClient();
    /// Ends a session that is going ("$ZZ" to the peer).
    void shutdown();

    // StationActions
    LiveResults& live() override;
    bool continuousStoreOn() const override { return st_.gContStoreOn; }
    void allocateBuffers() override;
    void moveGaugePointers() override;
    void setAcquisitionSwitch(bool on) override;
    void setLimitCheckSwitch(bool on) override;
    void setRelaysSwitch(bool on) override;
    void setContinuousStore(bool on) override { st_.gContStoreOn = on; }
    void snapshotStore() override;
    void toggleContinuousStore() override;
    void eraseHistory() override;

signals:
    /// Client mode is over: the server closed the session, or no connection came up.
    void ended(int exitStatus);

private:
    // NetworkView
    void logLine(const std::string& line) override;

    void onFrameApplied(int number);
    /// "client" while serving, "server" while a client.
    const char* peer() const;

    Station& st_;
    AcquisitionControl control_;
    std::ostream& out_;
    Options options_;
    SessionSettings settings_;
    LiveTables tables_;        // the engine's, or a client's mirror
    long channelsArrived_ = 0; // waveforms complete in the current transfer
    std::unique_ptr<NetworkSession> session_;
};

} // namespace varnek
