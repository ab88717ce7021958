#pragma once
// The "Limit Configuration" dialog: the four alarm limits of every gauge bin of one channel and tach
// reference at a time, edited in place in a grid, and the size of the alarm log. Modeless: limit
// checking goes on with the live limits until Save.

#include "config/LimitEditorState.h"
#include "ui/dialogs/ConfigDialogContext.h"

#include <QDialog>
#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace varnek {

class CheckedLineEdit;

class frmEditLimits : public QDialog {
    Q_OBJECT

public:
    static constexpr int kChannelButtons = 16;

    frmEditLimits(ConfigDialogContext context, QWidget* parent = nullptr);
    ~frmEditLimits() override;

    const LimitEditorState& state() const { return state_; }

    /// Save steps 1 to 7. False (dialog still open) when an entry was rejected or storing failed.
    bool save();
    /// Stores and sends the edited limits when the dialog has no station core to do it.
    void storeLimits(const ConfigSet& config, const LimitTable& limits);

    /// Opens the in-place box over a limit cell (row 0..9, column 2..5) with the cell's text, as a
    /// double click does.
    void editCell(int row, int column);

    QTableWidget* grid() const { return gridLimit; }
    QLineEdit* editBox() const { return txtEditS; }
    QLabel* captionLabel() const { return lblChannel; }
    QPushButton* channelButton(int channel) const {
        return cmdIChnl.at(static_cast<std::size_t>(channel - 1));
    }
    QPushButton* tachButton(int tach) const { return cmdTChnl.at(static_cast<std::size_t>(tach - 1)); }
    CheckedLineEdit* alarmRecordsBox() const { return txtARec; }
    QAction* pasteAction() const { return mnuPaste; }
    QPushButton* saveButton() const { return cmdSave; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    QWidget* buildSelectors();
    void buildGrid();
    void selectChannel(int channel);
    void selectTach(int tach);
    void showSelection();
    void loadRows();
    void showRowValues(int row);
    /// The current row's levels are in order, or their message is shown.
    bool rowInOrder();
    void showRowAtFault(const LimitEditorState::OrderFault& fault);
    void openEditor(int row, int column, const QString& text);
    /// Commits an open entry; false when it was rejected.
    bool commitEntry();
    void hideEditor();
    bool editorKey(QKeyEvent* event);
    void moveTo(int row, int column);

    ConfigDialogContext ctx_;
    LimitEditorState state_;
    int editRow_ = -1;
    int editColumn_ = -1;
    bool committing_ = false;
    bool returning_ = false; // moving back to a row that may not be left

    QTableWidget* gridLimit = nullptr;
    QLineEdit* txtEditS = nullptr;
    QLabel* lblChannel = nullptr;
    std::array<QPushButton*, kChannelButtons> cmdIChnl{};
    std::array<QPushButton*, 3> cmdTChnl{};
    CheckedLineEdit* txtARec = nullptr;
    QAction* mnuPaste = nullptr;
    QPushButton* cmdSave = nullptr;
};

} // namespace varnek
