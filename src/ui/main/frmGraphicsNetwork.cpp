// The main window's network side: the Network frame (node grid, status, client name, connection
// picture, close button), the session it owns, what received frames do to the window, and the node
// editor command.

#include "display/DisplayTiming.h"
#include "monitor/StorageTriggers.h"
#include "network/NetworkSession.h"
#include "network/NetworkSettings.h"
#include "network/NodeTableFile.h"
#include "storage/AlarmLog.h"
#include "storage/Project.h"
#include "storage/StationSettings.h"
#include "storage/StorageLabels.h"
#include "ui/dialogs/frmNetNodes.h"
#include "ui/main/WindowCoreView.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/PointerBar.h"
#include "ui/widgets/SerialNumberEdit.h"
#include "ui/widgets/SwitchButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <exception>

namespace varnek {

namespace {

// Builds the Network frame and connects it with the network session. A selection in the node grid
// goes through netNodeSelected to the session, which may refuse it, and the grid is then set back
// to the session's row. In the other direction, CoreView carries the session's status, client
// name, node rows, marks and serial number to the widgets. The session counts rows from 1 and the
// table from 0, so crossing between them adds or subtracts 1. Filling the grid or moving its
// selection from code blocks the grid's signals, so that it does not look like a user's choice.
enum NodeColumn { kNumberColumn, kNameColumn, kMarkColumn };

/// Length of "dd-mmm-yyyy hh:mm:ss".
constexpr std::size_t kTimeStampLength = 20;

// Reads the bytes in the local 8-bit encoding; the explicit length means that a zero byte does not
// end the text early.
QString text(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

/// The received date-range texts lost their line break on the way (bytes below 32 are dropped): the
/// second line starts after the leading time stamp.
QString stampLines(const std::string& received) {
    // A text of 20 bytes or less is one stamp at most and stays on one line. One of 40 bytes, two
    // stamps run together, is cut into bytes 0 to 19 and 20 to 39.
    if (received.size() <= kTimeStampLength)
        return text(received);
    return text(received.substr(0, kTimeStampLength)) + QLatin1Char('\n') +
           text(received.substr(kTimeStampLength));
}

// Starting from a default palette means that no background also removes an earlier one. With a
// background the label's own palette is the base, so its other colours are kept.
void setBackground(QLabel* label, const std::optional<QColor>& background) {
    QPalette p;
    if (background) {
        p = label->palette();
        p.setColor(QPalette::Window, *background);
        p.setColor(QPalette::WindowText, textColourOn(*background));
    }
    label->setPalette(p);
}

/// Two screens joined by a cable: shown while a session is up.
QPixmap connectionPicture(const QColor& ink, const QColor& link) {
    QPixmap picture(36, 22);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1.5));
    for (const int x : {1, 23}) {
        p.setBrush(QColor(200, 225, 255));
        p.drawRect(QRectF(x + 0.5, 2.5, 12, 10));
        p.drawLine(QPointF(x + 6.5, 12.5), QPointF(x + 6.5, 17));
        p.drawLine(QPointF(x + 3, 17.5), QPointF(x + 10, 17.5));
    }
    p.setPen(QPen(link, 2.5));
    // The cable fills the gap between the screens: the left one spans 1.5 to 13.5 and the right
    // one starts at 23.5.
    p.drawLine(QPointF(13.5, 7.5), QPointF(23.5, 7.5));
    return picture;
}

// A hidden widget normally gives up its place in the layout; keeping it stops the frame from
// shifting when a session starts or ends.
void keepSpaceWhenHidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

} // namespace

// --- the Network frame ----------------------------------------------------------------------------------

QGroupBox* frmGraphics::buildNetworkFrame() {
    // The frame belongs to the window and the widgets to the frame, so Qt deletes them together.
    // The CoreView methods use these widgets without checking the pointers, so the frame has to be
    // built before the session reports anything.
    auto* frame = new QGroupBox(QStringLiteral("Network"), this);
    frame->setObjectName(QStringLiteral("frameNetwork"));

    // One row more than there are nodes: row 1 stands for this computer.
    NetNodes = new QTableWidget(kNodes + 1, 3, frame);
    NetNodes->setObjectName(QStringLiteral("NetNodes"));
    NetNodes->setHorizontalHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Node Name"), QStringLiteral("S / C")});
    NetNodes->verticalHeader()->hide();
    NetNodes->setSelectionBehavior(QAbstractItemView::SelectRows);
    NetNodes->setSelectionMode(QAbstractItemView::SingleSelection);
    NetNodes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NetNodes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NetNodes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NetNodes->setWordWrap(false);
    NetNodes->setFocusPolicy(Qt::TabFocus);
    NetNodes->setToolTip(QStringLiteral(
        "Select a node to connect to it as a client (Level 3, with acquisition off): this station "
        "then shows that station's project and live values. My Computer ends the connection."));
    const QFontMetrics fm(font());
    const int rowHeight = fm.height() + 4;
    // The minimum is set along with the default, so that a larger minimum from the style cannot
    // make the rows taller than the fixed height below allows for.
    NetNodes->verticalHeader()->setDefaultSectionSize(rowHeight);
    NetNodes->verticalHeader()->setMinimumSectionSize(rowHeight);
    QHeaderView* header = NetNodes->horizontalHeader();
    header->setSectionResizeMode(kNumberColumn, QHeaderView::Fixed);
    // The name column takes the width left over by the two fixed ones.
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kMarkColumn, QHeaderView::Fixed);
    header->setHighlightSections(false);
    const int numberWidth = fm.horizontalAdvance(QStringLiteral("0.")) + 12;
    const int markWidth = fm.horizontalAdvance(QStringLiteral("S / C")) + 10;
    NetNodes->setColumnWidth(kNumberColumn, numberWidth);
    NetNodes->setColumnWidth(kMarkColumn, markWidth);
    // Room for the header, all rows and both frame edges. With the scroll bars switched off, a row
    // that did not fit could not be reached.
    NetNodes->setFixedHeight(header->sizeHint().height() + (kNodes + 1) * rowHeight +
                             2 * NetNodes->frameWidth());
    NetNodes->setMinimumWidth(numberWidth + markWidth + fm.horizontalAdvance(QStringLiteral("My Computer")) +
                              14 + 2 * NetNodes->frameWidth());
    // This signal also fires when code changes the selection, which is why showNodes and
    // selectNodeRow block it.
    connect(NetNodes, &QTableWidget::itemSelectionChanged, this, &frmGraphics::netNodeSelected);

    lblNetStatus = new QLabel(frame);
    lblNetStatus->setObjectName(QStringLiteral("lblNetStatus"));
    lblNetStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNetStatus->setWordWrap(true);
    lblNetStatus->setFrameShape(QFrame::StyledPanel);
    lblNetStatus->setFrameShadow(QFrame::Sunken);
    lblNetStatus->setMargin(3);
    // Narrow: the window must stay readable at 1280 pixels; long texts wrap.
    lblNetStatus->setFixedWidth(fm.horizontalAdvance(QStringLiteral("Received $TR")) + 12);
    lblNetStatus->setMinimumHeight(fm.height() * 4 + 8);
    lblNetStatus->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    picNetConnect = new QLabel(frame);
    picNetConnect->setObjectName(QStringLiteral("picNetConnect"));
    picNetConnect->setPixmap(connectionPicture(palette().color(QPalette::WindowText), QColor(0, 160, 0)));
    picNetConnect->setToolTip(QStringLiteral("Connected"));
    lblNetCName = new QLabel(frame);
    lblNetCName->setObjectName(QStringLiteral("lblNetCName"));
    lblNetCName->setToolTip(QStringLiteral("The station at the other end"));
    QFont bold = lblNetCName->font();
    bold.setBold(true);
    lblNetCName->setFont(bold);
    // Its own line under the status; a long name is cut rather than widening the window.
    lblNetCName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cmdNetClose = new QPushButton(QStringLiteral("Close"), frame);
    cmdNetClose->setObjectName(QStringLiteral("cmdNetClose"));
    cmdNetClose->setToolTip(QStringLiteral("Close the network connection"));
    cmdNetClose->setFocusPolicy(Qt::TabFocus);
    cmdNetClose->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Close")) + 16);
    // The session is looked up at each click, since there may be none when the frame is built.
    connect(cmdNetClose, &QPushButton::clicked, this, [this] {
        if (networkSession())
            networkSession()->closeSession();
    });
    // The casts give the list a single element type. All three widgets start hidden and appear
    // through showConnected.
    for (QWidget* w : {static_cast<QWidget*>(picNetConnect), static_cast<QWidget*>(lblNetCName),
                       static_cast<QWidget*>(cmdNetClose)}) {
        keepSpaceWhenHidden(w);
        w->hide();
    }

    auto* connected = new QHBoxLayout;
    connected->setSpacing(4);
    connected->addWidget(picNetConnect);
    connected->addWidget(cmdNetClose, 1);
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    side->addWidget(lblNetStatus, 1);
    side->addWidget(lblNetCName);
    side->addLayout(connected);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(4);
    layout->addWidget(NetNodes, 1, Qt::AlignTop);
    layout->addLayout(side);
    return frame;
}

// --- the session ----------------------------------------------------------------------------------------

void frmGraphics::startNetwork() {
    core_->startNetwork(core_->defaultSessionSettings());
}

// Passes a selection made by the user to the session and then lets the session's own row decide
// what the grid shows.
void frmGraphics::netNodeSelected() {
    NetworkSession* network = networkSession();
    if (!network)
        return;
    const QModelIndexList rows = NetNodes->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int row = rows.first().row() + 1;
    // Choosing the row the session is already on must not start a new selection.
    if (row == network->selectedRow())
        return;
    network->selectNode(row);
    // A refused selection (level, role, acquisition, empty node) leaves the grid where the session is.
    if (network->selectedRow() != row)
        view_->selectNodeRow(network->selectedRow());
}

// A null result means there are no live values to show; the gauge methods then use idleGauges_.
LiveResults* frmGraphics::shownLive() const {
    return core_->shownLive();
}

// Fills the labels that updateDataStorage and UpdateAlarmLabels fill for this station's own
// storage. Only the two ranges arrive as text; record pointers, sliders and counts are read from
// st_, which must be up to date before the call.
void frmGraphics::showServerStorage(const std::string& dataRange, const std::string& alarmRange) {
    LBLfTime->setText(stampLines(dataRange));
    LBLTrec->setText(text(recordPointerText(st_)));
    cwsFTime->setValue(recordSliderValue(st_));
    cwsFTime->setPointerColour(colourOf(recordSliderColour(st_), palette()));
    lblAtime->setText(stampLines(alarmRange));
    LBLArec->setText(text(alarmPointerText(st_)));
    const int32_t records = st_.gConfig.acq.AlarmLogRecords;
    cwsFAlarm->setValue(records > 0 ? 100.0 * st_.header.AlarmCount / records : 0.0);
    const int16_t index = core_->serverAlarmColorIndex();
    std::optional<QColor> background;
    // Index 0 or less means no colour, and so does one past the table: with 5 entries, 1 to 4 are
    // used.
    if (index > 0 && index < static_cast<int16_t>(st_.displayPrefs.AlarmColor.size()))
        background = colourOf(st_.displayPrefs.AlarmColor[static_cast<std::size_t>(index)], palette());
    setBackground(lblAtime, background);
    setBackground(colorLabel, background);
    colorLabel->setFrameShape(background ? QFrame::Box : QFrame::NoFrame);
}

void frmGraphics::showNodeEditor() {
    frmNetNodes dialog(
        st_.nodeTable, messages_,
        [this](const NodeTable& table) {
            // The exception ends here as a warning, and the false result tells the dialog that the
            // table was not saved.
            try {
                saveNodeTable(st_.gProjectBase, table);
            } catch (const std::exception& e) {
                messages_.warning(e.what());
                return false;
            }
            return true;
        },
        this);
    dialog.exec();
    // The dialog runs its own event loop, so the session and its role may have changed while it
    // was open; they are read only now.
    NetworkSession* network = networkSession();
    if (!network)
        return;
    network->SetUpNetNodes();
    // The grid was refilled: a session that goes on keeps its marks.
    if (st_.serving)
        view_->setNodeMark(1, "S");
    // On a client this station is marked C and the one it is connected to S: with row 3 selected,
    // row 1 gets C and row 3 gets S.
    if (st_.clientConnected) {
        view_->setNodeMark(1, "C");
        view_->setNodeMark(network->selectedRow(), "S");
    }
    view_->selectNodeRow(network->selectedRow());
}

// --- what the session does to the window ----------------------------------------------------------------

void frmGraphics::CoreView::rebuildGauges() {
    // BuildTachButtons sets the selection to 1, so the old tach is saved first. SelectTach
    // normalises it in case the project now has fewer tachs.
    const int tach = w_.gSelectedTach;
    w_.BuildTachButtons();
    w_.SelectTach(tach); // draws the gauges again
}

void frmGraphics::CoreView::showServerSerialNumber(const std::string& serialNumber) {
    // The trailing spaces are padding and are cut; a number of nothing but spaces becomes empty.
    // The field is left alone when the text is the same, so a repeated report does not disturb it.
    std::string s = serialNumber;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    const QString received = QString::fromStdString(s);
    if (w_.txtSerialNo->text() != received)
        w_.txtSerialNo->setText(received);
}

void frmGraphics::CoreView::showNetStatus(const std::string& status) {
    QString shown = text(status);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    w_.lblNetStatus->setText(shown);
}

// The label may cut a long name, so the tool tip carries it in full.
void frmGraphics::CoreView::showClientName(const std::string& name) {
    w_.lblNetCName->setText(text(name));
    w_.lblNetCName->setToolTip(text(name));
}

void frmGraphics::CoreView::showConnected(bool connected) {
    w_.picNetConnect->setVisible(connected);
    w_.cmdNetClose->setVisible(connected);
    w_.lblNetCName->setVisible(connected);
}

// Writes every row of the grid, with blank items where the list is shorter, so that setNodeMark
// finds an item in each. The marks come out empty, and a session that goes on needs them set
// again, as showNodeEditor does.
void frmGraphics::CoreView::showNodes(const std::vector<NodeRow>& rows) {
    QTableWidget* grid = w_.NetNodes;
    const QSignalBlocker quiet(grid);
    grid->clearContents();
    for (int r = 0; r < grid->rowCount(); ++r) {
        const bool filled = r < static_cast<int>(rows.size());
        const NodeRow row = filled ? rows[static_cast<std::size_t>(r)] : NodeRow{};
        auto* number = new QTableWidgetItem(text(row.number));
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The table takes ownership of the items; clearContents deletes those of the previous
        // fill.
        grid->setItem(r, kNumberColumn, number);
        grid->setItem(r, kNameColumn, new QTableWidgetItem(text(row.name)));
        auto* mark = new QTableWidgetItem;
        mark->setTextAlignment(Qt::AlignCenter);
        grid->setItem(r, kMarkColumn, mark);
    }
}

void frmGraphics::CoreView::setNodeMark(int row, const std::string& mark) {
    QTableWidgetItem* item = w_.NetNodes->item(row - 1, kMarkColumn);
    // There is no item before the first showNodes or for a row outside the grid, and the mark is
    // then dropped.
    if (item)
        item->setText(text(mark));
}

void frmGraphics::CoreView::selectNodeRow(int row) {
    QTableWidget* grid = w_.NetNodes;
    if (row < 1 || row > grid->rowCount())
        return;
    // Without the blocker the selection would reach netNodeSelected and be treated as a request to
    // connect.
    const QSignalBlocker quiet(grid);
    grid->selectRow(row - 1);
}

void frmGraphics::CoreView::setClientMenus(bool /*client*/) {
    // The permission table knows what a client loses; the level in force decides the rest.
    w_.applyAcquisitionState();
}

void frmGraphics::CoreView::logLine(const std::string& line) {
    // The new line goes in at the back and the oldest drop out beyond kLogLines, so the tool tip
    // reads from oldest to newest.
    log_.push_back(line);
    while (log_.size() > kLogLines)
        log_.pop_front();
    QString tip;
    for (const std::string& l : log_)
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + text(l);
    w_.lblNetStatus->setToolTip(tip);
}

} // namespace varnek
