#pragma once
// The cursors drawn over a plot window's graph: a vertical line and a marker on the point of each shown
// cursor (the main cursor solid, the extra cursors of a mode dashed and numbered), and the mouse: a
// press near a cursor drags it, a click elsewhere puts cursor 1 there.

#include "display/CursorModel.h"

#include <QObject>
#include <QPointF>
#include <vector>

class QCustomPlot;
class QCPAbstractItem;
class QMouseEvent;

namespace varnek {

class CursorOverlay final : public QObject {
    Q_OBJECT

public:
    /// Draws on `graph` (owned by the canvas).
    CursorOverlay(QCustomPlot* graph, QObject* parent = nullptr);

    /// Draws the shown cursors of `cursors`; `dateAxis` when x holds date-times in days; `lines` the
    /// vertical lines (not on the orbit and the polar plot, whose x is not an axis of the data).
    void show(const CursorModel& cursors, bool dateAxis, bool lines);
    /// Cursors drawn (for the tests).
    int drawnCount() const { return static_cast<int>(drawn_.size()); }

    /// The mouse at graph coordinates: the cursor nearest within a few pixels (the lowest number of
    /// cursors on one point), or 0.
    int cursorNear(const QPointF& pixel) const;

signals:
    /// Cursor g was dragged or clicked to the graph coordinates (x in the plot's own unit).
    void cursorMoved(int g, double x, double y);

private:
    void press(QMouseEvent* event);
    void drag(QMouseEvent* event);
    void release(QMouseEvent* event);
    QPointF coordinates(const QPointF& pixel) const;
    void clear();

    struct Drawn {
        int cursor = 0;
        double x = 0.0; // axis coordinate
    };

    QCustomPlot* graph_;
    std::vector<QCPAbstractItem*> items_;
    std::vector<Drawn> drawn_;
    bool dateAxis_ = false;
    int grabbed_ = 0;
    bool ignoring_ = false; // the press belongs to a zoom band
    QPointF pressedAt_;
    bool dragPanWasOn_ = false;
};

} // namespace varnek
