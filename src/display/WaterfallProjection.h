#pragma once
// The oblique view of a waterfall. Rows recede along the depth (time) axis: the newest row lies at the
// front, on the frequency and amplitude axes; each older row is shifted right and up by an equal step,
// the oldest by the whole depth vector. The X angle is the direction of the depth axis above the
// frequency axis; the Y angle is how far the depth axis reaches out of the screen plane (0: all rows lie
// on one another, 60: the depth takes half the drawing). Coordinates are those of the front row (its
// frequencies and amplitudes), so a row's points are its own values plus the row offset.

#include "display/PlotWindow.h"

#include <QPointF>
#include <span>
#include <vector>

namespace varnek {

struct RowOffset {
    double x = 0.0;
    double y = 0.0;
};

class WaterfallGeometry {
public:
    WaterfallGeometry() = default;
    /// The front row shows 0..xExtent and 0..yExtent; `depth` rows share the depth vector.
    WaterfallGeometry(double xExtent, double yExtent, int depth, double xAngleDeg, double yAngleDeg);

    double xExtent() const { return xExtent_; }
    double yExtent() const { return yExtent_; }
    /// Shift of the row `age` places behind the front row (0: the front row itself).
    RowOffset offset(int age) const;
    /// Shift of the deepest row.
    RowOffset depthVector() const { return depth_; }
    /// The whole drawing in front-row coordinates.
    AxisRange plotX() const { return {0.0, xExtent_ + depth_.x}; }
    AxisRange plotY() const { return {0.0, yExtent_ + depth_.y}; }

private:
    double xExtent_ = 1.0;
    double yExtent_ = 1.0;
    int rows_ = 1;
    RowOffset depth_;
};

/// Maps front-row coordinates of a geometry onto a pixel rectangle (y grows downwards).
class PixelMap {
public:
    PixelMap(const WaterfallGeometry& g, double left, double top, double width, double height);
    double px(double x) const { return left_ + x * sx_; }
    double py(double y) const { return bottom_ - y * sy_; }
    QPointF at(double x, double y) const { return {px(x), py(y)}; }

private:
    double left_;
    double bottom_;
    double sx_;
    double sy_;
};

/// The drawn outline of one row in pixels: the row's lines at `step` (x units per line), shifted by
/// `offset`, cut at the geometry's x extent and held within 0..yExtent. Lines falling into one pixel
/// column are reduced to the highest, so a row never has more points than the picture has columns and
/// its peaks stay. `out` is cleared first; nothing is produced for a step of 0.
void rowOutline(std::span<const float> lines, double step, RowOffset offset, const WaterfallGeometry& g,
                const PixelMap& map, std::vector<QPointF>& out);

} // namespace varnek
