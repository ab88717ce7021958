/*
 * Turns a double click of the left button into a signal before QLabel handles the event.
 */
#include "ui/widgets/ClickableLabel.h"

#include <QMouseEvent>

namespace varnek {

void ClickableLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

} // namespace varnek
