/*
 * Paints a percentage as a filled track with an arrow beneath it. The setters repaint only when
 * something changed, and paintEvent works out all positions from the current size and value_.
 */
#include "ui/widgets/PointerBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace varnek {

namespace {
constexpr int kMarker = 6;
}

PointerBar::PointerBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PointerBar::setValue(double percent) {
    // std::clamp would let NaN through, and NaN never compares equal to value_. Infinity also
    // becomes 0 here, not 100.
    if (!std::isfinite(percent))
        percent = 0.0;
    percent = std::clamp(percent, 0.0, 100.0);
    if (percent == value_)
        return;
    value_ = percent;
    update();
}

void PointerBar::setPointerColour(const QColor& colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
}

void PointerBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int left = kMarker + 1;
    // Both ends leave room for half the arrow, so it is not cut off at 0 or 100. At a width of 160
    // the track runs from 7 to 152, and 50 percent puts x at 80.
    const int right = width() - kMarker - 2;
    const int mid = height() / 2;
    const QRect track(left, mid - 3, std::max(1, right - left), 6);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(track);
    const int x = left + static_cast<int>(std::lround(value_ / 100.0 * (right - left)));
    p.setPen(Qt::NoPen);
    p.setBrush(colour_);
    p.drawRect(QRect(left + 1, mid - 2, x - left, 5));
    QPainterPath arrow;
    arrow.moveTo(x, mid + 3);
    arrow.lineTo(x - kMarker, height() - 1);
    arrow.lineTo(x + kMarker, height() - 1);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(colour_);
    p.drawPath(arrow);
}

void PointerBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace varnek
