#include "ui/widgets/ContactPictures.h"

#include <QPainter>

namespace varnek {

QPixmap contactPicture(RelayModule::Picture picture, const QColor& ink) {
    using P = RelayModule::Picture;
    constexpr int kWidth = 44;
    constexpr int kHeight = 30;
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool input = picture == P::InputContactClosed || picture == P::InputContactOpen;
    const bool closed = picture == P::OutputContactClosed || picture == P::InputContactClosed;

    // Two terminals on a line, and the blade between them: flat when closed, lifted when open.
    const int y = 19;
    p.setPen(QPen(ink, 2));
    p.drawLine(2, y, 12, y);
    p.drawLine(32, y, 42, y);
    p.setBrush(ink);
    p.drawEllipse(QPointF(13, y), 2.2, 2.2);
    p.drawEllipse(QPointF(31, y), 2.2, 2.2);
    p.setPen(QPen(closed ? QColor(0, 150, 0) : QColor(200, 0, 0), 2.5));
    if (closed)
        p.drawLine(13, y - 3, 31, y - 3);
    else
        p.drawLine(13, y - 3, 29, y - 12);
    // Outputs are marked with a coil, inputs with an arrow into the contact.
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    if (input) {
        p.drawLine(22, 1, 22, 8);
        p.drawLine(19, 5, 22, 8);
        p.drawLine(25, 5, 22, 8);
    } else {
        p.drawRect(QRectF(17, 1, 10, 6));
    }
    return pixmap;
}

} // namespace varnek
