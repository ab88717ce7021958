/*
 * Puts the station core's network session into one of two roles and prints what happens on it. The
 * constructor merges the settings, and both start methods call startNetwork() with them before
 * they use core_.session(). When serving, success rests on the state of socket 0. As a client,
 * signals drive the rest: a new connection marks the channels and sends the request, applied
 * frames are counted until the waveforms are complete, and the end of the session or a failed
 * connection becomes ended(). The count relies on gNewData and wantedChannels in the Station,
 * which is the core's own.
 */
#include "NetworkMode.h"

#include "StatusLine.h"
#include "model/Format.h"
#include "network/NetFrame.h"
#include "network/NetworkSession.h"
#include "network/NodeTableEdit.h"
#include "network/NodeTableFile.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace varnek {

NetworkMode::NetworkMode(StationCore& core, std::ostream& out, Options options)
    : core_(core), st_(core.station()), out_(out), options_(std::move(options)),
      settings_(core.defaultSessionSettings()) {
    // One --port value replaces both the local and the remote base port, so the same option works
    // for serving and for connecting.
    if (options_.port) {
        settings_.basePort = *options_.port;
        settings_.remoteBasePort = *options_.port;
    }
    if (options_.stationKey)
        settings_.stationKey = *options_.stationKey;
    // A client only connects out, so it never competes for the ports of a server on the same computer.
    settings_.listen = !options_.connectHost;
}

bool NetworkMode::startServing() {
    core_.startNetwork(settings_);
    NetworkSession& session = *core_.session();
    if (st_.nodeTable.NodeOption < 1)
        st_.nodeTable.NodeOption = kDefaultPortTimeout; // each frame waits for its acknowledgement
    if (session.socketState(0) != NetworkSession::SocketState::Listening)
        return false;
    out_ << "Serving on ports " << settings_.basePort << " and " << settings_.basePort + 1
         << (settings_.stationKey.empty() ? " (this computer only)." : " (station key required).")
         << std::endl;
    connect(&session, &NetworkSession::configurationSent, this,
            [this] { out_ << "Configuration sent to the client." << std::endl; });
    connect(&session, &NetworkSession::connectionClosed, this,
            [this] { out_ << "Client session ended; listening again." << std::endl; });
    return true;
}

void NetworkMode::startClient() {
    try {
        // The assignment happens only when loading succeeds, so after a failure the previous table
        // stays in use and the client still starts.
        st_.nodeTable = loadNodeTable(st_.gProjectBase);
    } catch (const std::exception& e) {
        out_ << "warning: " << e.what() << std::endl;
    }
    // Comes after the load, so a table read from the file with a value below 1 gets the default
    // too.
    if (st_.nodeTable.NodeOption < 1)
        st_.nodeTable.NodeOption = kDefaultPortTimeout;
    st_.gAcqOn = false;
    core_.startNetwork(settings_);
    NetworkSession& session = *core_.session();
    const std::string host = *options_.connectHost;
    // The handlers are connected before connectToHost() at the end, so no result of the attempt
    // can be missed. The host is captured by value because this function has returned when they
    // run.
    connect(&session, &NetworkSession::connectedToServer, this, [this, host] {
        out_ << "Connected to " << host << "." << std::endl;
        // The waveforms of every channel, as an open plot window asks for them.
        for (int c = 1; c <= kChannels; ++c)
            st_.wantedChannels[static_cast<std::size_t>(c)] = true;
        core_.session()->sendClientRequest();
    });
    connect(&session, &NetworkSession::connectFailed, this, [this] { emit ended(1); });
    connect(&session, &NetworkSession::clientRoleEnded, this, [this] {
        out_ << "Session ended." << std::endl;
        emit ended(0);
    });
    connect(&session, &NetworkSession::frameApplied, this, &NetworkMode::onFrameApplied);
    connect(&core_, &StationCore::remoteBlockReceived, this, &NetworkMode::printMirror);
    session.connectToHost(host, 0);
}

void NetworkMode::shutdown() {
    if (core_.session() && (st_.serving || st_.clientConnected))
        core_.session()->closeSession();
}

void NetworkMode::printMirror() {
    if (const LiveResults* live = core_.shownLive())
        out_ << "mirror " << statusLine(st_, *live) << std::endl;
}

void NetworkMode::onFrameApplied(int number) {
    if (number != kMsgTimeSegment || !st_.gNewData || !st_.clientConnected)
        return;
    // gNewData comes with the last segment of each channel; the line follows the last channel asked for.
    st_.gNewData = false;
    // Channels count from 1, so entry 0 is left out. With three channels wanted, the first two
    // arrivals return below and the third prints.
    const auto wanted = std::count(st_.wantedChannels.begin() + 1, st_.wantedChannels.end(), true);
    if (++channelsArrived_ < wanted)
        return;
    // Reset before the checks that may return early, so the next transfer counts from zero even
    // when no line is printed.
    channelsArrived_ = 0;
    const LiveResults* tables = core_.shownLive();
    if (!tables)
        return;
    const auto n = static_cast<std::size_t>(std::max(tables->blockSize, 0));
    if (n == 0 || tables->DisplayTimeBlock.size() < n * kChannels)
        return;
    std::string line = "waveforms block " + std::to_string(st_.CurrentIndex.BlockNumber) + ":";
    for (int c = 1; c <= kChannels; ++c) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // Channels lie one after another with n samples each: with n = 4, channel 3 starts at
            // index 8. The size check above keeps the last index in range.
            const double v = tables->DisplayTimeBlock[static_cast<std::size_t>(c - 1) * n + i];
            sum += v * v;
        }
        line += "  ch " + std::to_string(c) + " rms " + FormatValue(std::sqrt(sum / static_cast<double>(n)));
    }
    out_ << line << std::endl;
}

} // namespace varnek
