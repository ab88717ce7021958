#include "ui/platform/QtUserMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace varnek {

namespace {

QString boxTitle(const std::string& title) {
    return title.empty() ? QStringLiteral("Varnek") : QString::fromStdString(title);
}

} // namespace

QString messageText(const std::string& text) {
    QString s = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

void QtUserMessages::information(const std::string& text, const std::string& title) {
    QMessageBox::information(parent_, boxTitle(title), messageText(text));
}

void QtUserMessages::warning(const std::string& text, const std::string& title) {
    QMessageBox::warning(parent_, boxTitle(title), messageText(text));
}

bool QtUserMessages::question(const std::string& text, const std::string& title, bool defaultYes) {
    const auto answer =
        QMessageBox::question(parent_, boxTitle(title), messageText(text), QMessageBox::Yes | QMessageBox::No,
                              defaultYes ? QMessageBox::Yes : QMessageBox::No);
    return answer == QMessageBox::Yes;
}

} // namespace varnek
