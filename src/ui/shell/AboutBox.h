#pragma once
// The about box: program, version, build date, library versions and the operating system, with a
// button that copies the text for a support request.

#include "model/AboutText.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace varnek {

/// The versions of the libraries this program was built with and the system it runs on.
AboutFacts collectAboutFacts();

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    QString text() const { return text_; }
    QPushButton* copyButton() const { return copy_; }

private:
    QString text_;
    QPushButton* copy_ = nullptr;
};

} // namespace varnek
