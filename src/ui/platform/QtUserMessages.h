#pragma once
// The operator's messages as message boxes over the main window.

#include "model/UserMessages.h"

#include <QPointer>
#include <QWidget>

namespace varnek {

class QtUserMessages final : public UserMessages {
public:
    /// Boxes go over the window being worked in, which gets the keyboard back when they close; over
    /// `parent` when no window is active (it may be set later).
    explicit QtUserMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void information(const std::string& text, const std::string& title = {}) override;
    void warning(const std::string& text, const std::string& title = {}) override;
    bool question(const std::string& text, const std::string& title = {}, bool defaultYes = false) override;

private:
    QPointer<QWidget> parent_;
};

/// A message text as a box shows it: CR LF line breaks become plain line breaks.
QString messageText(const std::string& text);

} // namespace varnek
