// The node table's version check and grid rows, the session's station settings and the socket error
// texts.

#include "network/NetworkSettings.h"
#include "network/NodeTableFile.h"
#include "network/SocketErrors.h"
#include "storage/ProjectPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace varnek {
namespace {

// Fills the first and the last of the seven slots and leaves the names between them blank, so that
// a shift by one place shows up at either end.
NodeTable tableWithNodes(int16_t major, int16_t minor) {
    NodeTable t;
    t.VersionMajor = major;
    t.VersionMinor = minor;
    t.NodeAddress[0] = "pump-house";
    t.NodeAddress[6] = "10.0.0.7";
    t.NodeDelay = {2, 0, 0, 0, 0, 0, 9};
    t.NodeOption = 5;
    return t;
}

// Tries the edges of both ranges: 4.0 and 20.10 pass, while 3.9, 21.0, 4.11 and 4.-1 fail. The
// check also acts on the table it is given: a rejected one has its names, delays and port timeout
// emptied in place.
TEST(NodeTableVersion, AcceptsMajor4To20AndMinor0To10Only) {
    const struct {
        int16_t major, minor;
        bool accepted;
    } cases[] = {{4, 0, true},   {20, 10, true}, {4, 5, true},   {3, 9, false},
                 {21, 0, false}, {4, 11, false}, {4, -1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        NodeTable t = tableWithNodes(c.major, c.minor);
        EXPECT_EQ(checkNodeTableVersion(t), c.accepted);
        if (c.accepted) {
            // Comparing with a freshly built table shows that acceptance changes no field.
            EXPECT_EQ(t, tableWithNodes(c.major, c.minor));
        } else {
            for (const auto& name : t.NodeAddress)
                EXPECT_EQ(name, "");
            for (const int16_t d : t.NodeDelay)
                EXPECT_EQ(d, 0);
            EXPECT_EQ(t.NodeOption, 0) << "the port timeout is 0: a connection attempt gives up at once";
        }
    }
}

TEST(NodeTableFile, SavedWithTheRunningVersionAndLoadedWithTheCheck) {
    test::TempDir dir;
    const auto base = dir / "Pump";
    EXPECT_EQ(loadNodeTable(base).NodeOption, 0) << "a missing file reads as a rejected table";
    EXPECT_FALSE(std::filesystem::exists(projectFile(base, 5))) << "loading creates nothing";

    // The table claims version 3.0, which the check refuses. It loads all the same because saving
    // writes the running version, read back below as major 4, in place of the table's own.
    saveNodeTable(base, tableWithNodes(3, 0));
    EXPECT_EQ(std::filesystem::file_size(projectFile(base, 5)), NodeTable::kStoredSize);
    const NodeTable loaded = loadNodeTable(base);
    EXPECT_EQ(loaded.VersionMajor, 4);
    // Names are stored at a fixed width of 32 characters: 10 for the name and 22 blanks. Loading
    // keeps the blanks, so code that needs the bare name has to go through nodeName.
    EXPECT_EQ(loaded.NodeAddress[0], "pump-house" + std::string(22, ' '));
    EXPECT_EQ(loaded.NodeDelay[6], 9);
    EXPECT_EQ(loaded.NodeOption, 5);

    // A table saved by an older program is rejected.
    auto bytes = test::readAll(projectFile(base, 5));
    // This one byte is enough to get the file refused. The name is still stored in it, yet the
    // loaded table shows an empty one.
    bytes[0] = 3;
    test::writeAll(projectFile(base, 5), bytes);
    EXPECT_EQ(loadNodeTable(base).NodeAddress[0], "");
}

TEST(NodeTableFile, GridRowsNumberTheNodesAndTrimTheirNames) {
    const auto rows = nodeGridRows(tableWithNodes(4, 5));
    // Seven nodes plus the row for the own computer. Row n therefore shows slot n - 1: row 1 comes
    // from NodeAddress[0] and row 7 from NodeAddress[6].
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].number, "0.");
    EXPECT_EQ(rows[0].name, "My Computer");
    EXPECT_EQ(rows[1].number, "1.");
    EXPECT_EQ(rows[1].name, "pump-house");
    EXPECT_EQ(rows[7].number, "7.");
    EXPECT_EQ(rows[7].name, "10.0.0.7");
    EXPECT_EQ(rows[3].name, "");
    NodeTable padded = tableWithNodes(4, 5);
    padded.NodeAddress[0] = "pump-house      ";
    // nodeName counts from 1 with My Computer as number 1, so the first slot is number 2 and the
    // last one number 8. This is one more than the row index used above. Number 9 lies past the
    // end and gives an empty name.
    EXPECT_EQ(nodeName(padded, 2), "pump-house");
    EXPECT_EQ(nodeName(padded, 1), "") << "My Computer is no host";
    EXPECT_EQ(nodeName(padded, 9), "");
}

TEST(NetworkSettings, PortKeyAndExportFolderWithTheirDefaults) {
    test::TempDir dir;
    StationSettings settings = StationSettings::inFolder(dir.path());
    SessionSettings s = sessionSettings(settings);
    EXPECT_EQ(s.basePort, 7651);
    EXPECT_EQ(s.remoteBasePort, 7651);
    EXPECT_EQ(s.stationKey, "");
    // With no folder set, exports go to a folder named "exports" beside the project: projects/Pump
    // leads to projects/exports.
    EXPECT_EQ(exportFolder(settings, dir / "projects" / "Pump"), dir / "projects" / "exports");

    settings.setValue(kNetworkPortKey, "9100");
    settings.setValue(kNetworkStationKey, "s3cret key");
    settings.setValue(kNetworkExportFolderKey, (dir / "backups").string());
    s = sessionSettings(settings);
    EXPECT_EQ(s.basePort, 9100);
    EXPECT_EQ(s.remoteBasePort, 9100);
    EXPECT_EQ(s.stationKey, "s3cret key");
    // A folder that is set is used as it stands, wherever the project lies.
    EXPECT_EQ(exportFolder(settings, dir / "Pump"), dir / "backups");

    // A value that is no number or is out of range falls back to the default 7651; it is not moved
    // to the nearest allowed port. The highest base is 65532, which leaves three port numbers
    // above it up to 65535.
    for (const char* bad : {"0", "65533", "70000", "port", "-5"}) {
        settings.setValue(kNetworkPortKey, bad);
        EXPECT_EQ(sessionSettings(settings).basePort, 7651) << bad;
    }
    EXPECT_TRUE(validBasePort(65532));
}

TEST(NetworkSettings, RemotePortDefaultsToTheOwnBasePort) {
    // Two stations on one computer listen on different ports; a client then names its server's port.
    struct Case {
        // A null pointer leaves the key unwritten, which is how a station without that setting is
        // tried.
        const char* port;
        const char* remotePort;
        uint16_t base;
        uint16_t remote;
    };
    // An unusable remote port falls back to the station's own base port and not to the general
    // default: own 9100 with remote "65533" or "none" gives 9100. The third case shows that a
    // remote port has no effect on the own one.
    for (const Case& c : {Case{"9100", nullptr, 9100, 9100}, Case{"9100", "9200", 9100, 9200},
                          Case{nullptr, "9200", 7651, 9200}, Case{"9100", "65533", 9100, 9100},
                          Case{"9100", "none", 9100, 9100}}) {
        // A new folder for each case, so that no port written by one case is still set in the
        // next.
        test::TempDir dir;
        StationSettings settings = StationSettings::inFolder(dir.path());
        if (c.port)
            settings.setValue(kNetworkPortKey, c.port);
        if (c.remotePort)
            settings.setValue(kNetworkRemotePortKey, c.remotePort);
        const SessionSettings s = sessionSettings(settings);
        // The pointers are tested before they are printed because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(s.basePort, c.base)
            << (c.port ? c.port : "-") << " " << (c.remotePort ? c.remotePort : "-");
        EXPECT_EQ(s.remoteBasePort, c.remote) << (c.remotePort ? c.remotePort : "-");
    }
}

TEST(SocketErrors, QtErrorsShowTheTextsOfTheirNumbers) {
    using E = QAbstractSocket::SocketError;
    // Several Qt errors have no text of their own, the SSL and proxy ones among them, and share
    // "Unknown Errors." with UnknownSocketError.
    const struct {
        E error;
        std::string text;
    } cases[] = {
        {E::ConnectionRefusedError, "Connection is forcefully rejected."},
        {E::HostNotFoundError, "Authoritative answer: Host not found."},
        {E::AddressInUseError, "Port number already in use."},
        {E::RemoteHostClosedError, "The connection is reset by remote side."},
        {E::SocketTimeoutError, "Connection is aborted due to timeout or other failure."},
        {E::NetworkError, "The network cannot be reached from this host at this time."},
        {E::SocketAddressNotAvailableError, "Address not available from the local machine."},
        {E::SocketResourceError, "No buffer space is available."},
        {E::OperationError, "Invalid operation at current state"},
        {E::SslHandshakeFailedError, "Unknown Errors."},
        {E::UnknownSocketError, "Unknown Errors."},
        {E::ProxyAuthenticationRequiredError, "Unknown Errors."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(socketErrorText(c.error), c.text) << c.error;
    // Plain numbers are accepted as well and reach texts that none of the Qt errors above lead to.
    // A number without a text ends in the same "Unknown Errors.".
    EXPECT_EQ(socketErrorText(7), "Out of memory.");
    EXPECT_EQ(socketErrorText(40026), "Wrong protocol for the requested transaction or request.");
    EXPECT_EQ(socketErrorText(10060), "Unknown Errors.");
}

} // namespace
} // namespace varnek
