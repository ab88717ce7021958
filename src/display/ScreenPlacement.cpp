/*
 * Fits a window's client area to a screen, with `frame` as the total width and height the window
 * frame adds. Both placement functions take their size from sizeWithin, so it is limited before it
 * is positioned.
 */
#include "display/ScreenPlacement.h"

#include <algorithm>

namespace varnek {

QSize sizeWithin(QSize wanted, const QRect& available, QSize frame) {
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room).expandedTo(QSize(1, 1));
}

QRect centredWithin(QSize wanted, const QRect& available, QSize frame) {
    const QSize size = sizeWithin(wanted, available, frame);
    const QSize outer = size + frame;
    // With 1000 available, 600 wanted and a frame width of 16, left is (1000 - 616) / 2 = 192 and
    // the client area starts at 200.
    const int left = available.left() + (available.width() - outer.width()) / 2;
    const int top = available.top() + (available.height() - outer.height()) / 2;
    // The frame's top part is the title bar: the client area starts below it.
    return {QPoint(left + frame.width() / 2, top + frame.height() - frame.width() / 2), size};
}

QRect keptWithin(const QRect& window, const QRect& available, QSize frame) {
    const QSize size = sizeWithin(window.size(), available, frame);
    const int leftBorder = frame.width() / 2;
    // The bottom border is taken to equal the side border: a 16 by 39 frame leaves 31 on top.
    const int topBorder = frame.height() - leftBorder;
    const int minX = available.left() + leftBorder;
    const int minY = available.top() + topBorder;
    const int maxX = available.left() + available.width() - leftBorder - size.width();
    const int maxY = available.top() + available.height() - leftBorder - size.height();
    // If nothing fits, the inner max keeps the bounds ordered and the left edge wins.
    const int x = std::clamp(window.x(), minX, std::max(minX, maxX));
    const int y = std::clamp(window.y(), minY, std::max(minY, maxY));
    return {QPoint(x, y), size};
}

} // namespace varnek
