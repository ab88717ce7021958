/*
 * Computes the oblique view and turns spectrum rows into pixels. WaterfallGeometry splits the
 * drawing between the front row and the depth vector, PixelMap scales that whole drawing to a
 * rectangle, and RowLines combines both for one row. rowOutline() takes its points from RowLines
 * and thins them to one per pixel column where lines crowd together.
 */
#include "display/WaterfallProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnek {

namespace {

/// Share of the drawing the depth axis takes at the largest Y angle.
constexpr double kDepthShare = 0.5;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

WaterfallGeometry::WaterfallGeometry(double xExtent, double yExtent, int depth, double xAngleDeg,
                                     double yAngleDeg)
    : xExtent_(xExtent > 0.0 ? xExtent : 1.0), yExtent_(yExtent > 0.0 ? yExtent : 1.0),
      rows_(std::max(1, depth)) {
    // Scaled so that 60 degrees gives exactly 0.5 and 0 gives 0. A share never exceeds one half,
    // which keeps the divisors below at 0.5 or more.
    const double share =
        kDepthShare * std::sin(radians(std::clamp(yAngleDeg, 0.0, 60.0))) / std::sin(radians(60.0));
    const double a = radians(std::clamp(xAngleDeg, 0.0, 75.0));
    const double shareX = share * std::cos(a);
    const double shareY = share * std::sin(a);
    // The front row fills what the depth axis leaves of the drawing.
    depth_.x = xExtent_ * shareX / (1.0 - shareX);
    // Solves depth / (extent + depth) = share: an extent of 10 with a share of 0.2 gives 2.5, a
    // fifth of the whole 12.5.
    depth_.y = yExtent_ * shareY / (1.0 - shareY);
}

RowOffset WaterfallGeometry::offset(int age) const {
    // A single row has no spacing, and the division by rows_ - 1 would be by zero.
    if (rows_ < 2)
        return {};
    const double f = std::clamp(age, 0, rows_ - 1) / static_cast<double>(rows_ - 1);
    return {depth_.x * f, depth_.y * f};
}

PixelMap::PixelMap(const WaterfallGeometry& g, double left, double top, double width, double height)
    : left_(left), bottom_(top + height), sx_(width / g.plotX().max), sy_(height / g.plotY().max) {}

int linesWithin(int lines, double step, const WaterfallGeometry& g) {
    if (step <= 0.0 || lines <= 0)
        return 0;
    return static_cast<int>(
        std::min<double>(static_cast<double>(lines), std::floor(g.xExtent() / step + 1e-9) + 1.0));
}

// dx_ is computed from x0_, so x0_ must stay declared before it in the class.
RowLines::RowLines(const WaterfallGeometry& g, const PixelMap& map, double step, RowOffset offset, int lines)
    : map_(map), offsetY_(offset.y), x0_(map.px(offset.x)), dx_(map.px(offset.x + step) - x0_), step_(step),
      yExtent_(g.yExtent()), shown_(linesWithin(lines, step, g)) {}

// The value is cut before the offset is added, so each row is cut at its own top. The line number
// is not checked here; point() does that.
QPointF RowLines::at(std::size_t line, double value) const {
    return QPointF(x0_ + static_cast<double>(line) * dx_,
                   map_.py(std::clamp(value, 0.0, yExtent_) + offsetY_));
}

std::optional<QPointF> RowLines::point(int line, double value) const {
    if (line < 0 || line >= shown_)
        return std::nullopt;
    return at(static_cast<std::size_t>(line), value);
}

int RowLines::lineAt(double px) const {
    if (shown_ == 0)
        return -1;
    if (dx_ <= 0.0)
        return 0;
    const double line = std::round((px - x0_) / dx_);
    return static_cast<int>(std::clamp(line, 0.0, static_cast<double>(shown_ - 1)));
}

void rowOutline(std::span<const float> lines, double step, RowOffset offset, const WaterfallGeometry& g,
                const PixelMap& map, std::vector<QPointF>& out) {
    out.clear();
    const RowLines row(g, map, step, offset, static_cast<int>(lines.size()));
    if (row.shown() == 0)
        return;
    const auto shown = static_cast<std::size_t>(row.shown());
    const double x0 = row.firstPixel();
    const double dx = row.pixelsPerLine();
    auto point = [&](std::size_t i, float v) { return row.at(i, static_cast<double>(v)); };
    if (dx >= 1.0) {
        for (std::size_t i = 0; i < shown; ++i)
            out.push_back(point(i, lines[i]));
        return;
    }
    // Several lines per column: the highest of each column's lines (holding at the top keeps the order).
    // Pixels left of the picture are not drawn, so truncation serves as the column's floor.
    out.reserve(static_cast<std::size_t>(static_cast<double>(shown) * dx) + 2);
    auto column = static_cast<long>(x0);
    std::size_t best = 0;
    for (std::size_t i = 1; i < shown; ++i) {
        const auto c = static_cast<long>(x0 + static_cast<double>(i) * dx);
        if (c != column) {
            out.push_back(point(best, lines[best]));
            column = c;
            best = i;
        } else if (lines[i] > lines[best]) {
            // The point keeps the x of the highest line itself, so a cursor on that peak meets the
            // outline. Of equal lines the first wins.
            best = i;
        }
    }
    // The loop writes a column only when the next one begins, so the last is still pending.
    out.push_back(point(best, lines[best]));
}

} // namespace varnek
