#pragma once
// In-place editing of a grid whose cells the dialog stores itself: a drop-down list for cells with
// fixed choices, a text box for the others. The entry goes to the dialog's commit function, which
// checks and stores it and refreshes the cells; a rejected entry reopens the cell with the text as it
// was typed, all selected.

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class QAbstractItemView;

namespace varnek {

class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Cell {
        bool editable = false;
        /// Non-empty: the cell is chosen from this list.
        QStringList choices;
    };
    using Describe = std::function<Cell(int row, int column)>;
    /// Checks and stores an entry; false when it was rejected (the message is shown by then).
    using Commit = std::function<bool(int row, int column, const QString& text)>;

    GridCellDelegate(QAbstractItemView* view, Describe describe, Commit commit);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    /// Stops calling the dialog: an editor still open while the dialog is destroyed commits nothing.
    void detach();

private:
    void reopen(const QModelIndex& index, const QString& text) const;

    QAbstractItemView* view_;
    Describe describe_;
    Commit commit_;
    mutable std::optional<QString> reopenText_;
};

} // namespace varnek
