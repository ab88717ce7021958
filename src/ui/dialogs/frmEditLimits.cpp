/*
 * Edits the alarm limits of one channel and tach reference at a time in a grid, working on a copy
 * held in state_ so that the live limits stay untouched until Save. Grid row r stands for band r +
 * 1, and state_ keeps a current channel, tach and band that its row operations act on, so the grid
 * selection and state_ must move together. A single line edit floats over the cell being typed in;
 * commitEntry() passes its text to state_ and is called before changes of cell, channel, tach or
 * scroll position. A row whose levels are out of order may not be left. save() checks the
 * alarm-log box and the rows, merges the edited values into the live settings and hands them to
 * the station core or to storeLimits().
 */
#include "ui/dialogs/frmEditLimits.h"

#include "acquisition/EngineHooks.h"
#include "model/ConfigDerivation.h"
#include "model/Format.h"
#include "network/NetworkSession.h"
#include "storage/Project.h"
#include "ui/dialogs/EntryChecks.h"
#include "ui/shell/ContextHelp.h"
#include "ui/widgets/CheckedLineEdit.h"
#include "ui/widgets/Colours.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace varnek {

namespace {

// One grid row per bin. Rows count from 0 and bands from 1, which is why row + 1 and band - 1
// appear throughout.
constexpr int kRows = kBins;
// Interval in milliseconds at which the dialog looks at the acquisition state.
constexpr int kLockWatchMs = 250;

// Leaves out Qt::ItemIsEditable, so the table never edits a cell by itself; typing goes through
// txtEditS alone.
QTableWidgetItem* readOnlyItem(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

// The columns outside this range hold the band number and the band name, which cannot be edited
// here.
bool isLimitColumn(int column) {
    return column >= kFirstLimitColumn && column <= kLastLimitColumn;
}

} // namespace

// state_ is built from ctx_ and not from the context parameter, which has already been moved from.
// This relies on ctx_ being declared before state_ in the class. The widgets come next, and
// showSelection() has to run last because it paints the buttons and fills the label and grid made
// before it.
frmEditLimits::frmEditLimits(ConfigDialogContext context, QWidget* parent)
    : QDialog(parent), ctx_(std::move(context)),
      state_(ctx_.station.limits, ctx_.station.gConfig.acq, ctx_.station.gConfig.chan) {
    setObjectName(QStringLiteral("frmEditLimits"));
    setWindowTitle(QStringLiteral("Limit Configuration"));
    installHelpKeys(this);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    buildMenu();
    // buildMenu() returns nothing; it leaves the menu bar as a child of the dialog, where
    // findChild() picks it up.
    layout->setMenuBar(findChild<QMenuBar*>());
    layout->addWidget(buildSelectors());
    lblChannel = new QLabel(this);
    lblChannel->setObjectName(QStringLiteral("lblChannel"));
    QFont bold = lblChannel->font();
    bold.setBold(true);
    lblChannel->setFont(bold);
    layout->addWidget(lblChannel);
    buildGrid();
    layout->addWidget(gridLimit, 1);

    auto* bottom = new QHBoxLayout;
    txtARec = new CheckedLineEdit(this);
    txtARec->setObjectName(QStringLiteral("txtARec"));
    txtARec->setAlignment(Qt::AlignRight);
    txtARec->setMaximumWidth(80);
    txtARec->showValue(QString::number(state_.config().AlarmLogRecords));
    txtARec->setEnabled(!ctx_.station.gAcqOn);
    // Acquisition may be switched on or off while the dialog is open.
    auto* lockWatch = new QTimer(this);
    lockWatch->setInterval(kLockWatchMs);
    connect(lockWatch, &QTimer::timeout, this, [this] {
        // Touches the box only when its state disagrees with acquisition: enabled while acquiring,
        // or disabled while not. On the other ticks nothing is changed.
        if (txtARec->isEnabled() == ctx_.station.gAcqOn)
            txtARec->setEnabled(!ctx_.station.gAcqOn);
    });
    lockWatch->start();
    // Runs as the check of the records box. A warning can come with an accepted number, so it is
    // shown first and does not end the check; only a missing record count rejects the entry. After
    // acceptance the box is rewritten from state_, so that it shows the number held there and not
    // the text as typed.
    txtARec->setCheck([this](const QString& text) {
        const AlarmLogEntry entry = state_.enterAlarmLogRecords(storedText(text));
        if (entry.warning)
            ctx_.messages.information(*entry.warning);
        if (!entry.records) {
            ctx_.messages.information(entry.records.message());
            return false;
        }
        txtARec->showValue(QString::number(state_.config().AlarmLogRecords));
        return true;
    });
    auto* recordsLabel = new QLabel(QStringLiteral("No. of Records:"), this);
    recordsLabel->setBuddy(txtARec);
    bottom->addWidget(new QLabel(QStringLiteral("Alarm Log"), this));
    bottom->addSpacing(8);
    bottom->addWidget(recordsLabel);
    bottom->addWidget(txtARec);
    bottom->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere could click one.
    // Enter belongs to the grid here, where it opens or commits a cell.
    for (QPushButton* b : {cmdSave, cancel})
        b->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    showSelection();
    resize(640, 470);
}

void frmEditLimits::buildMenu() {
    auto* bar = new QMenuBar(this);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    QAction* copy = edit->addAction(QStringLiteral("Copy Channel"));
    copy->setObjectName(QStringLiteral("mnuCopy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // An open entry is committed first so that the copy includes the value still being typed.
    // Paste, Zero All and Zero Row do the opposite: they drop the open entry with hideEditor(),
    // because committing it afterwards would write the old text over the new values.
    connect(copy, &QAction::triggered, this, [this] {
        commitEntry();
        state_.copyChannel();
        mnuPaste->setEnabled(state_.canPaste());
    });
    mnuPaste = edit->addAction(QStringLiteral("Paste Channel"));
    mnuPaste->setObjectName(QStringLiteral("mnuPaste"));
    mnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // Stays disabled until Copy Channel has run and state_ reports that it holds something to
    // paste.
    mnuPaste->setEnabled(false);
    connect(mnuPaste, &QAction::triggered, this, [this] {
        hideEditor();
        state_.pasteChannel();
        loadRows();
    });
    QAction* zeroAll = edit->addAction(QStringLiteral("Zero All"));
    zeroAll->setObjectName(QStringLiteral("mnuZeroAll"));
    connect(zeroAll, &QAction::triggered, this, [this] {
        hideEditor();
        state_.zeroAll();
        loadRows();
    });
    QAction* zeroRow = edit->addAction(QStringLiteral("Zero Row"));
    zeroRow->setObjectName(QStringLiteral("mnuZeroRow"));
    zeroRow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(zeroRow, &QAction::triggered, this, [this] {
        hideEditor();
        state_.zeroRow();
        loadRows();
    });
    // Window context makes the shortcuts work whichever widget of the dialog has the focus.
    for (QAction* a : edit->actions())
        a->setShortcutContext(Qt::WindowShortcut);
}

// Makes the two rows of selector buttons. Both arrays are filled completely, with surplus buttons
// hidden, so that code going through them finds a button in each slot it visits. Numbers start at
// 1 and slots at 0: channel 1 is cmdIChnl[0].
QWidget* frmEditLimits::buildSelectors() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new QLabel(QStringLiteral("Channel:"), area));
    const ChannelConfig& chan = ctx_.station.gConfig.chan;
    for (int c = 1; c <= kChannelButtons; ++c) {
        auto* b = new QPushButton(QString::number(c), area);
        b->setObjectName(QStringLiteral("cmdIChnl%1").arg(c));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 20);
        b->setAutoDefault(false);
        cmdIChnl[static_cast<std::size_t>(c - 1)] = b;
        // Buttons above the channel count exist but are hidden, and they skip the tooltip, the
        // click handler and the layout.
        if (c > kChannels) {
            b->hide();
            continue;
        }
        b->setToolTip(latinText(chan.ChannelName[c]));
        // A channel of type 'U' keeps its place in the row but cannot be picked.
        b->setEnabled(chan.type(c) != 'U');
        connect(b, &QPushButton::clicked, this, [this, c] { selectChannel(c); });
        row->addWidget(b);
    }
    row->addSpacing(16);
    auto* tachLabel = new QLabel(QStringLiteral("Tach:"), area);
    row->addWidget(tachLabel);
    const Station& st = ctx_.station;
    for (int t = 1; t <= kMaxTachs; ++t) {
        auto* b = new QPushButton(area);
        b->setObjectName(QStringLiteral("cmdTChnl%1").arg(t));
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 20);
        b->setAutoDefault(false);
        cmdTChnl[static_cast<std::size_t>(t - 1)] = b;
        row->addWidget(b);
        if (t > st.gTachCount) {
            b->hide();
            continue;
        }
        // The button shows the channel the tach is assigned to, not the tach number: if tach 1 is
        // on channel 5, the button reads 5, yet a click still calls selectTach(1). gTachChannel is
        // indexed from 1, unlike cmdTChnl.
        const int channel = st.gTachChannel[static_cast<std::size_t>(t)];
        b->setText(QString::number(channel));
        // The channel number is checked before it is used as an index for the name; outside
        // 1..kChannels the button simply has no tooltip.
        if (channel >= 1 && channel <= kChannels)
            b->setToolTip(latinText(chan.ChannelName[channel]));
        connect(b, &QPushButton::clicked, this, [this, t] { selectTach(t); });
    }
    tachLabel->setVisible(st.gTachCount > 0);
    row->addStretch(1);
    return area;
}

// Sets up the table, the in-place edit box and the signals that keep state_ in step with the
// highlighted cell. The table's own editing is switched off, since entries must pass through
// commitEntry() to be checked.
void frmEditLimits::buildGrid() {
    gridLimit = new QTableWidget(kRows, static_cast<int>(kLimitColumnHeaders.size()), this);
    gridLimit->setObjectName(QStringLiteral("gridLimit"));
    gridLimit->verticalHeader()->hide();
    gridLimit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLimit->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLimit->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (std::size_t col = 0; col < kLimitColumnHeaders.size(); ++col) {
        auto* header = new QTableWidgetItem(latinText(kLimitColumnHeaders[col]));
        // Columns that belong to an alarm level get that level's configured colour as header
        // background, with a text colour chosen to suit it. Level 0 or below leaves the header
        // plain.
        const int level = limitLevelOfColumn(static_cast<int>(col));
        if (level > 0) {
            const QColor c =
                colourOf(ctx_.station.displayPrefs.AlarmColor[static_cast<std::size_t>(level)], palette());
            header->setBackground(c);
            header->setForeground(textColourOn(c));
        }
        gridLimit->setHorizontalHeaderItem(static_cast<int>(col), header);
    }
    QHeaderView* h = gridLimit->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    gridLimit->setColumnWidth(0, 90);
    for (int col = kFirstLimitColumn; col <= kLastLimitColumn; ++col)
        gridLimit->setColumnWidth(col, 86);
    gridLimit->setMinimumWidth(560);

    // The box is a child of the viewport, not of the table, because visualItemRect() gives cell
    // positions in viewport coordinates.
    txtEditS = new QLineEdit(gridLimit->viewport());
    txtEditS->setObjectName(QStringLiteral("txtEditS"));
    txtEditS->setFrame(false);
    txtEditS->setAlignment(Qt::AlignRight);
    txtEditS->hide();
    txtEditS->installEventFilter(this);
    gridLimit->installEventFilter(this);

    connect(gridLimit, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { editCell(row, column); });
    // The order of steps matters. The open entry is committed first so that the row is judged with
    // its latest value. Until selectBand() at the end, state_ still has the band of the row being
    // left, so rowInOrder() checks that row and not the new one. Moving within a row skips the
    // check, so levels can be out of order while several cells of a row are being changed.
    connect(gridLimit, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int previousColumn) {
                commitEntry();
                if (returning_)
                    return;
                // The row's levels are judged once its edit is done: leaving it out of order is refused.
                if (row != previousRow && previousRow >= 0 && previousRow < kRows && !rowInOrder()) {
                    // setCurrentCell() emits currentCellChanged again from inside this handler.
                    // The flag ends that nested call early; without it the way back would be
                    // judged as another move between rows.
                    returning_ = true;
                    gridLimit->setCurrentCell(previousRow, previousColumn);
                    returning_ = false;
                    return;
                }
                if (row >= 0 && row < kRows)
                    state_.selectBand(row + 1);
            });
    // Scrolling shifts the cells while the box stays where it was put, so the entry is committed
    // and the box hidden before it can lie over the wrong cell.
    connect(gridLimit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEntry(); });
    connect(gridLimit->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { commitEntry(); });
}

// Judges the band that state_ has as current, so the caller must not have selected another band
// yet. It shows the message itself; callers only have to stop on false.
bool frmEditLimits::rowInOrder() {
    const auto fault = state_.currentRowFault();
    if (!fault)
        return true;
    ctx_.messages.information(fault->message);
    return false;
}

// Commits and checks the row before switching, because both act on the channel that state_ still
// has selected. On a fault the old channel stays selected. selectTach() follows the same order.
void frmEditLimits::selectChannel(int channel) {
    commitEntry();
    if (!rowInOrder())
        return;
    state_.selectChannel(channel);
    showSelection();
}

void frmEditLimits::selectTach(int tach) {
    commitEntry();
    if (!rowInOrder())
        return;
    state_.selectTach(tach);
    showSelection();
}

// Brings the buttons, caption and grid in line with state_. It changes no selection itself, so it
// has to be called after state_ has been moved.
void frmEditLimits::showSelection() {
    const int channel = state_.currentChannel();
    for (int c = 1; c <= kChannels; ++c)
        paintButton(cmdIChnl[static_cast<std::size_t>(c - 1)],
                    c == channel ? kColourGreen : kColourButtonFace);
    for (int t = 1; t <= kMaxTachs; ++t)
        paintButton(cmdTChnl[static_cast<std::size_t>(t - 1)],
                    t == state_.currentTach() ? kColourGreen : kColourButtonFace);
    // Channel 0 means that no channel is selected. The grid and caption are then hidden and the
    // function stops before 0 could be used to look up a name or limits.
    const bool usable = channel != 0;
    gridLimit->setVisible(usable);
    lblChannel->setVisible(usable);
    if (!usable)
        return;
    lblChannel->setText(latinText(
        limitGridCaption(channel, ctx_.station.gConfig.chan.ChannelName[static_cast<std::size_t>(channel)])));
    loadRows();
}

// Rebuilds the items of all rows from state_, names included. setItem() deletes the item it
// replaces, so item pointers must not be kept across this call.
void frmEditLimits::loadRows() {
    const int channel = state_.currentChannel();
    if (channel == 0)
        return;
    const LimitTable& table = state_.limits().table;
    for (int r = 0; r < kRows; ++r) {
        const int band = r + 1;
        gridLimit->setItem(r, 0, readOnlyItem(QString::number(band), Qt::AlignCenter));
        const std::string name =
            shownBandName(table, ctx_.station.gBinName, channel, band, state_.currentTach());
        gridLimit->setItem(r, 1, readOnlyItem(latinText(name), Qt::AlignLeft));
        const auto texts = state_.rowTexts(band);
        for (int col = kFirstLimitColumn; col <= kLastLimitColumn; ++col)
            gridLimit->setItem(
                r, col,
                readOnlyItem(latinText(texts[static_cast<std::size_t>(col - kFirstLimitColumn)]),
                             Qt::AlignRight));
    }
}

// Refreshes only the limit texts of one row in its existing items, which is enough after a single
// entry. The texts come from state_, so the cell shows the stored value and not the characters
// typed.
void frmEditLimits::showRowValues(int row) {
    const auto texts = state_.rowTexts(row + 1);
    for (int col = kFirstLimitColumn; col <= kLastLimitColumn; ++col)
        if (QTableWidgetItem* item = gridLimit->item(row, col))
            item->setText(latinText(texts[static_cast<std::size_t>(col - kFirstLimitColumn)]));
}

// Opens the box with the cell's present text selected, so the first key typed replaces it.
// Requests outside the rows or the limit columns are ignored.
void frmEditLimits::editCell(int row, int column) {
    if (row < 0 || row >= kRows || !isLimitColumn(column))
        return;
    QTableWidgetItem* item = gridLimit->item(row, column);
    openEditor(row, column, item ? item->text() : QString());
    txtEditS->selectAll();
}

// Places the box over a cell with the given text. Any earlier entry is committed first, since
// there is one box and editRow_ and editColumn_ can describe only one cell.
void frmEditLimits::openEditor(int row, int column, const QString& text) {
    commitEntry();
    if (gridLimit->currentRow() != row || gridLimit->currentColumn() != column)
        gridLimit->setCurrentCell(row, column);
    state_.selectBand(row + 1);
    editRow_ = row;
    editColumn_ = column;
    const QRect cell = gridLimit->visualItemRect(gridLimit->item(row, column));
    txtEditS->setGeometry(cell);
    txtEditS->setText(text);
    txtEditS->show();
    txtEditS->setFocus(Qt::OtherFocusReason);
}

// Closes the box without storing anything. The edit position is cleared before the focus moves,
// because the focus change reaches eventFilter(), which calls commitEntry(); with editRow_ at -1
// that call finds nothing to commit. This is how Escape discards an entry.
void frmEditLimits::hideEditor() {
    editRow_ = -1;
    editColumn_ = -1;
    if (txtEditS->isVisible()) {
        // The focus goes back to the grid first: hiding a focused box hands the focus on as Tab
        // would, and the grid takes that as a move to its next cell (and row).
        if (txtEditS->hasFocus())
            gridLimit->setFocus(Qt::OtherFocusReason);
        txtEditS->hide();
    }
}

// Stores the open entry and closes the box. With nothing open it returns true, so callers can use
// it freely. On rejection the message is shown and the cell keeps its former text, as only an
// accepted value is written to the grid.
bool frmEditLimits::commitEntry() {
    if (editRow_ < 0 || committing_)
        return true;
    // Hiding the box and showing a message can both move the focus and lead back here; the flag
    // turns such nested calls into no-ops.
    committing_ = true;
    // Position and text are copied before hideEditor(), which resets the position to -1.
    const int row = editRow_;
    const int column = editColumn_;
    const QString text = txtEditS->text();
    hideEditor();
    // commitCell() takes a column but no row and acts on the current band. The band of the edited
    // row is therefore selected for the call, for example band 4 for row 3, and the former one is
    // put back so that a later rowInOrder() still judges the row it should.
    const int band = state_.currentBand();
    state_.selectBand(row + 1);
    const FieldResult<float> r = state_.commitCell(column, storedText(text), ctx_.station.gConfig.chan);
    state_.selectBand(band);
    if (r)
        showRowValues(row);
    else
        ctx_.messages.information(r.message());
    committing_ = false;
    return r.accepted();
}

// Commits before moving the highlight, then gives the focus to the grid so that the next key typed
// starts an entry in the new cell.
void frmEditLimits::moveTo(int row, int column) {
    commitEntry();
    gridLimit->setCurrentCell(row, column);
    gridLimit->setFocus(Qt::OtherFocusReason);
}

// Handles the keys that end an entry; true means the key is used up and the line edit does not see
// it. Up and Down stop at the first and last row, while sideways moves wrap within the same row:
// Tab in column 5 goes to column 2 of that row. The position is copied first because closing the
// box clears it.
bool frmEditLimits::editorKey(QKeyEvent* event) {
    const int row = editRow_;
    const int column = editColumn_;
    switch (event->key()) {
    case Qt::Key_Escape:
        hideEditor();
        return true;
    case Qt::Key_Up:
        moveTo(std::max(0, row - 1), column);
        return true;
    case Qt::Key_Down:
        moveTo(std::min(kRows - 1, row + 1), column);
        return true;
    case Qt::Key_Backtab:
        // The entry goes to its own cell and the next one is highlighted, as with Enter; left to the
        // focus chain, Tab would move the highlight before the entry is stored.
        moveTo(row, column == kFirstLimitColumn ? kLastLimitColumn : column - 1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            moveTo(row, column == kFirstLimitColumn ? kLastLimitColumn : column - 1);
        else
            moveTo(row, column == kLastLimitColumn ? kFirstLimitColumn : column + 1);
        return true;
    default:
        return false;
    }
}

// Serves two widgets: the edit box, for its closing keys and loss of focus, and the grid, for keys
// that start an entry.
bool frmEditLimits::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtEditS) {
        if (event->type() == QEvent::KeyPress && editRow_ >= 0)
            return editorKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Losing the focus normally commits. Switching to another window or opening a popup
            // such as the context menu does not, so a half-typed value is still there on return.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                commitEntry();
        }
        return false;
    }
    if (watched == gridLimit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        const int row = gridLimit->currentRow();
        const int column = gridLimit->currentColumn();
        // A printable character without Ctrl or Alt starts an entry, and the modifiers are
        // excluded so that menu shortcuts do not open the box. The typed character becomes the
        // whole text, replacing the old value, and further keys append to it. Enter instead goes
        // through editCell(), which keeps the old text.
        const bool startsEntry = !typed.isEmpty() && typed.at(0).isPrint() &&
                                 !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (startsEntry && row >= 0 && isLimitColumn(column)) {
            openEditor(row, column, typed);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && row >= 0) {
            editCell(row, column);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmEditLimits::save() {
    // An open cell entry is committed and the alarm-log box checked before the focus moves on.
    commitEntry();
    if (!txtARec->commitForSave())
        return false;
    // Looks for a fault in the whole edited table and not just in the row on show, so the row at
    // fault may belong to another channel or tach; the dialog switches to it after the message.
    if (const auto fault = state_.firstRowFault()) {
        ctx_.messages.information(fault->message);
        showRowAtFault(*fault);
        return false;
    }
    cmdSave->setFocus(Qt::OtherFocusReason);
    Station& st = ctx_.station;
    // Only what this dialog edits goes back: the band definitions, the relay settings and the rest of
    // the acquisition settings may have been saved by another dialog meanwhile.
    LimitTable limits = st.limits.table;
    limits.Limit = state_.limits().table.Limit;
    ConfigSet config = st.gConfig;
    // The alarm log keeps its size while acquisition runs.
    if (!st.gAcqOn)
        config.acq.AlarmLogRecords = state_.config().AlarmLogRecords;
    try {
        // The station core applies the values if the context provides a function for it; otherwise
        // the dialog stores them itself. An exception from either way is shown and leaves the
        // dialog open with the edits still in state_.
        if (ctx_.applyLimits)
            ctx_.applyLimits(config, limits);
        else
            storeLimits(config, limits);
    } catch (const std::exception& e) {
        ctx_.messages.warning(e.what());
        return false;
    }
    if (ctx_.limitsSaved)
        ctx_.limitsSaved();
    accept();
    return true;
}

// Selects the channel and tach of the fault and highlights the first limit cell of its row. With
// returning_ set, the cell-change handler neither refuses the move nor selects a band, so the band
// is selected here explicitly.
void frmEditLimits::showRowAtFault(const LimitEditorState::OrderFault& fault) {
    state_.selectChannel(fault.channel);
    state_.selectTach(fault.tach);
    showSelection();
    returning_ = true;
    gridLimit->setCurrentCell(fault.band - 1, kFirstLimitColumn);
    returning_ = false;
    state_.selectBand(fault.band);
    gridLimit->setFocus(Qt::OtherFocusReason);
}

void frmEditLimits::storeLimits(const ConfigSet& config, const LimitTable& limits) {
    Station& st = ctx_.station;
    // Copies of the old values are taken first, as StoreConfigSet() is called after the live
    // values have been replaced. If it throws, configuration and limits both go back, so that
    // memory does not hold values that were not stored, and the exception goes on to save().
    const ConfigSet oldConfig = st.gConfig;
    const LimitTable oldLimits = st.limits.table;
    st.gLimitsPrimed = false;
    st.gConfig = config;
    st.limits.table = limits;
    // A client does not write the project itself; its limits go out over the network only.
    if (!st.clientConnected) {
        try {
            ctx_.project.StoreConfigSet();
        } catch (...) {
            st.gConfig = oldConfig;
            st.limits.table = oldLimits;
            throw;
        }
    }
    // Sends each combination of channel and tach, not just the one on show, because the operator
    // may have edited several before saving. This is reached only if storing did not throw.
    if (ctx_.network)
        for (int c = 1; c <= kChannels; ++c)
            for (int t = 1; t <= kMaxTachs; ++t)
                ctx_.network->sendLimits(c, t);
}

// The check set on txtARec uses ctx_ and state_, but child widgets are deleted by the QWidget base
// after these members are gone. The checks therefore have to be dealt with here, while the members
// still exist.
frmEditLimits::~frmEditLimits() {
    detachEntryChecks(*this);
}

} // namespace varnek
