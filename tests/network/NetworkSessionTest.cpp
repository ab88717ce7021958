// Two stations in one process, a server and a client, talking over loopback on free ports.

#include "network/NetworkSession.h"

#include "NetworkTestSupport.h"
#include "model/Clock.h"
#include "network/NodeTableEdit.h"
#include "network/NodeTableFile.h"
#include "support/FreePorts.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>

namespace varnek {
namespace {

using test::waitUntil;

/// One station with its recorded actions, view and messages.
struct Side {
    // The tests build their sides with different seeds (server 1, client 2), so a field that
    // matches after a connect has been transferred rather than filled in alike. The values below
    // are the starting point. Some tests overwrite NodeOption before a session starts, and level 3
    // is what selectNode needs before it will connect.
    explicit Side(int seed) {
        test::fillStation(st, seed);
        actions.allocateBuffers();
        st.nodeTable.NodeOption = 5; // port timeout, seconds
        st.gSecurityLevel = 3;
    }
    // May be called again to restart a side with other settings. The new session is built before
    // the old one is destroyed, and signal connections made to the old object end with it, so a
    // test has to connect its lambdas again after a restart.
    void start(SessionSettings settings) {
        session = std::make_unique<NetworkSession>(st, actions, view, clock, messages, settings);
    }
    // Needs start() first, because session is null until then.
    void listen() {
        session->StartListening(0);
        session->StartListening(1);
    }

    // Declared first because actions is initialised from it, and the session is handed both.
    Station st;
    test::FakeActions actions{st};
    test::RecordingNetworkView view;
    test::RecordingMessages messages;
    SystemClock clock;
    // Declared last, so it is destroyed first, while the station, actions, view, clock and
    // messages passed to it still exist.
    std::unique_ptr<NetworkSession> session;
};

// Fixture with a server side and a client side that share one thread's event loop. A test calls
// startBoth(), then connect(), and progress on the sockets happens while waitUntil or runFor is
// running.
class NetworkSessionTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, and for the derived RawPeerTest suite as well.
    // A plain TEST has no fixture and must call ensureApplication itself.
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override {
        serverPort = test::freeBasePort();
        clientPort = test::freeBasePort();
        server.st.gAcqOn = true; // the server sends live values only while acquiring
    }

    // The settings begin with the side's own listening port, the base port it connects to, and the
    // station key. Both sides get serverPort as the remote base, so the client reaches the server.
    // Empty keys, the default, mean a station without a key.
    void startBoth(const std::string& serverKey = {}, const std::string& clientKey = {}) {
        server.start({serverPort, serverPort, serverKey, true});
        client.start({clientPort, serverPort, clientKey, true});
        server.listen();
        client.listen();
    }

    /// Connects the client and waits for the server's configuration sequence.
    void connect() {
        // The lambda below counts into this local by reference, so the signal connection must not
        // outlive the function. That is why it is kept in a scoped object.
        int sent = 0;
        const test::ScopedConnection counting(
            QObject::connect(server.session.get(), &NetworkSession::configurationSent, [&] { ++sent; }));
        client.session->connectToHost("127.0.0.1", 0);
        // Both conditions are needed: the server has announced that its configuration was sent,
        // and the client has nothing of its own left to send. A failed ASSERT returns from this
        // helper only, not from the calling test.
        ASSERT_TRUE(waitUntil([&] { return sent > 0 && client.session->sendIdle(); }));
        ASSERT_TRUE(client.st.clientConnected);
        ASSERT_TRUE(server.st.serving);
    }

    // True only when every socket of both sides listens. It dereferences both sessions, so it
    // can't be used after one of them has been reset.
    bool bothListening() const {
        for (const Side* s : {&server, &client})
            for (int k = 0; k < kNetSockets; ++k)
                if (s->session->socketState(k) != NetworkSession::SocketState::Listening)
                    return false;
        return true;
    }

    uint16_t serverPort = 0;
    uint16_t clientPort = 0;
    Side server{1};
    Side client{2};
};

TEST_F(NetworkSessionTest, ClientMirrorsConfigurationGaugesAndWaveforms) {
    // The pattern repeats every 977 samples, which doesn't divide the 2048 samples of a channel,
    // so channels start at different values: channel 1 at 0, channel 2 at 23.5 (2048 % 977 = 94)
    // and channel 3 at 47 (4096 % 977 = 188). A waveform copied to the wrong channel would not
    // compare equal. Multiples of 0.25 are exact in a float.
    for (std::size_t i = 0; i < server.actions.live().DisplayTimeBlock.size(); ++i)
        server.actions.live().DisplayTimeBlock[i] = static_cast<float>(i % 977) * 0.25f;
    // Set before the connection, so it has to arrive with the configuration sequence and not with
    // a later transfer.
    server.actions.live().gauges[1].value.at(3, 1) = 0.75f;
    startBoth();
    connect();

    EXPECT_EQ(client.st.gConfig, server.st.gConfig);
    EXPECT_EQ(client.st.limits, server.st.limits);
    EXPECT_EQ(client.st.header.SerialNumber, server.st.header.SerialNumber);
    EXPECT_EQ(client.st.CurrentIndex, server.st.CurrentIndex);
    EXPECT_EQ(client.actions.live().gauges, server.actions.live().gauges);
    // The expected progress text: 2 A, 8 I, 24 L and then R P G R, 38 letters in all, each with a
    // space before it.
    std::string letters = " A A";
    for (int i = 0; i < 8; ++i)
        letters += " I";
    for (int i = 0; i < 24; ++i)
        letters += " L";
    letters += " R P G R";
    // The letters appended while the sequence ran (a received frame's log line may replace the text
    // in between, and the letters go on after it).
    const auto& shown = server.view.statuses;
    const auto start = std::find(shown.begin(), shown.end(), "Network Connect.\r\nXfer Configuration. \r\n");
    ASSERT_NE(start, shown.end());
    std::string appended;
    // Adds up what each status appended to the one before it. "X A" followed by "X A I"
    // contributes " I"; a status that doesn't begin with its predecessor is a replacement and
    // contributes nothing. The walk ends at the first "Network Xfer." status or at the last one
    // recorded.
    for (auto it = start; it + 1 != shown.end() && !(it + 1)->starts_with("Network Xfer."); ++it)
        if ((it + 1)->starts_with(*it))
            appended += (it + 1)->substr(it->size());
    EXPECT_EQ(appended, letters);
    EXPECT_EQ(server.view.marks[1], "S");
    EXPECT_TRUE(server.view.connected);
    EXPECT_EQ(client.view.marks[1], "C");
    EXPECT_EQ(client.view.clientName, "127.0.0.1");
    EXPECT_TRUE(client.view.clientMenus);
    EXPECT_EQ(client.view.caption, "Varnek v.4.5.0      127.0.0.1     ");
    // The expected name is cut to kPeerNameLength, so the check also holds on a computer with a
    // longer name.
    EXPECT_EQ(server.st.peerNames[0], client.st.localComputerName.substr(0, kPeerNameLength));

    // The plot windows want channels 1 and 3: their waveforms follow with the next transfer run.
    client.st.wantedChannels[1] = true;
    client.st.wantedChannels[3] = true;
    client.session->sendClientRequest();
    // The request travels over the socket, so the server's own channel flags show when it has been
    // received.
    ASSERT_TRUE(waitUntil([&] { return server.st.requestedChannels[3]; }));
    const auto& sent = server.actions.live().DisplayTimeBlock;
    const auto& got = client.actions.live().DisplayTimeBlock;
    // Samples per channel. Channels count from 1, so channel c fills the range from (c - 1) * 2048
    // up to c * 2048; channel 3 is samples 4096 to 6143.
    const std::size_t n = 2048;
    const auto arrived = [&](std::size_t c) {
        return std::equal(sent.begin() + (c - 1) * n, sent.begin() + c * n, got.begin() + (c - 1) * n);
    };
    // Cleared first, so the wait below needs a flag raised by a later transfer and not one left
    // over from connecting.
    client.st.gNewData = false;
    ASSERT_TRUE(waitUntil([&] { return client.st.gNewData && arrived(1) && arrived(3); }));
    EXPECT_TRUE(std::all_of(got.begin() + n, got.begin() + 2 * n, [](float v) { return v == 0.0f; }))
        << "channel 2 was not asked for";
    EXPECT_TRUE(server.actions.live().displaySnapshotRequest);

    // Later live values arrive with the transfer timer.
    server.actions.live().gauges[0].value.at(1, 1) = 4.25f;
    server.st.gLimitCheckOn = true;
    ASSERT_TRUE(waitUntil([&] { return client.actions.live().gauges[0].value.at(1, 1) == 4.25f; }));
    ASSERT_TRUE(waitUntil([&] { return client.st.gLimitCheckOn; }));
    // A lower bound, since the number of transfers that run during the waits depends on timing.
    EXPECT_GE(client.actions.count("moveGaugePointers"), 2);
}

TEST_F(NetworkSessionTest, NodeDelayOfTheClientSetsTheTransferInterval) {
    startBoth();
    // The second argument is the node delay in seconds, which the server turns into its transfer
    // interval: 3 becomes 3000 ms.
    client.session->connectToHost("127.0.0.1", 3);
    ASSERT_TRUE(
        waitUntil([&] { return server.st.serving && server.session->transferIntervalMs(0) == 3000; }));
    client.session->closeSession();
    ASSERT_TRUE(waitUntil([&] { return bothListening(); }));
    // The interval belongs to one client's session. Without the return to 1000 ms, the next client
    // would inherit the 3000 ms asked for here.
    EXPECT_EQ(server.session->transferIntervalMs(0), 1000) << "the next client starts from the default";
}

TEST_F(NetworkSessionTest, CommandsFromTheClientActOnTheServer) {
    startBoth();
    connect();
    // Limit checking is made to differ from the server and acquisition to match it. Only the
    // difference may cause a call, hence one setLimitCheckSwitch and no setAcquisitionSwitch
    // below.
    client.st.gLimitCheckOn = !server.st.gLimitCheckOn;
    client.st.gAcqOn = true; // the client switches acquisition as well (the server's is on already)
    client.session->sendSwitchStatus();
    client.session->requestSnapshot();
    client.session->requestContinuousStore();
    client.session->requestEraseHistory();
    client.session->requestProjectBackup("C:\\Backups\\Pump7");
    // The backup was requested last and is the only one waited for. The counts below are read at
    // once, so they rely on the server handling the requests in the order they were sent.
    ASSERT_TRUE(waitUntil([&] { return server.actions.count("saveEntireProject") == 1; }));
    EXPECT_EQ(server.actions.count("setLimitCheckSwitch"), 1);
    EXPECT_EQ(server.actions.count("setAcquisitionSwitch"), 0);
    EXPECT_EQ(server.actions.count("snapshotStore"), 1);
    EXPECT_EQ(server.actions.count("toggleContinuousStore"), 1);
    EXPECT_EQ(server.actions.count("eraseHistory"), 1);
    // Only the last part of the client's path is used: "C:\Backups\Pump7" ends up as Pump7 in the
    // server's own exports folder.
    EXPECT_EQ(server.actions.savedTo, server.actions.exports / "Pump7");
    ASSERT_TRUE(waitUntil(
        [&] { return client.view.status() == "Requesting Project Backup" || client.session->sendIdle(); }));

    // A received switch state is not sent back.
    client.st.applyingReceivedSwitches = true;
    // The switch really changes, so the flag set above is the only thing that can hold the message
    // back.
    client.st.gLimitCheckOn = !client.st.gLimitCheckOn;
    client.session->sendSwitchStatus();
    client.st.applyingReceivedSwitches = false;
    // Nothing can be awaited when nothing should happen, so the event loop runs for 300 ms, and
    // the count must still be the 1 from the first part.
    test::runFor(300);
    EXPECT_EQ(server.actions.count("setLimitCheckSwitch"), 1);
}

TEST_F(NetworkSessionTest, ClosingFromEitherSideReturnsBothToListening) {
    startBoth();
    connect();
    client.session->closeSession();
    ASSERT_TRUE(waitUntil([&] { return !server.st.serving && bothListening(); }));
    EXPECT_FALSE(client.st.clientConnected);
    EXPECT_EQ(client.actions.count("clientRoleEnded"), 1);
    EXPECT_FALSE(client.view.clientMenus);
    EXPECT_EQ(client.view.marks[1], "");
    EXPECT_EQ(server.view.marks[1], "");
    EXPECT_FALSE(server.view.connected);
    EXPECT_EQ(server.view.status(), "Listening to Network... ");

    // Connecting again shows that the first close left both sides ready for a new session.
    connect();
    server.session->closeSession();
    ASSERT_TRUE(waitUntil([&] { return !client.st.clientConnected && bothListening(); }));
    EXPECT_FALSE(server.st.serving);
    // The recorded calls add up over the whole test: one from the first close and one from this.
    EXPECT_EQ(client.actions.count("clientRoleEnded"), 2);

    // A peer that goes away without "$ZZ" ends the session as well.
    connect();
    // Destroys the client's session without closeSession(), so the server has only the lost
    // connection to go by.
    client.session.reset();
    ASSERT_TRUE(waitUntil([&] { return !server.st.serving; }));
    // Looks at the server alone, because the client no longer has a session to ask.
    for (int k = 0; k < kNetSockets; ++k)
        EXPECT_EQ(server.session->socketState(k), NetworkSession::SocketState::Listening);
    // The server reports none of these endings as a message. The streamed text is evaluated only
    // when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(server.messages.entries.empty()) << server.messages.texts().front();
}

TEST_F(NetworkSessionTest, StationKeyEncryptsAndAWrongKeyIsRefused) {
    startBoth("alpha", "beta");
    QString failedHost;
    const test::ScopedConnection failing(QObject::connect(
        client.session.get(), &NetworkSession::connectFailed, [&](QString h) { failedHost = h; }));
    client.session->connectToHost("127.0.0.1", 0);
    // The refusal reaches the client as connectFailed with the host's name, which makes a
    // non-empty string the sign that the attempt is over.
    ASSERT_TRUE(waitUntil([&] { return !failedHost.isEmpty(); }));
    EXPECT_FALSE(server.st.serving);
    EXPECT_FALSE(client.st.clientConnected);
    EXPECT_TRUE(server.view.logged("Refused a connection from ")) << testing::PrintToString(server.view.log);
    EXPECT_EQ(client.messages.texts().back(),
              "Unable to establish network connection to 127.0.0.1\r\nThe server refused the station key.");
    EXPECT_EQ(server.actions.count("storeConfigSet"), 0);

    // A client without a key cannot talk to a station that has one: its plain TCP connection comes up,
    // but the server drops it at the handshake.
    const auto refusals = [&] {
        return std::count_if(server.view.log.begin(), server.view.log.end(), [](const std::string& l) {
            return l.starts_with("Refused a connection from ");
        });
    };
    // The wrong key has already logged a refusal, so the keyless attempt is recognised by the
    // count rising above this value.
    const auto before = refusals();
    // Replaces the client's session, which is why connectFailed is connected once more below.
    client.start({clientPort, serverPort, "", true});
    failedHost.clear();
    bool ended = false;
    const test::ScopedConnection keylessFailing(QObject::connect(
        client.session.get(), &NetworkSession::connectFailed, [&](QString h) { failedHost = h; }));
    const test::ScopedConnection keylessEnded(
        QObject::connect(client.session.get(), &NetworkSession::clientRoleEnded, [&] { ended = true; }));
    client.session->connectToHost("127.0.0.1", 0);
    ASSERT_TRUE(waitUntil([&] { return refusals() > before && !client.st.clientConnected; }));
    EXPECT_FALSE(server.st.serving);
    EXPECT_EQ(server.actions.count("storeConfigSet"), 0);
    // The keyless client is told why, as a failed connection rather than an ended session.
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(failedHost, "127.0.0.1");
    ASSERT_FALSE(client.messages.texts().empty());
    EXPECT_NE(client.messages.texts().back().find("It requires the station key"), std::string::npos)
        << client.messages.texts().back();

    // The server has kept running through both refusals and must still accept a client with the
    // matching key.
    client.start({clientPort, serverPort, "alpha", true});
    client.listen();
    connect();
    EXPECT_EQ(client.st.gConfig, server.st.gConfig);
}

TEST_F(NetworkSessionTest, HandshakesPendingWhenAClientIsAcceptedAreClosedAndLogged) {
    startBoth("alpha", "alpha");
    QTcpSocket silent; // connects but never starts its handshake
    silent.connectToHost(QHostAddress::LocalHost, serverPort);
    ASSERT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::ConnectedState; }));
    // Read while the socket is connected, because Qt clears the local port on disconnect, and the
    // log check at the end needs it.
    const std::string silentPort = std::to_string(silent.localPort());
    // Gives the server time to take the silent connection, so its handshake is pending before the
    // real client arrives.
    test::runFor(100);
    connect();
    ASSERT_TRUE(waitUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(server.view.logged("127.0.0.1 port " + silentPort +
                                   ": the station key was not proved (the server closed this port)"))
        << testing::PrintToString(server.view.log);
}

TEST_F(NetworkSessionTest, WithoutAKeyOnlyThisComputerMayConnect) {
    startBoth();
    QHostAddress outside;
    // Keeps the last IPv4 address that isn't loopback. It stays null on a machine without one, and
    // the test is then skipped.
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            outside = a;
    if (outside.isNull())
        GTEST_SKIP() << "this machine has no address besides loopback";
    QTcpSocket probe;
    probe.connectToHost(outside, serverPort);
    ASSERT_TRUE(waitUntil([&] { return probe.state() == QAbstractSocket::UnconnectedState; }, 30000));
    // A refused connection means that nothing listens on the outside address. A server that
    // accepted and then hung up would give a different error.
    EXPECT_EQ(probe.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_FALSE(server.st.serving);
}

TEST_F(NetworkSessionTest, RoleRulesRefuseConnectingAndASecondClient) {
    startBoth();
    connect();
    // A serving station may not become a client as well. The message is there as soon as the call
    // returns, so no wait is needed.
    server.session->connectToHost("127.0.0.1", 0);
    EXPECT_EQ(server.messages.texts().back(), "You can not be a Client and a Server at the same time.");

    // Started but not listening, since it only makes an outgoing connection.
    Side third{3};
    third.start({test::freeBasePort(), serverPort, "", true});
    third.session->connectToHost("127.0.0.1", 0);
    ASSERT_TRUE(waitUntil([&] { return server.view.logged("serves one client at a time"); }));
    EXPECT_TRUE(client.st.clientConnected) << "the first client keeps its session";

    client.session->closeSession();
    ASSERT_TRUE(waitUntil([&] { return !server.st.serving; }));
    // The wait above watches only the server. Clearing the client's flag by hand leaves
    // acquisition as the reason for the refusal that follows.
    client.st.clientConnected = false;
    client.st.gAcqOn = true;
    client.session->connectToHost("127.0.0.1", 0);
    EXPECT_EQ(client.messages.texts().back(), "Turn off acquisition prior to making a Network Connection.");
    test::runFor(200);
    EXPECT_FALSE(server.st.serving);
}

TEST_F(NetworkSessionTest, NoAnswerOnAnyPortIsReportedAndSocketZeroListensAgain) {
    // The remote base is a second free port with no listener behind it, so the attempts fail.
    client.start({clientPort, test::freeBasePort(), "", true});
    client.listen();
    QString failedHost;
    const test::ScopedConnection failing(QObject::connect(
        client.session.get(), &NetworkSession::connectFailed, [&](QString h) { failedHost = h; }));
    client.session->connectToHost("127.0.0.1", 0);
    ASSERT_TRUE(waitUntil([&] { return !failedHost.isEmpty(); }));
    // One message for the whole attempt, however many ports were tried, and without the station
    // key line of a refused handshake.
    EXPECT_EQ(client.messages.texts(),
              std::vector<std::string>{"Unable to establish network connection to 127.0.0.1"});
    EXPECT_EQ(client.session->socketState(0), NetworkSession::SocketState::Listening);
    EXPECT_EQ(client.session->socketState(1), NetworkSession::SocketState::Listening);
    // Each attempt shows a status with its port number, remoteBasePort + k for k from 0 to
    // kClientPorts - 1. All of them must be among the recorded statuses.
    bool triedEveryPort = true;
    for (int k = 0; k < kClientPorts; ++k)
        triedEveryPort =
            triedEveryPort && std::find(client.view.statuses.begin(), client.view.statuses.end(),
                                        "Connecting to 127.0.0.1 on port " +
                                            std::to_string(client.session->settings().remoteBasePort + k)) !=
                                  client.view.statuses.end();
    EXPECT_TRUE(triedEveryPort);
}

TEST_F(NetworkSessionTest, AListenPortInUseIsReportedAfterTheRetries) {
    QTcpServer occupant;
    // Takes the server's port first, so StartListening(0) can't bind it.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, serverPort));
    server.start({serverPort, serverPort, "", true});
    // The retries are over when this returns, as the checks below read the outcome without
    // waiting.
    server.session->StartListening(0);
    EXPECT_EQ(
        server.messages.texts(),
        std::vector<std::string>{"Network Communication Timeout.\r\nNetwork Monitoring is not possible."});
    EXPECT_EQ(server.session->socketState(0), NetworkSession::SocketState::Closed);
    // The retry counter is back at its starting value, so a later attempt gets the full number
    // again.
    EXPECT_EQ(server.st.listenRetries, kListenRetriesStart);
    EXPECT_EQ(server.view.status(), "");
}

// Plays the client with a bare socket and handwritten frames, to show how the server treats a peer
// that breaks the rules. The stations run without a key, so no handshake comes before the frames.
class RawPeerTest : public NetworkSessionTest {
protected:
    /// A raw socket connected to the server, past its connection reply.
    void connectRaw() {
        startBoth();
        raw.connectToHost(QHostAddress::LocalHost, serverPort);
        // The reply may arrive in pieces, so bytes are collected in received until it begins with
        // the 6-byte "$NCOK" and its NUL. The length is given explicitly because a plain C string
        // would stop before the NUL.
        ASSERT_TRUE(waitUntil([&] {
            received += raw.readAll();
            return received.startsWith(QByteArray("$NCOK\0", 6));
        }));
        ASSERT_TRUE(server.st.serving);
    }
    // Keeps reading while it waits, so received also holds whatever the server sent before
    // closing. Both ends must agree: the socket is down and the server no longer serves.
    bool serverClosedIt() {
        return waitUntil([&] {
            received += raw.readAll();
            return raw.state() == QAbstractSocket::UnconnectedState && !server.st.serving;
        });
    }

    QTcpSocket raw;
    QByteArray received;
};

TEST_F(RawPeerTest, UnknownFramesAreAcknowledgedAndGarbageClosesTheConnection) {
    connectRaw();
    // Ten bytes: a 4-byte tag including its NUL, then six of content. The unknown tag is answered
    // with "$OK" and the connection stays up.
    raw.write(QByteArray("$QQ\0abcdef", 10));
    ASSERT_TRUE(waitUntil([&] {
        received += raw.readAll();
        return received.contains(QByteArray("$OK\0", 4));
    }));
    raw.write("this is not a frame at all");
    ASSERT_TRUE(serverClosedIt());
    EXPECT_TRUE(server.view.logged("it sent bytes that are not a frame"));
    EXPECT_EQ(server.session->socketState(0), NetworkSession::SocketState::Listening);
}

TEST_F(RawPeerTest, EachRecordFrameWaitsForItsAcknowledgement) {
    connectRaw();
    const QByteArray ca("$CA\0", 4);
    // The tag can arrive ahead of the rest of its frame, so the size is awaited too: 6 bytes of
    // connection reply plus 121 of the first record frame, 127 in all.
    ASSERT_TRUE(waitUntil([&] {
        received += raw.readAll();
        return received.count(ca) == 1 && received.size() >= 6 + 121;
    }));
    test::runFor(1000); // well inside the 5 s port timeout: nothing more comes unanswered
    received += raw.readAll();
    EXPECT_EQ(received.size(), 6 + 121);
    // The acknowledgement, written by hand, is what releases the second "$CA" frame.
    raw.write(QByteArray("$OK\0", 4));
    ASSERT_TRUE(waitUntil([&] {
        received += raw.readAll();
        return received.count(ca) == 2;
    }));
}

TEST_F(RawPeerTest, AClientThatNeverAcknowledgesIsDroppedAfterThePortTimeoutAndAnotherMayConnect) {
    // Set before connecting, so that the timeout is in force when the first frame goes out.
    server.st.nodeTable.NodeOption = 1; // port timeout, seconds
    connectRaw();
    ASSERT_TRUE(serverClosedIt());
    EXPECT_TRUE(server.view.logged("no acknowledgement within 1 s"));
    EXPECT_EQ(received.count(QByteArray("$CA\0", 4)), 1) << "one frame, then no more waiting";
    ASSERT_TRUE(
        waitUntil([&] { return server.session->socketState(0) == NetworkSession::SocketState::Listening; }));

    // The next client is served as usual.
    connect();
    // Longer than the 1 s timeout that dropped the raw client, so this session survives only
    // because its frames are acknowledged.
    test::runFor(1500); // acknowledged frames keep the session past the timeout
    EXPECT_TRUE(server.st.serving);
    EXPECT_TRUE(client.st.clientConnected);
}

TEST_F(RawPeerTest, WithoutAPortTimeoutASilentClientIsDroppedAfterTheEditorsDefault) {
    server.st.nodeTable.NodeOption = 0; // frames go on without waiting (an old or blank node table)
    connectRaw();
    QElapsedTimer silent;
    silent.start();
    ASSERT_TRUE(serverClosedIt());
    // The clock here starts after the connection reply, when the server may already be waiting.
    // One second is allowed for that: with the 5 s the log names, at least 4000 ms must pass.
    EXPECT_GE(silent.elapsed(), (kDefaultPortTimeout - 1) * 1000);
    EXPECT_TRUE(server.view.logged("no acknowledgement within 5 s"));
}

TEST_F(RawPeerTest, AFrameLeftIncompleteClosesTheConnection) {
    connectRaw();
    // Shortened so the test needn't wait out the normal limit. The session must exist already,
    // hence the call after connectRaw().
    server.session->setIncompleteFrameTimeoutMs(300);
    // Fifteen bytes: the tag's three characters, five NULs and the seven letters of "partial". The
    // rest of the frame never comes.
    raw.write(QByteArray("$TB\0\0\0\0\0partial", 15));
    ASSERT_TRUE(serverClosedIt());
    EXPECT_TRUE(server.view.logged("a frame stayed incomplete"));
}

TEST_F(RawPeerTest, AFloodDoesNotGrowTheServer) {
    connectRaw();
    // Valid frames the server must acknowledge, sent without waiting for any acknowledgement.
    QByteArray ts(37, '\0');
    // Builds a 37-byte "$TS" frame. The bytes not set here stay zero, including the NUL that ends
    // the tag at index 3.
    ts[0] = '$';
    ts[1] = 'T';
    ts[2] = 'S';
    ts[4] = 35; // DeclaredLength
    QByteArray flood;
    for (int i = 0; i < 20000; ++i)
        flood += ts;
    // 20000 frames of 37 bytes, 740000 bytes handed over in one call. The socket buffers them and
    // sends them while the wait below runs the event loop.
    raw.write(flood);
    ASSERT_TRUE(waitUntil(
        [&] {
            // Takes the replies out while the flood is still going in. Each frame must get its own
            // "$OK", so 20000 of them show that none was lost.
            received += raw.readAll();
            return received.count(QByteArray("$OK\0", 4)) >= 20000;
        },
        120000));
    EXPECT_TRUE(server.st.serving);
}

TEST(NetworkNodes, SetUpLoadsTheNodeTableAndSelectingARowConnects) {
    test::ensureApplication();
    test::TempDir dir;
    const uint16_t port = test::freeBasePort();
    Side server(1);
    server.start({port, port, "", true});
    server.listen();

    Side client(2);
    // A project folder of its own, so the node table saved below is the one SetUpNetNodes loads.
    client.st.gProjectBase = dir / "Client";
    NodeTable nodes;
    // Three numberings meet here: NodeAddress[1] is shown as view.rows[2] with the label "2.",
    // because rows[0] is My Computer, and it is chosen with selectNode(3), which counts rows from
    // 1.
    nodes.NodeAddress[1] = "127.0.0.1";
    nodes.NodeDelay[1] = 2;
    nodes.NodeOption = 4;
    saveNodeTable(client.st.gProjectBase, nodes);
    client.start({test::freeBasePort(), port, "", true});
    client.session->SetUpNetNodes();
    ASSERT_EQ(client.view.rows.size(), 8u);
    EXPECT_EQ(client.view.rows[0].number, "0.");
    EXPECT_EQ(client.view.rows[0].name, "My Computer");
    EXPECT_EQ(client.view.rows[2].number, "2.");
    EXPECT_EQ(client.view.rows[2].name, "127.0.0.1");
    // The Side constructor set 5, so a 4 can only have come from the saved file.
    EXPECT_EQ(client.st.nodeTable.NodeOption, 4);
    // The test never calls listen() for the client; SetUpNetNodes starts the listening itself.
    EXPECT_EQ(client.session->socketState(0), NetworkSession::SocketState::Listening);

    client.session->selectNode(2); // an empty node
    client.st.gSecurityLevel = 2;
    client.session->selectNode(3); // below level 3 a selection does nothing
    // Time for a wrongly started connection to show up before the server is checked.
    test::runFor(100);
    EXPECT_FALSE(server.st.serving);

    client.st.gSecurityLevel = 3;
    client.session->selectNode(3);
    ASSERT_TRUE(waitUntil([&] { return server.st.serving && client.st.clientConnected; }));
    EXPECT_EQ(client.view.marks[3], "S");
    // The delay of 2 s stored with the node is passed on when its row is selected, giving 2000 ms
    // on the server.
    ASSERT_TRUE(waitUntil([&] { return server.session->transferIntervalMs(0) == 2000; }));

    client.session->selectNode(1); // My Computer ends the client role
    ASSERT_TRUE(waitUntil([&] { return !server.st.serving; }));
    EXPECT_FALSE(client.st.clientConnected);
    EXPECT_EQ(client.actions.count("clientRoleEnded"), 1);
    EXPECT_EQ(client.view.selectedRow, 1);
}

} // namespace
} // namespace varnek
