#pragma once
// The "Configure Network Nodes" editor: a copy of the node table in a grid (name or address and
// transfer delay of nodes 1 to 7) and the port timeout. A cell is edited in place and checked when it is
// left; Save hands the copy on, Cancel discards it.

#include "model/NodeTable.h"
#include "model/UserMessages.h"

#include <QDialog>
#include <functional>

class QAction;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace varnek {

class frmNetNodes : public QDialog {
    Q_OBJECT

public:
    enum Column { kNumberColumn, kNameColumn, kDelayColumn };

    /// Writes a saved copy; returns false to keep the editor open.
    using SaveHandler = std::function<bool(const NodeTable& copy)>;

    frmNetNodes(const NodeTable& table, UserMessages& messages, SaveHandler save, QWidget* parent = nullptr);

    /// The copy being edited (the port timeout is taken from its field on Save).
    const NodeTable& copy() const { return copy_; }

    /// A cell's text as leaving the cell commits it (node 1..7, the name or delay column). An invalid
    /// entry shows its message, leaves the copy as it was and opens the cell again with the text selected.
    bool commitCell(int node, int column, const QString& text);

    QTableWidget* grid() const { return grid_; }
    QSpinBox* portTimeoutField() const { return portTimeout_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QAction* clearAllAction() const { return clearAll_; }
    QAction* clearRowAction() const { return clearRow_; }

private:
    class CellEditor;

    void showNode(int node);
    void reopenCell(int node, int column, const QString& text);
    void saveClicked();

    UserMessages& messages_;
    SaveHandler saveHandler_;
    NodeTable copy_;
    QTableWidget* grid_ = nullptr;
    CellEditor* editor_ = nullptr;
    QSpinBox* portTimeout_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QAction* clearAll_ = nullptr;
    QAction* clearRow_ = nullptr;
};

} // namespace varnek
