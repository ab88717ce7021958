#pragma once
// The oblique view of a waterfall. Rows recede along the depth (time) axis: the newest row lies at the
// front, on the frequency and amplitude axes; each older row is shifted right and up by an equal step,
// the oldest by the whole depth vector. The X angle is the direction of the depth axis above the
// frequency axis; the Y angle is how far the depth axis reaches out of the screen plane (0: all rows lie
// on one another, 60: the depth takes half the drawing). Coordinates are those of the front row (its
// frequencies and amplitudes), so a row's points are its own values plus the row offset.

#include "display/PlotWindow.h"

#include <QPointF>
#include <optional>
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
    /// Rows sharing the depth vector.
    int rows() const { return rows_; }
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

/// How many of `lines` lines `step` x units apart lie within the geometry's x extent (0 for a step of 0).
int linesWithin(int lines, double step, const WaterfallGeometry& g);

/// Where the lines of one row lie in the picture: line i at i x `step` plus the row's x offset, a value
/// at itself (held within 0..yExtent) plus the row's y offset. Only the lines within the x extent are on
/// the picture; the mouse finds the nearest of those. The drawn outline and the cursors both take their
/// pixels from here, so a cursor sits exactly on its line.
class RowLines {
public:
    RowLines(const WaterfallGeometry& g, const PixelMap& map, double step, RowOffset offset, int lines);

    /// Lines on the picture: 0 .. shown() - 1.
    int shown() const { return shown_; }
    /// Pixel column of line 0, and pixels from one line to the next.
    double firstPixel() const { return x0_; }
    double pixelsPerLine() const { return dx_; }
    /// x of line i in the row's own unit (without the offset).
    double xOf(int line) const { return line * step_; }
    /// The pixel of line `line` at `value`, for a line on the picture.
    QPointF at(std::size_t line, double value) const;
    /// The same, or nothing for a line off the picture.
    std::optional<QPointF> point(int line, double value) const;
    /// Pixel rows of the row's base (value 0) and top (the y extent).
    double base() const { return map_.py(offsetY_); }
    double top() const { return map_.py(offsetY_ + yExtent_); }
    /// The line on the picture nearest pixel column `px`, held within 0 .. shown() - 1; -1 when none.
    int lineAt(double px) const;

private:
    PixelMap map_;
    double offsetY_ = 0.0;
    double x0_ = 0.0; // pixel column of line 0
    double dx_ = 0.0; // pixels per line
    double step_ = 0.0;
    double yExtent_ = 1.0;
    int shown_ = 0;
};

/// The drawn outline of one row in pixels: the row's lines at `step` (x units per line), shifted by
/// `offset`, cut at the geometry's x extent and held within 0..yExtent. Lines falling into one pixel
/// column are reduced to the highest, so a row never has more points than the picture has columns and
/// its peaks stay. `out` is cleared first; nothing is produced for a step of 0.
void rowOutline(std::span<const float> lines, double step, RowOffset offset, const WaterfallGeometry& g,
                const PixelMap& map, std::vector<QPointF>& out);

} // namespace varnek
