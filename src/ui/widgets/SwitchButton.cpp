/*
 * Paints a switch and its caption from the checked state that QAbstractButton keeps, so a click
 * and setCheckedQuietly() lead to the same picture and no second copy of the state can drift.
 */
#include "ui/widgets/SwitchButton.h"

#include <QPainter>
#include <QSignalBlocker>

namespace varnek {

namespace {
constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 20;
constexpr int kGap = 8;
} // namespace

SwitchButton::SwitchButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SwitchButton::setCheckedQuietly(bool on) {
    // The blocker silences this button's signals until the function returns; setChecked() repaints
    // without the help of signals, so the knob still moves.
    const QSignalBlocker block(this);
    setChecked(on);
}

QSize SwitchButton::sizeHint() const {
    // A caption 60 pixels wide in a font 15 high gives 40 + 8 + 60 + 4 = 112 by 20 + 6 = 26.
    const QFontMetrics fm(font());
    return {kTrackWidth + kGap + fm.horizontalAdvance(text()) + 4, std::max(kTrackHeight, fm.height()) + 6};
}

bool SwitchButton::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int top = (height() - kTrackHeight) / 2;
    const QRectF track(1, top, kTrackWidth, kTrackHeight);
    const bool on = isChecked();
    const QColor trackColour = !isEnabled() ? palette().color(QPalette::Mid)
                               : on         ? QColor(0, 200, 0)
                                            : QColor(150, 150, 150);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(trackColour);
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const double knob = kTrackHeight - 4;
    // QRectF::right() is left plus width, here 1 + 40 = 41, so the 16 pixel knob starts at 41 - 16
    // - 2 = 23 when on and at 3 when off.
    const double knobX = on ? track.right() - knob - 2 : track.left() + 2;
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(knobX, top + 2, knob, knob));
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), kTrackHeight / 2.0, kTrackHeight / 2.0);
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(kTrackWidth + kGap, 0, width() - kTrackWidth - kGap, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace varnek
