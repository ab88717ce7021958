#pragma once
// Two station windows in one test process, each on its own temporary station folder and its own
// ports: `server` listens, `client` has the server's loopback address as node 1 and connects to the
// server's ports.

#include "WindowTestSupport.h"
#include "model/NodeTable.h"
#include "network/NetworkSession.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <memory>
#include <string>

namespace varnek::test {

/// One station window with everything it works with.
struct WindowStation {
    TempDir home;
    Station station;
    RecordingMessages messages;
    NullTextViewer textViewer;
    ScriptedFiles files;
    SystemClock clock;
    std::unique_ptr<frmGraphics> window;
    uint16_t basePort = 0;

    /// The template project at level 3 with a manager password, listening on `basePort`, connecting to
    /// `remotePort`, with `nodes` as its node table.
    void prepare(uint16_t port, uint16_t remotePort, const NodeTable& nodes, int16_t level = 3);
    void open();
    void close();

    NetworkSession& session() const { return *window->networkSession(); }
    template <typename T> T* control(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QTableWidget* nodes() const { return control<QTableWidget>("NetNodes"); }
    /// Column 2 ("S / C") of grid row `row` (1 = My Computer).
    std::string mark(int row) const;
    std::string netStatus() const { return control<QLabel>("lblNetStatus")->text().toStdString(); }
    /// Both sockets listen on this station's ports.
    bool listening() const;
    /// Clicks grid row `row` (1 = My Computer) as the operator does.
    void clickNode(int row) const;
};

class TwoStations : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Both windows open; the client's node 1 is the server.
    void openBoth();
    /// The client clicks node 1 and the server's first transfer run is under way.
    bool connectClient();

    WindowStation server;
    WindowStation client;
};

} // namespace varnek::test
