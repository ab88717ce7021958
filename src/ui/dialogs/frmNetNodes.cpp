/*
 * Edits a private copy of the node table in a three-column grid, with a spin box for the port
 * timeout. A changed cell goes from the cell's delegate to commitCell, which parses the text,
 * updates the copy and redraws the row from it; a refused text is reported and reopened on a later
 * turn of the event loop. The menu actions change the copy and redraw in the same way. Nodes count
 * from 1, while grid rows and the table's arrays count from 0. The caller's table stays untouched;
 * Save passes the copy to the save handler.
 */
#include "ui/dialogs/frmNetNodes.h"

#include "model/Format.h"
#include "network/NodeTableEdit.h"
#include "ui/shell/ContextHelp.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

namespace varnek {

namespace {

// Each byte becomes one character, and the explicit size keeps a zero byte from ending the text
// early.
QString qtext(const std::string& s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

/// The overlay text box of a cell. What it holds goes through commitCell instead of straight into the
/// grid, and a rejected text comes back into the reopened box, whole and selected.
class frmNetNodes::CellEditor final : public QStyledItemDelegate {
public:
    // The dialog is the QObject parent because a view does not take ownership of its delegate.
    explicit CellEditor(frmNetNodes& dialog) : QStyledItemDelegate(&dialog), dialog_(dialog) {}

    // Call this right before the editor opens: the next setEditorData call takes the text,
    // whichever cell it is for.
    void reopenWith(const QString& text) { rejected_ = text; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("txtCell"));
        edit->setMaxLength(index.column() == kNameColumn ? 64 : 16);
        edit->setFrame(false);
        (void)option;
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        // A rejected text is used once and then dropped, so the next cell opened shows its own
        // value again. The member is mutable because Qt declares this method const.
        if (rejected_) {
            edit->setText(*rejected_);
            rejected_.reset();
        } else {
            edit->setText(index.data(Qt::EditRole).toString());
        }
        edit->selectAll();
    }

    // The view calls this when an edit is committed, not when Escape abandons it. The grid is not
    // written here; showNode does that from the copy.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // After a rejection the grid shows the old value again, so leaving the reopened box with
        // the same bad text still counts as a change and goes through the check once more.
        if (text == index.data(Qt::EditRole).toString())
            return; // left unchanged
        dialog_.commitCell(index.row() + 1, index.column(), text);
    }

private:
    frmNetNodes& dialog_;
    mutable std::optional<QString> rejected_;
};

frmNetNodes::frmNetNodes(const NodeTable& table, UserMessages& messages, SaveHandler save, QWidget* parent)
    : QDialog(parent), messages_(messages), saveHandler_(std::move(save)), copy_(table) {
    setObjectName(QStringLiteral("frmNetNodes"));
    setWindowTitle(QString::fromLatin1(kNodeEditorCaption));
    installHelpKeys(this);
    setModal(true);

    auto* bar = new QMenuBar(this);
    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    clearAll_ = edit->addAction(QStringLiteral("Clear All"));
    clearAll_->setObjectName(QStringLiteral("mnuClearAll"));
    clearRow_ = edit->addAction(QStringLiteral("Clear Row"));
    clearRow_->setObjectName(QStringLiteral("mnuClearRow"));
    connect(clearAll_, &QAction::triggered, this, [this] {
        clearAllNodes(copy_);
        for (int node = 1; node <= kNodes; ++node)
            showNode(node);
    });
    connect(clearRow_, &QAction::triggered, this, [this] {
        // Rows count from 0 and nodes from 1, so with the third row current (row 2) node 3 is
        // cleared.
        const int node = grid_->currentRow() + 1;
        clearNode(copy_, node);
        showNode(node);
    });

    grid_ = new QTableWidget(kNodes, 3, this);
    grid_->setObjectName(QStringLiteral("gridNodes"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Name / I.P. Address"), QStringLiteral("Delay")});
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                           QAbstractItemView::EditKeyPressed);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_ = new CellEditor(*this);
    grid_->setItemDelegate(editor_);
    const QFontMetrics fm(font());
    const int rowHeight = fm.height() + 8;
    grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* header = grid_->horizontalHeader();
    header->setSectionResizeMode(kNumberColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kDelayColumn, QHeaderView::Fixed);
    grid_->setColumnWidth(kNumberColumn, fm.horizontalAdvance(QStringLiteral("No.")) + 18);
    grid_->setColumnWidth(kDelayColumn, fm.horizontalAdvance(QStringLiteral("Delay")) + 30);
    // With both scroll bars off, the height has to hold the header, every row and both frame
    // edges, or the last nodes could not be seen. A font height of 16 gives rows of 24 pixels, so
    // seven nodes need 168 pixels besides header and frame.
    grid_->setFixedHeight(header->sizeHint().height() + kNodes * rowHeight + 2 * grid_->frameWidth());
    grid_->setMinimumWidth(fm.horizontalAdvance(QLatin1Char('M')) * 32);
    for (int node = 1; node <= kNodes; ++node) {
        auto* number = new QTableWidgetItem(QString::fromStdString(formatNumber(node, "##")));
        // Enabled alone means neither selectable nor editable, so the number column never opens an
        // editor.
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(node - 1, kNumberColumn, number);
        // The name and delay cells need items from the start: a cell without one returns null from
        // item(), and showNode writes through that pointer unchecked.
        grid_->setItem(node - 1, kNameColumn, new QTableWidgetItem);
        auto* delay = new QTableWidgetItem;
        delay->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(node - 1, kDelayColumn, delay);
        showNode(node);
    }
    grid_->setCurrentCell(0, kNameColumn);

    portTimeout_ = new QSpinBox(this);
    portTimeout_->setObjectName(QStringLiteral("txtPortTimeout"));
    // The range comes before the value, because a spin box clamps a new value to the range it has
    // at that moment.
    portTimeout_->setRange(1, kLongestPortTimeout);
    portTimeout_->setSuffix(QStringLiteral(" sec"));
    portTimeout_->setValue(shownPortTimeout(copy_));
    portTimeout_->setToolTip(QStringLiteral("Seconds to wait for a connection or an acknowledgement"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Port Timeout Delay"), portTimeout_);

    save_ = new QPushButton(QStringLiteral("&Save"), this);
    save_->setObjectName(QStringLiteral("cmdSave"));
    // Buttons in a dialog are auto-default unless told otherwise, and Return pressed in the
    // timeout field would then click one of them.
    save_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &frmNetNodes::saveClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(fields);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
}

// Returns false without a message for a node or column outside the editable cells. For the others
// the parser decides: an empty optional means the text is invalid, and the copy keeps its old
// value.
bool frmNetNodes::commitCell(int node, int column, const QString& text) {
    if (node < 1 || node > kNodes || (column != kNameColumn && column != kDelayColumn))
        return false;
    const auto i = static_cast<std::size_t>(node - 1);
    const std::string typed = text.toStdString();
    bool accepted = false;
    if (column == kNameColumn) {
        if (const auto name = nodeNameEntry(typed)) {
            copy_.NodeAddress[i] = *name;
            accepted = true;
        }
    } else if (const auto delay = nodeDelayEntry(typed)) {
        copy_.NodeDelay[i] = *delay;
        accepted = true;
    }
    // Redraws in both cases: an accepted entry appears as it was stored, a refused one gives way
    // to the old value.
    showNode(node);
    if (!accepted) {
        // After the editor has closed, so the message box does not take the focus from an open one.
        QTimer::singleShot(0, this, [this, node, column, text] {
            messages_.warning(column == kNameColumn ? kNodeGridInvalidName : kNodeGridInvalidDelay);
            reopenCell(node, column, text);
        });
    }
    // The caller gets the result at once; the message and the reopened cell follow later from the
    // event loop.
    return accepted;
}

// The cell becomes current first and the text is handed over just before editItem, whose new
// editor picks it up in setEditorData.
void frmNetNodes::reopenCell(int node, int column, const QString& text) {
    QTableWidgetItem* item = grid_->item(node - 1, column);
    grid_->setCurrentItem(item);
    editor_->reopenWith(text);
    grid_->editItem(item);
}

// Copies one node from the table copy to its grid row. Call it after each change to the copy,
// since the grid does not follow by itself; node numbers out of range are ignored.
void frmNetNodes::showNode(int node) {
    if (node < 1 || node > kNodes)
        return;
    const auto i = static_cast<std::size_t>(node - 1);
    grid_->item(node - 1, kNameColumn)->setText(qtext(copy_.NodeAddress[i]));
    grid_->item(node - 1, kDelayColumn)->setText(qtext(nodeDelayText(copy_.NodeDelay[i])));
}

void frmNetNodes::saveClicked() {
    // The spin box is read only here, so the timeout has to go into the copy before the handler
    // sees it. If the handler refuses, the editor stays open with all edits kept; without a
    // handler it simply closes as accepted.
    copy_.NodeOption = portTimeout_->value();
    if (saveHandler_ && !saveHandler_(copy_))
        return;
    accept();
}

} // namespace varnek
