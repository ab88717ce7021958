/*
 * Edits grid cells through two callbacks: one describes a cell, which decides whether it opens and
 * with which editor, the other takes the entry. setEditorData fills the editor and setModelData
 * hands a changed text to the commit callback. A refusal queues reopen(), which leaves the text in
 * reopenText_ for the next setEditorData call.
 */
#include "ui/widgets/GridCellDelegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace varnek {

GridCellDelegate::GridCellDelegate(QAbstractItemView* view, Describe describe, Commit commit)
    : QStyledItemDelegate(view), view_(view), describe_(std::move(describe)), commit_(std::move(commit)) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    const Cell cell = describe_(index.row(), index.column());
    if (!cell.editable)
        return nullptr;
    if (!cell.choices.isEmpty()) {
        auto* list = new QComboBox(parent);
        list->addItems(cell.choices);
        // A choice takes effect as soon as it is made.
        connect(list, &QComboBox::activated, this, [this, list] {
            // The const_cast is needed because createEditor is const and the signals are not.
            // commitData comes first, so the entry is read while the editor is still there.
            auto* self = const_cast<GridCellDelegate*>(this);
            emit self->commitData(list);
            emit self->closeEditor(list);
        });
        return list;
    }
    auto* box = new QLineEdit(parent);
    box->setFrame(false);
    return box;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString shown = index.data(Qt::DisplayRole).toString();
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text that is not in the list; the first choice is then selected.
        list->setCurrentIndex(std::max(0, list->findText(shown)));
        return;
    }
    if (auto* box = qobject_cast<QLineEdit*>(editor)) {
        box->setText(reopenText_.value_or(shown));
        // Used up at once, or the next cell opened would show this rejected text.
        reopenText_.reset();
        box->selectAll();
    }
}

void GridCellDelegate::detach() {
    // An empty Cell is not editable, so no new editor opens either.
    describe_ = [](int, int) { return Cell{}; };
    commit_ = nullptr;
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    if (!commit_)
        return;
    QString text;
    if (auto* list = qobject_cast<QComboBox*>(editor))
        text = list->currentText();
    else if (auto* box = qobject_cast<QLineEdit*>(editor))
        text = box->text();
    else
        return;
    if (text == index.data(Qt::DisplayRole).toString())
        return;
    if (!commit_(index.row(), index.column(), text))
        reopen(index, text);
}

void GridCellDelegate::reopen(const QModelIndex& index, const QString& text) const {
    // The editor is on its way out: open a new one once the view has closed it.
    QPointer<QAbstractItemView> view(view_);
    // A persistent index follows its cell when rows move and turns invalid if the row is removed
    // before the timer fires.
    const QPersistentModelIndex cell(index);
    QTimer::singleShot(0, view_, [this, view, cell, text] {
        if (!view || !cell.isValid())
            return;
        reopenText_ = text;
        view->setCurrentIndex(cell);
        view->edit(cell);
    });
}

} // namespace varnek
