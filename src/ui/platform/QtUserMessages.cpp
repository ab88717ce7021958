#include "ui/platform/QtUserMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace varnek {

namespace {

QString boxTitle(const std::string& title) {
    return title.empty() ? QStringLiteral("Varnek") : QString::fromStdString(title);
}

/// Where the keyboard was when a box opened: the box goes over that window, and the window gets the
/// keyboard back afterwards. Left alone, closing the box activates the main window (the box's owner),
/// and keys meant for the dialog being edited would reach the main window's shortcuts.
class KeyboardReturn {
public:
    explicit KeyboardReturn(QWidget* fallback)
        : window_(QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                    : QApplication::activeWindow()),
          field_(QApplication::focusWidget()), owner_(window_ ? window_.data() : fallback) {}
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

    ~KeyboardReturn() {
        if (!window_ || !window_->isVisible())
            return;
        window_->activateWindow();
        // The field keeps the keyboard; a field that refused its entry takes it back itself.
        if (field_ && field_->isVisible() && field_->window() == window_)
            field_->setFocus(Qt::ActiveWindowFocusReason);
    }

    QWidget* owner() const { return owner_; }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> field_;
    QWidget* owner_;
};

} // namespace

QString messageText(const std::string& text) {
    QString s = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

void QtUserMessages::information(const std::string& text, const std::string& title) {
    const KeyboardReturn keyboard(parent_);
    QMessageBox::information(keyboard.owner(), boxTitle(title), messageText(text));
}

void QtUserMessages::warning(const std::string& text, const std::string& title) {
    const KeyboardReturn keyboard(parent_);
    QMessageBox::warning(keyboard.owner(), boxTitle(title), messageText(text));
}

bool QtUserMessages::question(const std::string& text, const std::string& title, bool defaultYes) {
    const KeyboardReturn keyboard(parent_);
    const auto answer = QMessageBox::question(keyboard.owner(), boxTitle(title), messageText(text),
                                              QMessageBox::Yes | QMessageBox::No,
                                              defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return answer == QMessageBox::Yes;
}

} // namespace varnek
