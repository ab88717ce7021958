/*
 * Renders a widget with its children into a pixmap, and can put that on the clipboard.
 */
#include "ui/shell/WindowPicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

namespace varnek {

QPixmap windowPicture(QWidget* window) {
    return window->grab();
}

void copyWindowPicture(QWidget* window) {
    QGuiApplication::clipboard()->setPixmap(windowPicture(window));
}

} // namespace varnek
