/*
 * Builds stations on disk, opens their windows and drives them for the two-station tests.
 * prepare() writes a project, its node table and its ports into the station's folder, and open()
 * then starts a window that reads them back, so prepare() has to come first. TwoStations prepares
 * both folders before opening either window, connects by a real click on the client's grid, and
 * ends the client's session before closing the windows.
 */
#include "NetworkWindowSupport.h"

#include "ManagerLevel.h"
#include "network/NetworkSettings.h"
#include "network/NodeTableFile.h"
#include "storage/PasswordDigest.h"

#include <QTest>

namespace varnek::test {

void WindowStation::prepare(uint16_t port, uint16_t remotePort, const NodeTable& nodes, int16_t level) {
    // Kept for listening(), which compares the ports actually bound with this one and the next.
    basePort = port;
    const StationFolder folder(home.path());
    // This Station is local, so open() sees just what is saved to the folder.
    Station st;
    RecordingMessages quiet;
    Project project(st, folder, quiet);
    ASSERT_TRUE(project.StartStation());
    st.header.Password3 = makeDigest(kManagerPassword, 1000);
    st.header.SecurityLevel = level;
    project.SaveHeader();
    saveNodeTable(st.gProjectBase, nodes);
    StationSettings settings = StationSettings::inFolder(folder.path());
    settings.setValue(kNetworkPortKey, std::to_string(port));
    settings.setValue(kNetworkRemotePortKey, std::to_string(remotePort));
}

void WindowStation::open() {
    window = std::make_unique<frmGraphics>(StationWindowServices{
        station, StationFolder(home.path()), messages, textViewer, files, clock, true, 1});
    window->resize(1280, 800);
    window->show();
    window->start();
    // A station prepared at level 2 passes through here unchanged and stays below the manager
    // level.
    enterStoredManagerLevel(*window);
}

void WindowStation::close() {
    if (!window)
        return;
    window->close();
    window.reset();
}

std::string WindowStation::mark(int row) const {
    const QTableWidgetItem* item = nodes()->item(row - 1, 2);
    return item ? item->text().toStdString() : std::string();
}

bool WindowStation::listening() const {
    using S = NetworkSession::SocketState;
    return session().socketState(0) == S::Listening && session().socketState(1) == S::Listening &&
           session().listeningPort(0) == basePort && session().listeningPort(1) == basePort + 1;
}

void WindowStation::clickNode(int row) const {
    QTableWidget* grid = nodes();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport, not the grid.
    const QRect cell = grid->visualItemRect(grid->item(row - 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TwoStations::SetUp() {
    application();
}

void TwoStations::TearDown() {
    // The client first: a client window refuses to close.
    if (client.window && client.station.clientConnected)
        client.session().closeSession();
    client.close();
    server.close();
}

void TwoStations::openBoth() {
    const uint16_t serverPort = freeBasePort();
    uint16_t clientPort = freeBasePort();
    // Each station takes two consecutive ports. With the server at 5000, a client at 4999, 5000 or
    // 5001 would overlap it.
    while (clientPort >= serverPort - 1 && clientPort <= serverPort + 1)
        clientPort = freeBasePort();
    NodeTable serverNodes;
    serverNodes.NodeOption = 5;
    NodeTable clientNodes;
    clientNodes.NodeAddress[0] = "127.0.0.1";
    clientNodes.NodeOption = 5;
    server.prepare(serverPort, serverPort, serverNodes);
    client.prepare(clientPort, serverPort, clientNodes);
    server.open();
    client.open();
}

bool TwoStations::connectClient() {
    // Grid row 1 is My Computer, so node 1 is row 2.
    client.clickNode(2);
    return QTest::qWaitFor(
        [&] {
            return client.station.clientConnected && server.station.serving &&
                   server.netStatus().rfind("Network Xfer.", 0) == 0;
        },
        20000);
}

} // namespace varnek::test
