#pragma once
// A text box whose entry is checked when the operator leaves it. A rejected entry keeps its text, gets
// the focus back with the whole text selected, and nothing is stored; the check itself shows the
// message. Enter moves the focus on to the next control.

#include <QLineEdit>
#include <functional>

namespace varnek {

class CheckedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    /// Stores the entry and returns true, or shows its message and returns false.
    using Check = std::function<bool(const QString& text)>;

    explicit CheckedLineEdit(QWidget* parent = nullptr);

    void setCheck(Check check) { check_ = std::move(check); }
    /// Shows a stored value; the text then counts as checked.
    void showValue(const QString& text);
    /// Runs the check now when the text was edited since the last accepted entry (Save does this
    /// before it stores anything). False after a rejection.
    bool commit();
    /// The same for a save: an entry rejected a moment ago and not edited since refuses again without
    /// a second message.
    bool commitForSave();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reject();

    Check check_;
    bool checking_ = false;
    bool rejected_ = false; // the text shown was rejected and not edited since
};

} // namespace varnek
