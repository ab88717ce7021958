// Pictures of the network side of the station window for the documentation. Runs only when
// VARNEK_SCREENSHOT_DIR names a folder (under a display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb).

#include "NetworkWindowSupport.h"
#include "network/NodeTableFile.h"
#include "ui/SwitchButton.h"
#include "ui/frmNetNodes.h"

#include <QAction>
#include <QTest>

namespace varnek::test {
namespace {

class NetworkScreenshots : public TwoStations {
protected:
    void SetUp() override {
        TwoStations::SetUp();
        const QByteArray dir = qgetenv("VARNEK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "set VARNEK_SCREENSHOT_DIR to take the pictures";
        folder = QString::fromLocal8Bit(dir);
    }
    void save(QWidget* widget, const char* name) {
        QTest::qWait(300);
        const QString file = folder + QStringLiteral("/") + QString::fromLatin1(name);
        ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
    }
    QString folder;
};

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
