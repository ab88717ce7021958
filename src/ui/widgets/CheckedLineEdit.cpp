#include "ui/widgets/CheckedLineEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace varnek {

CheckedLineEdit::CheckedLineEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this] { rejected_ = false; });
}

void CheckedLineEdit::showValue(const QString& text) {
    setText(text);
    setModified(false);
    rejected_ = false;
}

bool CheckedLineEdit::commitForSave() {
    if (rejected_ && isModified()) {
        reject();
        return false;
    }
    return commit();
}

bool CheckedLineEdit::commit() {
    if (!isModified() || !check_ || checking_)
        return true;
    checking_ = true;
    const bool accepted = check_(text());
    checking_ = false;
    if (accepted) {
        setModified(false);
        rejected_ = false;
        return true;
    }
    rejected_ = true;
    reject();
    return false;
}

void CheckedLineEdit::reject() {
    selectAll();
    // Taking the focus back while it is on its way elsewhere (or while a message box holds it) would
    // leave the window's focus chain inconsistent: take it back once the events have run.
    QPointer<CheckedLineEdit> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible()) {
            self->setFocus(Qt::OtherFocusReason);
            self->selectAll();
        }
    });
}

void CheckedLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu is not leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    commit();
}

void CheckedLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace varnek
