#include "ui/widgets/HorizontalScroller.h"

#include <QEvent>
#include <QScrollBar>

namespace varnek {

HorizontalScroller::HorizontalScroller(QWidget* content, bool growsInHeight, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(content);
    setSizePolicy(QSizePolicy::Expanding, growsInHeight ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // The content's own size changes (a button shown, a longer text) change the strip's height.
    content->installEventFilter(this);
}

int HorizontalScroller::barHeight() const {
    const QWidget* content = widget();
    const bool scrolling = content && width() < content->minimumSizeHint().width();
    return scrolling ? horizontalScrollBar()->sizeHint().height() : 0;
}

QSize HorizontalScroller::sizeHint() const {
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
    return {hint.width(), hint.height() + barHeight()};
}

QSize HorizontalScroller::minimumSizeHint() const {
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::minimumSizeHint();
    // Narrow enough for any screen; never lower than the content.
    return {0, content->minimumSizeHint().height() + barHeight()};
}

void HorizontalScroller::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The scroll bar comes or goes with the width, and the height with it.
    const int bar = barHeight();
    if (bar != shownBar_) {
        shownBar_ = bar;
        updateGeometry();
    }
}

bool HorizontalScroller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace varnek
