#include "NetworkMode.h"

#include "StatusLine.h"
#include "model/Format.h"
#include "monitor/AlarmEvents.h"
#include "monitor/StorageTriggers.h"
#include "network/NetFrame.h"
#include "network/NetworkSettings.h"
#include "network/NodeTableEdit.h"
#include "network/NodeTableFile.h"
#include "storage/StationSettings.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace varnek {

namespace {

StationSettings settingsOf(const Project& project) {
    return StationSettings::inFolder(project.stationFolder().path());
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

} // namespace

NetworkMode::NetworkMode(Station& station, Project& project, AcquisitionControl control,
                         UserMessages& messages, const Clock& clock, std::ostream& out, Options options)
    : ProjectActions(project, varnek::exportFolder(settingsOf(project), station.gProjectBase)), st_(station),
      control_(std::move(control)), out_(out), options_(std::move(options)),
      settings_(sessionSettings(settingsOf(project))),
      tables_(station, [this] { return control_.engineLive ? control_.engineLive() : nullptr; }) {
    if (options_.port) {
        settings_.basePort = *options_.port;
        settings_.remoteBasePort = *options_.port;
    }
    if (options_.stationKey)
        settings_.stationKey = *options_.stationKey;
    // A client only connects out, so it never competes for the ports of a server on the same computer.
    settings_.listen = !options_.connectHost;
    NetworkView& view = *this;
    session_ = std::make_unique<NetworkSession>(station, *this, view, clock, messages, settings_);
    connect(session_.get(), &NetworkSession::frameApplied, this, &NetworkMode::onFrameApplied);
}

NetworkMode::~NetworkMode() = default;

bool NetworkMode::startServing() {
    session_->SetUpNetNodes();
    if (st_.nodeTable.NodeOption < 1)
        st_.nodeTable.NodeOption = kDefaultPortTimeout; // each frame waits for its acknowledgement
    if (session_->socketState(0) != NetworkSession::SocketState::Listening)
        return false;
    out_ << "Serving on ports " << settings_.basePort << " and " << settings_.basePort + 1
         << (settings_.stationKey.empty() ? " (this computer only)." : " (station key required).")
         << std::endl;
    connect(session_.get(), &NetworkSession::configurationSent, this,
            [this] { out_ << "Configuration sent to the client." << std::endl; });
    connect(session_.get(), &NetworkSession::connectionClosed, this,
            [this] { out_ << "Client session ended; listening again." << std::endl; });
    return true;
}

void NetworkMode::startClient() {
    try {
        st_.nodeTable = loadNodeTable(st_.gProjectBase);
    } catch (const std::exception& e) {
        out_ << "warning: " << e.what() << std::endl;
    }
    if (st_.nodeTable.NodeOption < 1)
        st_.nodeTable.NodeOption = kDefaultPortTimeout;
    st_.gAcqOn = false;
    const std::string host = *options_.connectHost;
    connect(session_.get(), &NetworkSession::connectedToServer, this, [this, host] {
        out_ << "Connected to " << host << "." << std::endl;
        // The waveforms of every channel, as an open plot window asks for them.
        for (int c = 1; c <= kChannels; ++c)
            st_.wantedChannels[static_cast<std::size_t>(c)] = true;
        session_->sendClientRequest();
    });
    connect(session_.get(), &NetworkSession::connectFailed, this, [this] { emit ended(1); });
    connect(session_.get(), &NetworkSession::clientRoleEnded, this, [this] {
        out_ << "Session ended." << std::endl;
        emit ended(0);
    });
    session_->connectToHost(host, 0);
}

void NetworkMode::shutdown() {
    if (st_.serving || st_.clientConnected)
        session_->closeSession();
}

LiveResults& NetworkMode::live() {
    return tables_.live();
}

void NetworkMode::allocateBuffers() {
    tables_.allocateBuffers();
}

void NetworkMode::moveGaugePointers() {
    out_ << "mirror " << statusLine(st_, live()) << std::endl;
}

void NetworkMode::onFrameApplied(int number) {
    if (number != kMsgTimeSegment || !st_.gNewData || !st_.clientConnected)
        return;
    // gNewData comes with the last segment of each channel; the line follows the last channel asked for.
    st_.gNewData = false;
    const auto wanted = std::count(st_.wantedChannels.begin() + 1, st_.wantedChannels.end(), true);
    if (++channelsArrived_ < wanted)
        return;
    channelsArrived_ = 0;
    const LiveResults& tables = live();
    const auto n = static_cast<std::size_t>(std::max(tables.blockSize, 0));
    if (n == 0 || tables.DisplayTimeBlock.size() < n * kChannels)
        return;
    std::string line = "waveforms block " + std::to_string(st_.CurrentIndex.BlockNumber) + ":";
    for (int c = 1; c <= kChannels; ++c) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = tables.DisplayTimeBlock[static_cast<std::size_t>(c - 1) * n + i];
            sum += v * v;
        }
        line += "  ch " + std::to_string(c) + " rms " + FormatValue(std::sqrt(sum / static_cast<double>(n)));
    }
    out_ << line << std::endl;
}

void NetworkMode::setAcquisitionSwitch(bool on) {
    out_ << "Acquisition switched " << onOff(on) << " by the " << peer() << "." << std::endl;
    if (st_.clientConnected || !control_.setAcquisition) {
        st_.gAcqOn = on; // a client's switch only mirrors its server's
        return;
    }
    control_.setAcquisition(on);
}

void NetworkMode::setLimitCheckSwitch(bool on) {
    out_ << "Limit checking switched " << onOff(on) << " by the " << peer() << "." << std::endl;
    st_.gLimitCheckOn = on;
    st_.gLimitsPrimed = false;
    if (!on)
        ClearAlarmLatches(st_);
}

void NetworkMode::setRelaysSwitch(bool on) {
    // No relay module is driven from here; the switch state is kept for the peer's view.
    out_ << "Digital I/O switched " << onOff(on) << " by the " << peer() << "." << std::endl;
    st_.gRelaysOn = on;
}

void NetworkMode::snapshotStore() {
    out_ << "Snapshot requested by the client." << std::endl;
    SnapshotStore(st_);
}

void NetworkMode::toggleContinuousStore() {
    if (control_.toggleContinuousStore)
        control_.toggleContinuousStore();
    else
        ToggleContinuousStore(st_);
    out_ << "Continuous storage " << onOff(st_.gContStoreOn) << " by the client." << std::endl;
}

void NetworkMode::eraseHistory() {
    ProjectActions::eraseHistory();
    out_ << "History erased by the client." << std::endl;
}

const char* NetworkMode::peer() const {
    return st_.clientConnected ? "server" : "client";
}

void NetworkMode::logLine(const std::string& line) {
    out_ << "network: " << line << std::endl;
}

} // namespace varnek
