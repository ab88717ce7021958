// A serving station with a real project: what a client changes or asks for reaches the project's files.

#include "NetworkTestSupport.h"
#include "model/Clock.h"
#include "network/NetworkSession.h"
#include "network/ProjectActions.h"
#include "storage/ConfigSlots.h"
#include "storage/HeaderFile.h"
#include "storage/ProjectPaths.h"
#include "support/FreePorts.h"
#include "support/TestSupport.h"

#include <QHostAddress>
#include <gtest/gtest.h>
#include <memory>

namespace varnek {
namespace {

using test::waitUntil;

// Supplies only the live results; storing, erasing and backing up are the inherited ones and act
// on real files.
class ServerActions final : public ProjectActions {
public:
    using ProjectActions::ProjectActions;
    LiveResults& live() override { return live_; }

private:
    LiveResults live_;
};

// Runs both ends of a link in one process. The server has a real project on disk, while the client
// is a filled Station with FakeActions, so a file that changes was changed by the server. SetUp
// returns only after the server has sent its configuration and the client has nothing left to
// send.
class ServerProjectTest : public ::testing::Test {
protected:
    // Qt sockets need an application object for their events, so it has to exist before the first
    // session is made.
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override {
        ASSERT_TRUE(project.OpenProject(dir / "Pump", true));
        server.gAcqOn = false;
        const uint16_t port = test::freeBasePort();
        serverSession = std::make_unique<NetworkSession>(
            server, serverActions, serverView, clock, serverMessages, SessionSettings{port, port, "", true});
        // Listening starts before the client connects, as a connection to a port nobody listens on
        // is refused.
        serverSession->StartListening(0);
        serverSession->StartListening(1);

        // Seed 2 gives the client values of its own. If its configuration equals the server's
        // later on, it must have come over the link.
        test::fillStation(client, 2);
        client.nodeTable.NodeOption = 5;
        // clientActions sized its buffers in its constructor, before the station was filled. This
        // call brings them to the new BlockSize.
        clientActions.allocateBuffers();
        // Both stations share one computer, so the client gets a base port of its own, and the
        // server's port is passed as the remote one.
        clientSession =
            std::make_unique<NetworkSession>(client, clientActions, clientView, clock, clientMessages,
                                             SessionSettings{test::freeBasePort(), port, "", false});
        int sent = 0;
        // Connected before connectToHost so that the first configurationSent cannot be missed. The
        // slot writes to the local variable sent, so the connection must not outlive SetUp.
        const test::ScopedConnection counting(
            QObject::connect(serverSession.get(), &NetworkSession::configurationSent, [&] { ++sent; }));
        clientSession->connectToHost("127.0.0.1", 0);
        ASSERT_TRUE(waitUntil([&] { return sent > 0 && clientSession->sendIdle(); }));
    }

    // Members are destroyed from the bottom up, so each session goes before the station, actions,
    // view, clock and messages it was given. Keep the sessions below them.
    test::TempDir dir;
    Station server;
    test::RecordingMessages serverMessages;
    Project project{server, StationFolder(dir / "station"), serverMessages};
    ServerActions serverActions{project, dir / "exports"};
    test::RecordingNetworkView serverView;
    SystemClock clock;
    std::unique_ptr<NetworkSession> serverSession;

    Station client;
    test::FakeActions clientActions{client};
    test::RecordingNetworkView clientView;
    test::RecordingMessages clientMessages;
    std::unique_ptr<NetworkSession> clientSession;
};

TEST_F(ServerProjectTest, AConfigurationChangedOnTheClientIsStoredAsANewSlot) {
    ASSERT_EQ(client.gConfig, server.gConfig) << "the client mirrors the server first";
    const int32_t slotBefore = server.header.CurrentConfig;
    // Read from disk before the change, to compare with the same slot afterwards.
    const ConfigSet firstSlot = readConfigSlot(server.gProjectBase, slotBefore);

    client.gConfig.acq.DeltaTime = 45.0f;
    client.gConfig.chan.ChannelName[4] = "Gearbox HS";
    client.gConfig.chan.ChannelType[6] = "K";
    clientSession->sendConfiguration();
    ASSERT_TRUE(waitUntil(
        [&] { return clientSession->sendIdle() && server.gConfig.chan.ChannelName[4] == "Gearbox HS"; }));
    // One sendConfiguration moves the slot number on by 1 + kChannels, so the new name can be in
    // memory while stores are still to come. Reading the slot without this second wait could pick
    // up a half-applied configuration.
    ASSERT_TRUE(waitUntil([&] { return server.header.CurrentConfig == slotBefore + 1 + kChannels; }));

    const ConfigSet stored = readConfigSlot(server.gProjectBase, server.header.CurrentConfig);
    EXPECT_EQ(stored.acq.DeltaTime, 45.0f);
    EXPECT_EQ(stored.chan.ChannelName[4], "Gearbox HS");
    EXPECT_EQ(stored.chan.ChannelType[6], "K");
    EXPECT_EQ(server.gTachCount, 2) << "the tach list is derived again";
    EXPECT_EQ(readConfigSlot(server.gProjectBase, slotBefore), firstSlot) << "older slots stay as they were";
    // Opened afresh to show that the new slot number is in the file too, and not just in the
    // server's memory.
    HeaderFile header;
    header.open(server.gProjectBase);
    EXPECT_EQ(header.read().CurrentConfig, server.header.CurrentConfig);

    // A limit changed on the client reaches the limits file.
    client.limits.table.limit(4, 1, Hi, 1) = 3.25f;
    clientSession->sendLimits(4, 1);
    ASSERT_TRUE(waitUntil([&] { return server.limits.table.limit(4, 1, Hi, 1) == 3.25f; }));
    // Loads the limits from disk over the table in memory, so the check after it sees what was
    // stored and not what the frame left behind.
    ASSERT_TRUE(project.LoadLimits());
    EXPECT_EQ(server.limits.table.limit(4, 1, Hi, 1), 3.25f);
}

TEST_F(ServerProjectTest, EraseAndBackupRequestsActOnTheServersFiles) {
    // The client names a full Windows path, but only its last part counts: the copy lands as
    // PumpCopy in the server's own exports folder.
    clientSession->requestProjectBackup("D:\\Copies\\PumpCopy");
    const auto copy = dir / "exports" / "PumpCopy";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(projectFile(copy, 1)); }));
    EXPECT_TRUE(std::filesystem::exists(projectFile(copy, 2)));
    EXPECT_EQ(test::readAll(projectFile(copy, 1)), test::readAll(projectFile(server.gProjectBase, 1)));
    EXPECT_TRUE(serverView.logged("Saved the project for the client to " + copy.string()));

    server.header.FifoPointer = 3; // as if records were stored
    // The pointer was set to 3 just before, since a wait for 0 would otherwise be met at once
    // without any erase. The header file is then read to show that the reset was stored.
    clientSession->requestEraseHistory();
    ASSERT_TRUE(waitUntil([&] { return server.header.FifoPointer == 0; }));
    HeaderFile header;
    header.open(server.gProjectBase);
    EXPECT_EQ(header.read().FifoPointer, 0);
}

TEST_F(ServerProjectTest, ABackupOntoAFullDiskIsLoggedWithTheSystemsTextAndTheLinkStays) {
    BackupDisk full;
    // Fails at the first chunk, before a single byte is written. The other members of the
    // BackupDisk keep their defaults.
    full.writer = [](BinaryFile& to, uint64_t, std::span<const uint8_t>) {
        throw StorageError("Cannot write " + to.path().string() + ": No space left on device", to.path(),
                           ENOSPC);
    };
    serverActions.setBackupDisk(full);
    clientSession->requestProjectBackup("PumpCopy");
    ASSERT_TRUE(waitUntil([&] { return serverView.logged("No space left on device"); }));
    EXPECT_TRUE(serverView.logged("Could not save the project for the client to " +
                                  (dir / "exports" / "PumpCopy").string()));
    EXPECT_FALSE(std::filesystem::exists(projectFile(dir / "exports" / "PumpCopy", 1)));
    // The error ends up as a line in the server's log and does not close the connection, so a
    // failed backup costs the client only that request.
    EXPECT_TRUE(client.clientConnected) << "the link stays";
}

} // namespace
} // namespace varnek
