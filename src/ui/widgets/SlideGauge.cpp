/*
 * Draws a vertical gauge with a scale, a filled track, a peak bar and limit pointers that can be
 * dragged. geometry() derives the layout from the font, the label width and the widget size;
 * positionOf() and valueAt() convert between values and pixels on it, for painting and for the
 * mouse alike. The scale is kept in background_, which has to be dropped whenever the range, size,
 * font or palette changes, while the pointers are painted afresh each time. dragging_ holds the
 * number of the limit pointer being moved, or 0.
 */
#include "ui/widgets/SlideGauge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace varnek {

namespace {

constexpr int kTrackWidth = 18;
constexpr int kMarker = 7;    // half height of a pointer triangle
constexpr int kGrabRange = 6; // pixels around a limit pointer that pick it up
constexpr int kTickLength = 4;

const char* pointerName(int pointer) {
    switch (pointer) {
    case 3:
        return "HI-HI";
    case 4:
        return "HI";
    case 5:
        return "LO";
    case 6:
        return "LO-LO";
    default:
        return "";
    }
}

QString tickText(double v, double step) {
    // As many decimals as the step needs, none for whole steps.
    int decimals = 0;
    // Multiplies by ten until the step is whole: 0.25 gives 2.5, then 25, so two decimals. It
    // stops at six, which also ends the loop for a step that never gets there.
    while (decimals < 6 &&
           std::abs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    // Adding up steps can leave a tiny remainder where zero is meant, which could print as "-0.0".
    if (std::abs(v) < step * 1e-9)
        v = 0.0;
    return QString::number(v, 'f', decimals);
}

} // namespace

std::vector<double> scaleTicks(double minimum, double maximum, int maxTicks) {
    std::vector<double> ticks;
    // Written as a negated comparison so that NaN is refused too; the caller then gets an empty
    // list.
    if (!(maximum > minimum) || !std::isfinite(minimum) || !std::isfinite(maximum) || maxTicks < 2)
        return ticks;
    const double span = maximum - minimum;
    // The smallest round step that keeps to the tick count is chosen. For 0 to 100 with 12 ticks,
    // rough is 9.09 and power is 1; 1, 2, 2.5 and 5 are too small, so the step is 10 and there are
    // 11 ticks.
    const double rough = span / (maxTicks - 1);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10.0;
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (power * m >= rough) {
            step = power * m;
            break;
        }
    }
    // The first multiple of the step inside the range: a minimum of 5 with step 10 starts at 10.
    // The small tolerances here and in the loop keep an end tick that rounding has pushed just
    // outside.
    const double first = std::ceil(minimum / step - 1e-9) * step;
    // The count limit also ends the loop when the step is too small to change v.
    for (double v = first; v <= maximum + step * 1e-9 && static_cast<int>(ticks.size()) < maxTicks + 1;
         v += step)
        ticks.push_back(v);
    return ticks;
}

SlideGauge::SlideGauge(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the cursor could not
    // change over a limit pointer.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The gauge paints all of itself (its scale picture is opaque): the frames behind it are left alone
    // when only a pointer moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    pointers_[0].visible = true;
    pointers_[0].colour = QColor(0, 255, 0);
    measureLabels();
}

// Pointers are numbered from 1. A number out of range is clamped to the first or last pointer and
// does not throw.
SlideGauge::Pointer& SlideGauge::at(int pointer) {
    return pointers_.at(static_cast<std::size_t>(std::clamp(pointer, 1, kPointers) - 1));
}

const SlideGauge::Pointer& SlideGauge::at(int pointer) const {
    return pointers_.at(static_cast<std::size_t>(std::clamp(pointer, 1, kPointers) - 1));
}

void SlideGauge::setScale(double minimum, double maximum) {
    if (!(maximum > minimum)) {
        // A range the configuration left empty still gets a usable scale.
        maximum = minimum + 1.0;
    }
    // Compared after the correction above, so setting the same empty range again costs no redraw.
    if (minimum == minimum_ && maximum == maximum_)
        return;
    minimum_ = minimum;
    maximum_ = maximum;
    measureLabels();
    background_ = QPixmap();
    update();
}

void SlideGauge::setPointerValue(int pointer, double value) {
    Pointer& p = at(pointer);
    // A pointer being dragged ignores values from outside, so a periodic update cannot pull it
    // away from the mouse.
    if (pointer == dragging_ || p.value == value)
        return;
    // The gauges move at the display tick, up to a hundred times a second: repaint only the pointer
    // column, and only when the pointer lands on another pixel.
    const int before = positionOf(p.value);
    p.value = value;
    if (p.visible && positionOf(value) != before)
        updatePointers();
}

void SlideGauge::updatePointers() {
    const Geometry g = geometry();
    // The strip has to cover whatever a pointer can paint: the value arrow reaches 15 pixels left
    // of the track, the limit arrows 15 pixels right of it, and the outlines a little more.
    update(QRect(g.trackLeft - kMarker * 2 - 2, 0, kTrackWidth + kMarker * 4 + 5, height()));
}

double SlideGauge::pointerValue(int pointer) const {
    return at(pointer).value;
}

void SlideGauge::setPointerColour(int pointer, const QColor& colour) {
    Pointer& p = at(pointer);
    if (p.colour == colour)
        return;
    p.colour = colour;
    if (p.visible)
        updatePointers();
}

QColor SlideGauge::pointerColour(int pointer) const {
    return at(pointer).colour;
}

void SlideGauge::setPointerVisible(int pointer, bool visible) {
    Pointer& p = at(pointer);
    if (p.visible == visible)
        return;
    p.visible = visible;
    // Showing or hiding is rare, so the whole gauge is repainted here.
    update();
}

bool SlideGauge::pointerVisible(int pointer) const {
    return at(pointer).visible;
}

void SlideGauge::setLimitPointersMovable(bool movable) {
    movable_ = movable;
    // Ends a drag without emitting limitPointerMoved; the pointer keeps the value it was last
    // dragged to.
    if (!movable)
        dragging_ = 0;
}

SlideGauge::Geometry SlideGauge::geometry() const {
    const QFontMetrics fm(font());
    Geometry g;
    // Half a text line stays free above and below, because the labels of the end ticks are centred
    // on the track's ends.
    g.top = fm.height() / 2 + 2;
    // At least 10 pixels of track remain however low the widget is, so the height is never zero or
    // negative.
    g.bottom = std::max(g.top + 10, height() - fm.height() / 2 - 2);
    // From the left: scale labels, ticks, the present-value pointer, the track, the limit pointers. The
    // whole is centred in the widget.
    const int labels = labelWidth_ > 0 ? labelWidth_ : fm.horizontalAdvance(QStringLiteral("0.0"));
    const int content = labels + 2 + kTickLength + 2 + kMarker * 2 + 1 + kTrackWidth + 1 + kMarker * 2 + 2;
    // With labels 24 pixels wide, content is 82. In a width of 96, left is then 7, labelRight 31,
    // trackLeft 54 and trackRight 72. A widget that is too narrow starts at 0 and is cut off on
    // the right.
    const int left = std::max(0, (width() - content) / 2);
    g.labelRight = left + labels;
    g.trackLeft = g.labelRight + 2 + kTickLength + 2 + kMarker * 2 + 1;
    g.trackRight = g.trackLeft + kTrackWidth;
    return g;
}

void SlideGauge::measureLabels() {
    const QFontMetrics fm(font());
    const std::vector<double> ticks = scaleTicks(minimum_, maximum_, 12);
    // With fewer than two ticks there is no spacing to take, so the whole range serves as the step
    // for the decimals.
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : maximum_ - minimum_;
    labelWidth_ = 0;
    for (const double v : ticks)
        labelWidth_ = std::max(labelWidth_, fm.horizontalAdvance(tickText(v, step)));
}

int SlideGauge::positionOf(double value) const {
    const Geometry g = geometry();
    // Pixels count downwards, values upwards. With top 10, bottom 210 and a range of 0 to 200, the
    // value 50 gives f = 0.25 and y = 160. Values outside the range stick to the nearer end; NaN
    // and infinities go to the bottom.
    double f = (value - minimum_) / (maximum_ - minimum_);
    if (!std::isfinite(f))
        f = 0.0;
    f = std::clamp(f, 0.0, 1.0);
    return g.bottom - static_cast<int>(std::lround(f * (g.bottom - g.top)));
}

double SlideGauge::valueAt(int y) const {
    const Geometry g = geometry();
    // The inverse of positionOf, to the nearest pixel: y = 160 in the same example gives 50 again.
    // Clamping means that dragging beyond the track yields the end of the range.
    const double f = std::clamp(static_cast<double>(g.bottom - y) / std::max(1, g.bottom - g.top), 0.0, 1.0);
    return minimum_ + f * (maximum_ - minimum_);
}

QSize SlideGauge::sizeHint() const {
    return {96, 220};
}

QSize SlideGauge::minimumSizeHint() const {
    return {72, 120};
}

void SlideGauge::paintEvent(QPaintEvent*) {
    const Geometry g = geometry();
    // The scale changes only with the size, the range or the look: it is drawn once into a picture.
    const qreal ratio = devicePixelRatioF();
    // The picture is measured in device pixels, so moving to a screen with another scale factor
    // makes the sizes differ and forces a redraw.
    if (background_.isNull() || background_.size() != size() * ratio) {
        background_ = QPixmap(size() * ratio);
        background_.setDevicePixelRatio(ratio);
        // The fill covers the whole widget, which WA_OpaquePaintEvent requires: Qt no longer
        // clears the area before painting.
        background_.fill(palette().color(QPalette::Window));
        QPainter b(&background_);
        b.setRenderHint(QPainter::Antialiasing, true);
        paintScale(b, g);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The order matters: the limit lines lie on top of the track's fill, and the peak bar on top
    // of both.
    paintTrack(p, g);
    paintLimits(p, g);
    paintPeak(p, g);
}

void SlideGauge::resizeEvent(QResizeEvent* event) {
    background_ = QPixmap();
    QWidget::resizeEvent(event);
}

void SlideGauge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange) {
        // A new font changes the label width and with it the position of the track, so this has to
        // be measured again before the next paint.
        measureLabels();
        background_ = QPixmap();
    }
    QWidget::changeEvent(event);
}

void SlideGauge::paintScale(QPainter& p, const Geometry& g) const {
    const QFontMetrics fm(font());
    // Allows two text lines for each tick: 200 pixels with a font height of 16 give at most 7. The
    // minimum of 2 is what scaleTicks needs to return anything.
    const int maxTicks = std::max(2, (g.bottom - g.top) / (fm.height() * 2) + 1);
    const std::vector<double> ticks = scaleTicks(minimum_, maximum_, maxTicks);
    const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : maximum_ - minimum_;
    p.setPen(palette().color(QPalette::WindowText));
    const int tickLeft = g.labelRight + 2;
    p.drawLine(tickLeft + kTickLength, g.top, tickLeft + kTickLength, g.bottom);
    for (const double v : ticks) {
        const int y = positionOf(v);
        p.drawLine(tickLeft, y, tickLeft + kTickLength, y);
        const QRect box(0, y - fm.height() / 2, g.labelRight, fm.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, tickText(v, step));
    }
    // Minor ticks halfway between.
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
        const int y = positionOf((ticks[i] + ticks[i + 1]) / 2.0);
        p.drawLine(tickLeft + kTickLength / 2, y, tickLeft + kTickLength, y);
    }
}

void SlideGauge::paintTrack(QPainter& p, const Geometry& g) const {
    const QRect track(g.trackLeft, g.top, kTrackWidth, g.bottom - g.top);
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(track);
    const Pointer& value = at(kValuePointer);
    // A hidden value pointer leaves the empty track, without fill or arrow.
    if (!value.visible)
        return;
    const int y = positionOf(value.value);
    p.setPen(Qt::NoPen);
    p.setBrush(value.colour);
    p.drawRect(QRect(g.trackLeft + 1, y, kTrackWidth - 1, g.bottom - y));
    // The pointer itself: a triangle left of the track pointing at the value.
    QPainterPath arrow;
    arrow.moveTo(g.trackLeft - 1, y);
    arrow.lineTo(g.trackLeft - 1 - kMarker * 2, y - kMarker);
    arrow.lineTo(g.trackLeft - 1 - kMarker * 2, y + kMarker);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(value.colour);
    p.drawPath(arrow);
}

void SlideGauge::paintPeak(QPainter& p, const Geometry& g) const {
    const Pointer& peak = at(kPeakPointer);
    if (!peak.visible)
        return;
    // A bar across the track that stands out a little on both sides.
    const int y = positionOf(peak.value);
    // An invalid colour means that none was set; the bar then takes the palette's button colour.
    const QColor colour = peak.colour.isValid() ? peak.colour : palette().color(QPalette::Button);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(colour);
    p.drawRect(QRectF(g.trackLeft - 4.5, y - 1.5, kTrackWidth + 9, 3));
}

void SlideGauge::paintLimits(QPainter& p, const Geometry& g) const {
    for (int n = kFirstLimitPointer; n <= kPointers; ++n) {
        const Pointer& lim = at(n);
        if (!lim.visible)
            continue;
        const int y = positionOf(lim.value);
        p.setPen(QPen(lim.colour, 1, Qt::DashLine));
        p.drawLine(g.trackLeft + 1, y, g.trackRight - 1, y);
        QPainterPath arrow;
        arrow.moveTo(g.trackRight + 1, y);
        arrow.lineTo(g.trackRight + 1 + kMarker * 2, y - kMarker);
        arrow.lineTo(g.trackRight + 1 + kMarker * 2, y + kMarker);
        arrow.closeSubpath();
        // The pointer being dragged gets a thicker outline, which is why pressing and releasing
        // the button repaint the gauge.
        p.setPen(QPen(QColor(30, 30, 30), n == dragging_ ? 2 : 1));
        p.setBrush(lim.colour);
        p.drawPath(arrow);
    }
}

int SlideGauge::limitPointerNear(const QPoint& pos) const {
    const Geometry g = geometry();
    // The limit arrows sit right of the track, so a position left of it picks up nothing.
    if (pos.x() < g.trackLeft - 2)
        return 0;
    int best = 0;
    // Starting one above the range lets a distance of 6 count and 7 not. Between pointers at the
    // same distance the lower number wins, since only a smaller distance replaces the best.
    int bestDistance = kGrabRange + 1;
    for (int n = kFirstLimitPointer; n <= kPointers; ++n) {
        if (!at(n).visible)
            continue;
        const int d = std::abs(positionOf(at(n).value) - pos.y());
        if (d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

void SlideGauge::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit rightButtonPressed();
        return;
    }
    if (event->button() == Qt::LeftButton && movable_) {
        // Gives 0 when no visible limit pointer is near, and the press then starts no drag.
        dragging_ = limitPointerNear(event->position().toPoint());
        if (dragging_)
            update();
    }
}

void SlideGauge::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (!dragging_) {
        setCursor(movable_ && limitPointerNear(pos) ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    Pointer& lim = at(dragging_);
    // Written directly, because setPointerValue ignores the dragged pointer. Listeners hear
    // nothing until the button is released.
    lim.value = valueAt(pos.y());
    QToolTip::showText(event->globalPosition().toPoint(),
                       QString::fromLatin1(pointerName(dragging_)) + " " + QString::number(lim.value, 'g', 4),
                       this);
    update();
}

void SlideGauge::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit rightButtonReleased();
        return;
    }
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    const int pointer = dragging_;
    // Cleared before the signal goes out, so a slot that answers with setPointerValue for this
    // pointer, for instance to put a corrected limit back, is not ignored.
    dragging_ = 0;
    Pointer& lim = at(pointer);
    lim.value = valueAt(event->position().toPoint().y());
    QToolTip::hideText();
    update();
    emit limitPointerMoved(pointer, lim.value);
}

void SlideGauge::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click here and not to mousePressEvent, so it does
    // not start a drag.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace varnek
