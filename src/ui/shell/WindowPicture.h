#pragma once
// A window as a picture: what Print draws and what Copy puts on the clipboard.

#include <QPixmap>

class QWidget;

namespace varnek {

/// The window as it is drawn now, frame and menus excluded.
QPixmap windowPicture(QWidget* window);
/// Puts the window's picture on the clipboard.
void copyWindowPicture(QWidget* window);

} // namespace varnek
