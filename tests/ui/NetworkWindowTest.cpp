// Two station windows on loopback: one connects to the other through its node grid, mirrors its values,
// drives its switches and ends the session from either side. And the node editor's rules as the
// operator meets them.

#include "NetworkWindowSupport.h"
#include "model/Version.h"
#include "network/NetworkSettings.h"
#include "network/NodeTableEdit.h"
#include "network/NodeTableFile.h"
#include "ui/dialogs/frmNetNodes.h"
#include "ui/main/GaugeFrame.h"
#include "ui/widgets/SlideGauge.h"
#include "ui/widgets/SwitchButton.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <cmath>

namespace varnek::test {
namespace {

// Upper bound for each wait, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kConnectMs = 20000;

// Matches a whole message text, not a part of one.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Reads what the gauge displays rather than the station's data, so a value counts as mirrored once
// it has reached the widget. Channels count from 1.
double pointer(const WindowStation& s, int channel, int which = SlideGauge::kValuePointer) {
    return s.window->gaugeFrame(channel)->gauge()->pointerValue(which);
}

// --- a session between two windows ---------------------------------------------------------------------

TEST_F(TwoStations, ClientConnectsThroughTheGridMirrorsTheServerAndDrivesItsAcquisition) {
    openBoth();
    // Both ends have to be listening before the click. Otherwise a failed connection could come
    // from a port that was never bound.
    ASSERT_TRUE(server.listening());
    ASSERT_TRUE(client.listening());
    // The grid's own indices start at 0: item row 0 is My Computer, and item row 1 is node 1, the
    // server's loopback address.
    EXPECT_EQ(client.nodes()->item(0, 0)->text().toStdString(), "0.");
    EXPECT_EQ(client.nodes()->item(0, 1)->text().toStdString(), "My Computer");
    EXPECT_EQ(client.nodes()->item(1, 0)->text().toStdString(), "1.");
    EXPECT_EQ(client.nodes()->item(1, 1)->text().toStdString(), "127.0.0.1");
    EXPECT_EQ(client.netStatus(), "Listening to Network... ");

    ASSERT_TRUE(connectClient()) << client.netStatus() << " / " << server.netStatus();
    // mark() counts rows from 1. The server marks just its own row, while the client marks itself
    // C and the row of the node it is connected to S.
    EXPECT_EQ(server.mark(1), "S");
    EXPECT_EQ(client.mark(1), "C");
    EXPECT_EQ(client.mark(2), "S");
    EXPECT_TRUE(client.control<QLabel>("picNetConnect")->isVisible());
    EXPECT_TRUE(client.control<QPushButton>("cmdNetClose")->isVisible());
    EXPECT_TRUE(server.control<QPushButton>("cmdNetClose")->isVisible());
    EXPECT_EQ(client.control<QLabel>("lblNetCName")->text().toStdString(), "127.0.0.1");
    // While connected, the caption names the node in place of the client's own project. The end of
    // this test checks that the project caption returns.
    EXPECT_EQ(client.window->windowTitle().toStdString(),
              "Varnek v." + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
                  std::to_string(kVersionRevision) + "      127.0.0.1     ");
    // A client works on its server's project: no project commands, no Security menu.
    EXPECT_FALSE(client.control<QMenu>("mnuSecurity")->menuAction()->isEnabled());
    EXPECT_FALSE(client.control<QAction>("mnuOpenProject")->isEnabled());
    EXPECT_TRUE(server.control<QMenu>("mnuSecurity")->menuAction()->isEnabled());
    // The server's status label counts the frames of its transfer runs.
    EXPECT_EQ(server.netStatus().rfind("Network Xfer.\nTimer: 1 sec\n", 0), 0u) << server.netStatus();

    // The client's acquisition switch acts on the server; the client acquires nothing itself.
    client.control<SwitchButton>("cwbACQ")->click();
    // The click returns before the server has acted on it, so the test polls. More than two
    // processed blocks shows that acquisition is running and not merely switched on.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return server.window->engine() && server.window->engine()->processedBlocks() > 2 &&
                   server.control<SwitchButton>("cwbACQ")->isChecked();
        },
        kConnectMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer(client, 1) > 0.0; }, kConnectMs));
    // The client's gauge moved without an engine in its window, so the value can only have come
    // over the network.
    EXPECT_EQ(client.window->engine(), nullptr);
    EXPECT_TRUE(client.control<SwitchButton>("cwbACQ")->isChecked());

    client.control<SwitchButton>("cwbACQ")->click();
    // Clearing the acquisition flag is not enough: the engine must be idle too, or a block still
    // in work could change the gauges during the comparison below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.window->engine()->isIdle() && !server.station.gAcqOn; },
                                kConnectMs));
    // With the server at rest (present values 0, peaks held), the next transfer brings exactly its
    // gauge sets.
    const int peak = SlideGauge::kPeakPointer;
    // Each poll refreshes the server's gauges before comparing, so the client is held against the
    // server's current peak and label text. Exact equality can be asked for because the server's
    // values no longer move.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            server.window->UpdateGauges();
            return pointer(client, 1, peak) == pointer(server, 1, peak) &&
                   client.window->gaugeFrame(1)->valueLabel()->text() ==
                       server.window->gaugeFrame(1)->valueLabel()->text();
        },
        kConnectMs))
        << pointer(client, 1, peak) << " " << pointer(server, 1, peak);
    // Rules out an empty match: two gauges that had both stayed at 0 would also have compared
    // equal.
    EXPECT_GT(pointer(server, 1, peak), 0.0);

    // Closing on the client returns both to listening.
    client.control<QPushButton>("cmdNetClose")->click();
    // Roles and sockets are awaited together, since either side may finish first. Once this holds,
    // the marks and buttons below can be checked without further waits.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !client.station.clientConnected && !server.station.serving && server.listening() &&
                   client.listening();
        },
        kConnectMs));
    EXPECT_EQ(server.mark(1), "");
    EXPECT_EQ(client.mark(1), "");
    EXPECT_EQ(client.mark(2), "");
    EXPECT_FALSE(client.control<QPushButton>("cmdNetClose")->isVisible());
    EXPECT_FALSE(server.control<QPushButton>("cmdNetClose")->isVisible());
    EXPECT_TRUE(client.control<QMenu>("mnuSecurity")->menuAction()->isEnabled());
    EXPECT_EQ(client.window->windowTitle().toStdString(),
              captionText(client.station.gProjectBase)); // its own project again
    // The streamed front() is evaluated only when the check fails, and then the list holds at
    // least one message.
    EXPECT_FALSE(contains(client.messages.texts(), "Unknown Errors.")) << client.messages.texts().front();
}

TEST_F(TwoStations, TheClientShowsTheServersAlarmColoursAndLimitsAndDropsThemWhenTheSessionEnds) {
    openBoth();
    ASSERT_TRUE(connectClient());
    // Channel 1's overall is checked against a HI limit the running machine is above.
    LimitTable limits = server.station.limits.table;
    // The arguments start with channel 1, and the limit is tiny so that the running machine's
    // overall exceeds it. The change is made on a copy and handed over whole through
    // applyNewLimits().
    limits.limit(1, 1, Hi, 1) = 1e-4f;
    server.window->core().applyNewLimits(server.station.gConfig, limits);
    server.control<SwitchButton>("cwbLC")->click();
    // The switch toggles, so this confirms that the click turned limit checking on.
    ASSERT_TRUE(server.window->station().gLimitCheckOn);
    server.control<SwitchButton>("cwbACQ")->click();
    SlideGauge* serverGauge = server.window->gaugeFrame(1)->gauge();
    SlideGauge* clientGauge = client.window->gaugeFrame(1)->gauge();
    // The limit pointers follow the gauge's first pointers, so the HI limit's index is its limit
    // number plus 2.
    const int hiPointer = 2 + Hi;
    // The bound of 1e-3 leaves room for 1e-4 stored as a float, yet still tells this limit from a
    // larger one the client had before.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clientGauge->pointerVisible(hiPointer) && clientGauge->pointerValue(hiPointer) < 1e-3; },
        kConnectMs))
        << "the server's limits and limit checking reach the client";
    const QColor normal = client.window->palette().color(QPalette::WindowText);
    // The server has to leave the normal colour first. Before that, both gauges could share the
    // normal colour and the comparison below would pass without an alarm.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return serverGauge->pointerColour(SlideGauge::kValuePointer) != normal; }, kConnectMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return clientGauge->pointerColour(SlideGauge::kValuePointer) ==
                   serverGauge->pointerColour(SlideGauge::kValuePointer);
        },
        kConnectMs))
        << "the client shows the server's alarm colour";

    // A limit dragged on the server's gauge reaches the client.
    emit serverGauge->limitPointerMoved(hiPointer, 0.4);
    // The server's table is checked at once, without a wait, because the signal is handled before
    // emit returns. The client's gauge follows with a later transfer.
    EXPECT_FLOAT_EQ(server.station.limits.table.limit(1, 1, Hi, 1), 0.4f);
    // 0.4 passes through a float, which holds about 0.400000006, so the comparison with the double
    // needs a tolerance.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(clientGauge->pointerValue(hiPointer) - 0.4) < 1e-6; },
                                kConnectMs));

    // When the session ends the client shows none of the server's values.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer(client, 1) > 0.0; }, kConnectMs));
    client.control<QPushButton>("cmdNetClose")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client.station.clientConnected; }, kConnectMs));
    // The pointer was awaited above 0 before the close, so reaching 0 here is a real drop and not
    // a gauge that never showed anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pointer(client, 1) == 0.0; }, 3000));
    EXPECT_FALSE(client.station.gAlarmLatch.anySet());
}

TEST_F(TwoStations, ClosingOnTheServerEndsTheClientRole) {
    openBoth();
    ASSERT_TRUE(connectClient());
    // The same end state as a close on the client, reached from the other side: the client has to
    // notice that its server has gone.
    server.control<QPushButton>("cmdNetClose")->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !client.station.clientConnected && !server.station.serving && server.listening() &&
                   client.listening();
        },
        kConnectMs));
    // selectedRow() counts from 1 and the selection model from 0, so 1 here and row 0 below both
    // mean My Computer.
    EXPECT_EQ(client.session().selectedRow(), 1);
    ASSERT_FALSE(client.nodes()->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(client.nodes()->selectionModel()->selectedRows().first().row(), 0) << "My Computer";
    EXPECT_EQ(client.mark(1), "");
    EXPECT_EQ(server.mark(1), "");
    EXPECT_FALSE(client.control<QLabel>("picNetConnect")->isVisible());
    // The client may leave now.
    client.close();
    // TearDown copes with the missing window: it tests the pointer before touching the session,
    // and close() returns early on null.
    EXPECT_EQ(client.window, nullptr);
}

TEST_F(TwoStations, RefusedSelectionsLeaveTheGridOnMyComputer) {
    struct Case {
        const char* what;
        int16_t level;
        bool acquiring;
        int row;
        const char* message; // empty: refused silently
    };
    // Rows count from 1: row 2 is node 1, which has an address, and row 3 is node 2, left empty.
    // Each case breaks one condition and keeps the others met, so a refusal can be traced to it.
    for (const Case& c : {
             Case{"below the manager level", 2, false, 2, ""},
             Case{"while acquiring", 3, true, 2,
                  "Turn off acquisition prior to making a Network Connection."},
             Case{"an empty node", 3, false, 3, ""},
         }) {
        // A new station for each case starts with an empty message list and a fresh selection, so
        // nothing carries over from the case before.
        WindowStation s;
        NodeTable nodes;
        nodes.NodeAddress[0] = "127.0.0.1";
        nodes.NodeOption = 5;
        const uint16_t port = freeBasePort();
        // The remote port is the station's own, so a click wrongly let through would find a
        // listener on loopback instead of failing for lack of one.
        s.prepare(port, port, nodes, c.level);
        s.open();
        if (c.acquiring) {
            s.control<SwitchButton>("cwbACQ")->click();
            ASSERT_TRUE(s.station.gAcqOn) << c.what;
        }
        s.clickNode(c.row);
        // A refusal leaves no event to wait for, so the loop runs for a short fixed time to let a
        // wrongly started connection show itself.
        QTest::qWait(50);
        EXPECT_FALSE(s.station.clientConnected) << c.what;
        EXPECT_EQ(s.session().socketState(0), NetworkSession::SocketState::Listening) << c.what;
        // value(0) gives an invalid index with row -1 when nothing is selected, so a lost
        // selection fails the check instead of reading past the list.
        EXPECT_EQ(s.nodes()->selectionModel()->selectedRows().value(0).row(), 0) << c.what;
        if (*c.message)
            EXPECT_TRUE(contains(s.messages.texts(), c.message)) << c.what;
        else
            EXPECT_TRUE(s.messages.entries.empty()) << c.what << ": " << s.messages.texts().front();
        if (c.acquiring)
            s.control<SwitchButton>("cwbACQ")->click();
        s.close();
    }
}

// --- the node editor -----------------------------------------------------------------------------------

/// The open overlay text box of the editor's grid (a closed one may wait for its deletion).
QLineEdit* openCellBox(frmNetNodes* editor) {
    // Visibility tells the active box from one that is closed but not yet deleted; both carry the
    // same object name.
    for (QLineEdit* box : editor->grid()->findChildren<QLineEdit*>(QStringLiteral("txtCell")))
        if (box->isVisible())
            return box;
    return nullptr;
}

/// Types `text` into the overlay editor of a cell and leaves it with Enter.
void typeIntoCell(frmNetNodes* editor, int node, int column, const QString& text) {
    QTableWidget* grid = editor->grid();
    // Nodes count from 1 and grid rows from 0, while the column is passed on as it is.
    QTableWidgetItem* item = grid->item(node - 1, column);
    grid->setCurrentItem(item);
    grid->editItem(item);
    QLineEdit* box = openCellBox(editor);
    // A failure here leaves just this helper; the calling test goes on with its next step.
    ASSERT_NE(box, nullptr);
    // The typed keys replace the cell's old text instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // The wait below asks for a box other than this one, not for none, because a rejected entry
    // opens a new box on the same cell.
    QTest::keyClick(box, Qt::Key_Return);
    // The grid commits the cell from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return openCellBox(editor) != box; }, 5000));
}

TEST_F(WindowTest, NodeEditorRejectsABadEntryAndSavesTheTableForTheGrid) {
    prepareStation();
    openWindow();
    // Shows that the dialog really appeared: without it, a handler that never ran would leave its
    // checks silently skipped.
    bool checked = false;
    // Set up before the menu command, because the command returns only after the dialog has
    // closed.
    whenModal<frmNetNodes>([&](frmNetNodes* editor) {
        EXPECT_EQ(editor->windowTitle().toStdString(), "Configure Network Nodes");
        EXPECT_EQ(editor->portTimeoutField()->value(), 5) << "a table without a port timeout shows 5";
        EXPECT_EQ(editor->grid()->item(6, 0)->text().toStdString(), "7");

        typeIntoCell(editor, 1, frmNetNodes::kNameColumn, QStringLiteral("pump house"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return contains(messages.texts(), kNodeGridInvalidName); }, 5000));
        // The rejected text comes back into the cell, whole and selected; the copy is unchanged.
        QLineEdit* box = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (box = openCellBox(editor)) != nullptr; }, 5000));
        // A plain test instead of an assertion: leaving the handler early would skip the save
        // click and keep the modal dialog open.
        if (box) {
            EXPECT_EQ(box->text().toStdString(), "pump house");
            EXPECT_EQ(box->selectedText().toStdString(), "pump house");
            QTest::keyClick(box, Qt::Key_Escape);
        }
        EXPECT_EQ(editor->copy().NodeAddress[0], "");

        // Outer spaces are trimmed and the name is accepted, whereas the inner space in the entry
        // above was refused.
        typeIntoCell(editor, 1, frmNetNodes::kNameColumn, QStringLiteral(" pump-house "));
        // 2.6 becomes 3 in both the cell and the copy, so the delay is rounded; cutting it off
        // would give 2.
        typeIntoCell(editor, 1, frmNetNodes::kDelayColumn, QStringLiteral("2.6"));
        typeIntoCell(editor, 2, frmNetNodes::kNameColumn, QStringLiteral("10.0.0.7"));
        EXPECT_EQ(editor->grid()->item(0, 1)->text().toStdString(), "pump-house");
        EXPECT_EQ(editor->grid()->item(0, 2)->text().toStdString(), "3");
        EXPECT_EQ(editor->copy().NodeDelay[0], 3);
        editor->portTimeoutField()->setValue(0);
        EXPECT_EQ(editor->portTimeoutField()->value(), 1) << "never below 1";
        // 9 differs from the 5 shown at first and from the lower bound 1, so finding it in the
        // saved table proves that this field was stored.
        editor->portTimeoutField()->setValue(9);
        checked = true;
        editor->saveButton()->click();
    });
    control<QAction>("mnuNetworkNodes")->trigger();
    ASSERT_TRUE(checked);

    // Read back from the project's file, independently of the editor and the main window.
    const NodeTable saved = loadNodeTable(station.gProjectBase);
    // nodeName() counts as the main grid does, with My Computer as 1, so 2 is the node held at
    // index 0 of the table's arrays.
    EXPECT_EQ(nodeName(saved, 2), "pump-house");
    EXPECT_EQ(nodeName(saved, 3), "10.0.0.7");
    EXPECT_EQ(saved.NodeDelay[0], 3);
    EXPECT_EQ(saved.NodeOption, 9);
    EXPECT_EQ(saved.VersionMajor, kVersionMajor);
    // The main window's grid is set up again from the saved table.
    auto* grid = control<QTableWidget>("NetNodes");
    EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "pump-house");
    EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "10.0.0.7");
}

TEST(NodeEditor, ClearRowClearAllAndCancelKeepTheFileAsItWas) {
    application();
    RecordingMessages messages;
    NodeTable table;
    table.NodeAddress = {"alpha", "beta", "gamma", "", "", "", ""};
    table.NodeDelay = {2, 3, 4, 0, 0, 0, 0};
    table.NodeOption = 12;
    int saves = 0;
    // The callback stands in for the file: it counts calls and reports success, so saves staying
    // at 0 means nothing was handed over for storing.
    frmNetNodes editor(table, messages, [&](const NodeTable&) { return ++saves > 0; });
    EXPECT_EQ(editor.portTimeoutField()->value(), 12);
    EXPECT_EQ(editor.grid()->item(1, 2)->text().toStdString(), "3");

    // Clearing works on the current row. Row 1 is the second node, beta with delay 3; alpha above
    // it must stay.
    editor.grid()->setCurrentCell(1, frmNetNodes::kNameColumn);
    editor.clearRowAction()->trigger();
    EXPECT_EQ(editor.copy().NodeAddress[1], "");
    EXPECT_EQ(editor.copy().NodeDelay[1], 0);
    EXPECT_EQ(editor.grid()->item(1, 2)->text().toStdString(), "") << "a delay below 1 shows blank";
    EXPECT_EQ(editor.copy().NodeAddress[0], "alpha");

    // A negative delay is refused, while an empty entry is accepted and stands for no delay.
    EXPECT_FALSE(editor.commitCell(3, frmNetNodes::kDelayColumn, QStringLiteral("-1")));
    EXPECT_TRUE(editor.commitCell(3, frmNetNodes::kDelayColumn, QStringLiteral("")));
    editor.clearAllAction()->trigger();
    for (int k = 0; k < kNodes; ++k)
        EXPECT_EQ(editor.copy().NodeAddress[static_cast<std::size_t>(k)], "") << k;

    // By now the editor's copy has lost all its names, so Cancel has real changes to discard.
    editor.cancelButton()->click();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

} // namespace
} // namespace varnek::test
