/*
 * Turns the cursor model into QCustomPlot items, and mouse events into cursorMoved signals. show()
 * replaces the items and notes where each cursor stands; cursorNear() compares those places with
 * the mouse to choose what a press grabs. Dragging and releasing only report a position: the
 * cursor moves on screen when the receiver updates its model and calls show() again. On a date
 * axis the items are placed in seconds, while the signal carries days.
 */
#include "ui/plots/CursorOverlay.h"

#include "display/CursorStyle.h"
#include "ui/plots/CurveCanvas.h"

#include <QMouseEvent>
#include <cmath>
#include <qcustomplot.h>
#include <utility>

namespace varnek {

CursorOverlay::CursorOverlay(QCustomPlot* graph, QObject* parent) : QObject(parent), graph_(graph) {
    connect(graph_, &QCustomPlot::mousePress, this, &CursorOverlay::press);
    connect(graph_, &QCustomPlot::mouseMove, this, &CursorOverlay::drag);
    connect(graph_, &QCustomPlot::mouseRelease, this, &CursorOverlay::release);
}

// The graph owns the items and removeItem deletes them, so the pointers are dropped straight
// afterwards and never deleted here.
void CursorOverlay::clear() {
    for (QCPAbstractItem* item : items_)
        graph_->removeItem(item);
    items_.clear();
    drawn_.clear();
}

void CursorOverlay::show(const CursorModel& cursors, bool dateAxis, bool lines) {
    clear();
    dateAxis_ = dateAxis;
    for (int c = 1; c <= kCursorCount; ++c) {
        const Cursor& k = cursors.cursor(c);
        if (!k.shown)
            continue;
        const double x = dateAxis ? dateAxisSeconds(k.x) : k.x;
        // Trace cursors (the main cursor, or one per trace) are solid; the mode's extra cursors dashed.
        const bool extra = extraCursor(c, k);
        const QColor colour = extra ? kCursorExtraColour : kCursorMainColour;
        if (lines) {
            auto* line = new QCPItemStraightLine(graph_);
            // Across the axis rect whatever the y scale (a log axis has no 0).
            for (QCPItemPosition* p : {line->point1, line->point2})
                p->setTypeY(QCPItemPosition::ptAxisRectRatio);
            // In axis rect ratios 0 is the top edge and 1 the bottom, so the line spans the full
            // height at any zoom.
            line->point1->setCoords(x, 0.0);
            line->point2->setCoords(x, 1.0);
            line->setPen(QPen(colour, 1, extra ? Qt::DashLine : Qt::SolidLine));
            line->setSelectable(false);
            items_.push_back(line);
        }
        auto* marker = new QCPItemTracer(graph_);
        marker->position->setCoords(x, k.y);
        marker->setStyle(QCPItemTracer::tsCircle);
        marker->setSize(kCursorMarkerSize);
        marker->setPen(QPen(colour, 2));
        marker->setSelectable(false);
        items_.push_back(marker);
        if (extra) {
            auto* label = new QCPItemText(graph_);
            label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            label->position->setCoords(x, 0.0);
            label->setPositionAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setText(QString::number(c));
            label->setColor(colour);
            label->setSelectable(false);
            items_.push_back(label);
        }
        // The axis coordinate is kept rather than the pixel, so that cursorNear() still finds the
        // cursor after the graph was panned or zoomed.
        drawn_.push_back({c, x});
    }
    graph_->replot(QCustomPlot::rpQueuedReplot);
}

QPointF CursorOverlay::coordinates(const QPointF& pixel) const {
    return {graph_->xAxis->pixelToCoord(pixel.x()), graph_->yAxis->pixelToCoord(pixel.y())};
}

int CursorOverlay::cursorNear(const QPointF& pixel) const {
    std::vector<CursorDistance> distances;
    distances.reserve(drawn_.size());
    // Only the horizontal distance counts: a cursor can be grabbed anywhere along its line, not
    // just at its marker.
    for (const Drawn& d : drawn_)
        distances.push_back({d.cursor, std::abs(graph_->xAxis->coordToPixel(d.x) - pixel.x())});
    return pickCursor(distances, kCursorGrabPixels);
}

void CursorOverlay::press(QMouseEvent* event) {
    // Other buttons leave the state of a left-button drag untouched.
    if (event->button() != Qt::LeftButton)
        return;
    // Shift, or a press on the x axis, drags a zoom band instead.
    ignoring_ = event->modifiers().testFlag(kXBandModifier) ||
                !graph_->axisRect()->rect().contains(event->position().toPoint());
    if (ignoring_)
        return;
    pressedAt_ = event->position();
    grabbed_ = cursorNear(event->position());
    if (grabbed_ != 0) {
        // While a cursor is dragged the graph does not pan.
        dragPanWasOn_ = graph_->interactions().testFlag(QCP::iRangeDrag);
        // QCustomPlot emits mousePress before the axis rect handles the event, so switching the
        // drag off here already holds for this press.
        graph_->setInteraction(QCP::iRangeDrag, false);
    }
}

void CursorOverlay::drag(QMouseEvent* event) {
    if (grabbed_ == 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF at = coordinates(event->position());
    emit cursorMoved(grabbed_, dateAxis_ ? daysOfDateAxis(at.x()) : at.x(), at.y());
}

void CursorOverlay::release(QMouseEvent* event) {
    // The exchange clears the flag for the next press, and runs only for the left button because
    // the first test short-circuits.
    if (event->button() != Qt::LeftButton || std::exchange(ignoring_, false))
        return;
    const bool click = (event->position() - pressedAt_).manhattanLength() <= kCursorClickPixels;
    // A grabbed cursor 3 gives 3, a click away from the cursors gives 1, and a longer drag that
    // started on no cursor gives 0 and reports nothing.
    const int g = grabbed_ != 0 ? grabbed_ : (click ? 1 : 0);
    // Panning comes back before the return below, so a release outside the graph restores it too,
    // and only if it was on at the press.
    if (grabbed_ != 0 && dragPanWasOn_)
        graph_->setInteraction(QCP::iRangeDrag, true);
    grabbed_ = 0;
    if (g == 0 || !graph_->axisRect()->rect().contains(event->position().toPoint()))
        return;
    const QPointF at = coordinates(event->position());
    emit cursorMoved(g, dateAxis_ ? daysOfDateAxis(at.x()) : at.x(), at.y());
}

} // namespace varnek
