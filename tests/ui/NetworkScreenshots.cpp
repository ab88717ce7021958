// Pictures of the network side of the station window for the documentation. Runs only when
// VARNEK_SCREENSHOT_DIR names a folder (under a display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb).

#include "NetworkWindowSupport.h"
#include "Screenshots.h"
#include "network/NodeTableFile.h"
#include "ui/dialogs/frmNetNodes.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QTest>

namespace varnek::test {
namespace {

class NetworkScreenshots : public Screenshots<TwoStations> {};

TEST_F(NetworkScreenshots, ClientServerAndNodeEditor) {
    openBoth();
    NodeTable nodes = client.station.nodeTable;
    nodes.NodeAddress[1] = "pump-house";
    nodes.NodeDelay[1] = 2;
    nodes.NodeAddress[2] = "10.0.4.21";
    saveNodeTable(client.station.gProjectBase, nodes);
    client.session().SetUpNetNodes();

    whenModal<frmNetNodes>([&](frmNetNodes* editor) {
        save(editor, "network-node-editor.png");
        editor->cancelButton()->click();
    });
    client.control<QAction>("mnuNetworkNodes")->trigger();

    ASSERT_TRUE(connectClient());
    client.control<SwitchButton>("cwbACQ")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return server.window->engine() && server.window->engine()->processedBlocks() > 5; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return client.netStatus().rfind("Received", 0) == 0 && client.station.gAcqOn; }, 20000));
    QTest::qWait(1500);
    save(client.window.get(), "network-client.png");
    save(server.window.get(), "network-server.png");
    client.control<SwitchButton>("cwbACQ")->click();
}

} // namespace
} // namespace varnek::test
