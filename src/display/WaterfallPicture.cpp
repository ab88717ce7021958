#include "display/WaterfallPicture.h"

#include "display/BeyondScale.h"
#include "display/CursorStyle.h"
#include "display/EvenSpread.h"
#include "display/WaterfallAxes.h"
#include "model/Format.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace varnek {

namespace {

constexpr double kMarginLeft = 16.0;
constexpr double kMarginRight = 12.0;
constexpr double kMarginTop = 10.0;
constexpr int kCaptionLines = 2;         // tick values and caption below the frequency axis
constexpr double kTickLabelLines = 3.5;  // room left of the amplitude axis for its tick values, in lines
constexpr double kDepthLabelLines = 5.0; // room right of the rows for the depth labels ("10000 RPM")
constexpr double kMinRowPixels = 3.0;    // drawn rows closer than this along the depth axis merge
constexpr double kTickPixels = 4.0;
constexpr double kPixelsPerXTick = 90.0;
constexpr double kPixelsPerYTick = 40.0;
constexpr std::size_t kDepthLabels = 5;
constexpr double kLabelledWidth = 420.0; // a narrower picture keeps its width for the rows

bool depthLabelled(QSizeF size) {
    return size.width() >= kLabelledWidth;
}
const QColor kBeyondColour(220, 0, 0);

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

/// A tick value; the origin reads plainly "0".
QString tickText(double v) {
    return v == 0.0 ? QStringLiteral("0") : text(FormatValue(v));
}

/// The rows as pixels, the nearest first: in every column a row sets only the pixels above the highest
/// point a nearer row reached there. Each row's base is higher on the screen than those of the rows in
/// front of it, so what lies below that horizon is inside a nearer (filled) row and hidden.
class HorizonRaster {
public:
    HorizonRaster(QImage& image, QRgb colour)
        : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()),
          colour_(colour), horizon_(static_cast<std::size_t>(image.width()), image.height()) {}

    void row(std::span<const QPointF> outline) {
        bool first = true;
        int lastColumn = 0;
        int lastY = 0;
        QPointF last;
        for (const QPointF& pt : outline) {
            const auto column = static_cast<int>(std::floor(pt.x()));
            const int y = pixelOf(pt.y());
            // Lines wider than a pixel: the columns between two points follow the straight line.
            for (int k = lastColumn + 1; !first && k < column; ++k) {
                const double t = (k - last.x()) / (pt.x() - last.x());
                const int yk = pixelOf(last.y() + t * (pt.y() - last.y()));
                span(k, lastY, yk);
                lastY = yk;
            }
            span(column, first ? y : lastY, y);
            first = false;
            lastColumn = column;
            lastY = y;
            last = pt;
        }
    }

private:
    /// Nearest pixel row; the outline lies within the picture, so no negative halves need care.
    static int pixelOf(double y) { return static_cast<int>(y + 0.5); }

    /// Column x from y0 to y1 (the step from the previous column), where it is above the horizon.
    void span(int x, int y0, int y1) {
        if (x < 0 || x >= width_)
            return;
        int& horizon = horizon_[static_cast<std::size_t>(x)];
        const int top = std::max(0, std::min(y0, y1));
        const int bottom = std::min({std::max(y0, y1), horizon - 1, height_ - 1});
        for (int y = top; y <= bottom; ++y)
            reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * stride_)[x] = colour_;
        horizon = std::min(horizon, std::min(y0, y1));
    }

    uchar* bits_; // RGB32: one QRgb per pixel
    qsizetype stride_;
    int width_;
    int height_;
    QRgb colour_;
    std::vector<int> horizon_;
};

/// Pixels along the depth axis from the front row to the deepest.
double depthPixels(const WaterfallGeometry& g, const PixelMap& map) {
    const QPointF d = map.at(g.depthVector().x, g.depthVector().y) - map.at(0.0, 0.0);
    return std::hypot(d.x(), d.y());
}

void paintRows(QImage& image, const WaterfallScene& s, const PixelMap& map, const WaterfallColours& colours) {
    std::vector<QPointF> outline;
    HorizonRaster raster(image, colours.rows.rgb());
    // More rows than the depth axis has pixels fill it solid: draw every n-th, the current and the
    // back row always.
    const int stride = rowStride(s.geometry.rows(), depthPixels(s.geometry, map), kMinRowPixels);
    for (int age = 0; age < s.ring.count(); ++age) {
        if (age % stride != 0 && age != s.currentAge && age != s.ring.count() - 1)
            continue;
        const WaterfallRow& row = s.ring.byAge(age);
        rowOutline(row.lines, s.stepOf(row), s.geometry.offset(age), s.geometry, map, outline);
        raster.row(outline);
    }
}

void paintCurrent(QPainter& p, const WaterfallScene& s, const PixelMap& map,
                  const WaterfallColours& colours) {
    if (s.currentAge < 0)
        return;
    std::vector<QPointF> outline;
    rowOutline(s.current, s.currentStep, s.geometry.offset(s.currentAge), s.geometry, map, outline);
    if (outline.size() < 2)
        return;
    p.setPen(QPen(colours.current, 2));
    p.drawPolyline(outline.data(), static_cast<int>(outline.size()));
    // Lines above the amplitude extent are drawn cut at it: a red tick on each.
    const std::optional<RowLines> row = currentRowLines(s, map);
    if (!row)
        return;
    p.setPen(QPen(kBeyondColour, 2));
    const auto top = static_cast<float>(s.geometry.yExtent());
    for (int i = 0; i < row->shown() && static_cast<std::size_t>(i) < s.current.size(); ++i)
        if (s.current[static_cast<std::size_t>(i)] > top) {
            const QPointF at = row->at(static_cast<std::size_t>(i), top);
            p.drawLine(at, at - QPointF(0.0, kTickPixels + 2.0));
        }
}

void paintBands(QPainter& p, const WaterfallScene& s, const PixelMap& map, const WaterfallColours& colours,
                const std::array<bool, kBins + 1>& shown) {
    const QFontMetricsF metrics(p.font());
    for (int b : kWaterfallBandBins) {
        if (!shown[at(b)])
            continue;
        p.setPen(QPen(colours.bands[at(b)], 2));
        std::vector<QPointF> curve;
        std::optional<QPointF> front;
        auto flush = [&] {
            if (curve.size() > 1)
                p.drawPolyline(curve.data(), static_cast<int>(curve.size()));
            curve.clear();
        };
        for (int age = s.ring.count() - 1; age >= 0; --age) {
            const std::optional<QPointF> pt = s.bandPoint(age, b);
            if (!pt) {
                flush();
                continue;
            }
            curve.push_back(map.at(pt->x(), pt->y()));
            front = curve.back();
        }
        flush();
        if (front && !s.bandNames[at(b)].empty())
            p.drawText(*front + QPointF(3.0, metrics.ascent() + 2.0), text(s.bandNames[at(b)]).trimmed());
    }
}

void paintAxes(QPainter& p, const WaterfallScene& s, const PixelMap& map, const WaterfallColours& colours) {
    const WaterfallGeometry& g = s.geometry;
    const QPointF origin = map.at(0.0, 0.0);
    const QPointF xEnd = map.at(g.xExtent(), 0.0);
    const QPointF yEnd = map.at(0.0, g.yExtent());
    const QPointF zEnd = map.at(g.depthVector().x, g.depthVector().y);
    p.setPen(QPen(colours.axes, 1));
    p.drawLine(origin, xEnd);
    p.drawLine(origin, yEnd);
    p.drawLine(origin, zEnd);

    const QFontMetricsF m(p.font());
    const double line = m.height();
    // Round tick values along the frequency axis (the last one ends at the axis' end) and the
    // amplitude axis (right-aligned to its left).
    const auto xTicks = static_cast<int>(std::max(2.0, (xEnd.x() - origin.x()) / kPixelsPerXTick));
    for (double v : roundTicks(g.xExtent(), xTicks)) {
        const QPointF t = map.at(v, 0.0);
        p.drawLine(t, t + QPointF(0.0, kTickPixels));
        const QString label = tickText(v);
        const double w = m.horizontalAdvance(label);
        p.drawText(QPointF(std::min(t.x() - w / 2.0, xEnd.x() - w), origin.y() + line), label);
    }
    const auto yTicks = static_cast<int>(std::max(2.0, (origin.y() - yEnd.y()) / kPixelsPerYTick));
    for (double v : roundTicks(g.yExtent(), yTicks)) {
        const QPointF t = map.at(0.0, v);
        p.drawLine(t, t - QPointF(kTickPixels, 0.0));
        const QString label = tickText(v);
        p.drawText(QPointF(t.x() - kTickPixels - 2.0 - m.horizontalAdvance(label), t.y() + m.ascent() / 2.0),
                   label);
    }
    const QString xCaption = QStringLiteral("X Axis (Frequency)");
    p.drawText(
        QPointF((origin.x() + xEnd.x() - m.horizontalAdvance(xCaption)) / 2.0, origin.y() + 2.0 * line),
        xCaption);

    p.save();
    p.translate(origin.x() - 4.0 - kTickLabelLines * line, (origin.y() + yEnd.y()) / 2.0);
    p.rotate(-90.0);
    const QString yCaption = QStringLiteral("Y Axis (Amplitude)");
    p.drawText(QPointF(-m.horizontalAdvance(yCaption) / 2.0, 0.0), yCaption);
    p.restore();

    // The time caption runs along the depth axis, on the side of the amplitude axis where rows rarely reach.
    const double angle = std::atan2(zEnd.y() - origin.y(), zEnd.x() - origin.x()) * 180.0 / std::numbers::pi;
    const QString zCaption = QStringLiteral("Z Axis (Time)");
    p.save();
    p.translate((origin.x() + zEnd.x()) / 2.0, (origin.y() + zEnd.y()) / 2.0);
    p.rotate(angle);
    p.drawText(QPointF(-m.horizontalAdvance(zCaption) / 2.0, -4.0), zCaption);
    p.restore();
}

/// The depth axis read by the rows: the speed (or time) of a few rows at the right end of their base.
void paintDepthLabels(QPainter& p, const WaterfallScene& s, const PixelMap& map,
                      const WaterfallColours& colours) {
    const WaterfallGeometry& g = s.geometry;
    const QFontMetricsF m(p.font());
    p.setPen(QPen(colours.axes, 1));
    for (std::size_t i : spreadEvenly(static_cast<std::size_t>(s.ring.count()), kDepthLabels)) {
        const int age = static_cast<int>(i);
        const WaterfallRow& row = s.ring.byAge(age);
        if (row.lines.empty())
            continue;
        const RowOffset off = g.offset(age);
        const QPointF end = map.at(g.xExtent() + off.x, off.y);
        p.drawLine(end, end + QPointF(kTickPixels, 0.0));
        p.drawText(end + QPointF(kTickPixels + 2.0, m.ascent() / 2.0),
                   text(depthLabel(row.speedRpm, row.time)));
    }
}

void paintBeyondScale(QPainter& p, const WaterfallScene& s) {
    if (!s.beyondScale)
        return;
    const QFontMetricsF m(p.font());
    p.setPen(kBeyondColour);
    p.drawText(QPointF(kMarginLeft, kMarginTop + m.ascent()), QString::fromLatin1(kBeyondScaleNote));
}

void paintCursors(QPainter& p, const std::vector<WaterfallCursorMark>& marks) {
    const QFontMetricsF metrics(p.font());
    const double r = kCursorMarkerSize / 2.0;
    for (const WaterfallCursorMark& m : marks) {
        const QColor colour = m.extra ? kCursorExtraColour : kCursorMainColour;
        p.setPen(QPen(colour, 1, m.extra ? Qt::DashLine : Qt::SolidLine));
        p.drawLine(QPointF(m.point.x(), m.base), QPointF(m.point.x(), m.top));
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m.point, r, r);
        if (m.extra) {
            const QString number = QString::number(m.cursor);
            p.drawText(QPointF(m.point.x() - metrics.horizontalAdvance(number) / 2.0, m.top - 2.0), number);
        }
    }
}

} // namespace

std::optional<PixelMap> waterfallPixels(const WaterfallGeometry& g, QSizeF size, double lineHeight) {
    const double left = kMarginLeft + (1.0 + kTickLabelLines) * lineHeight;
    const double width =
        size.width() - left - kMarginRight - (depthLabelled(size) ? kDepthLabelLines * lineHeight : 0.0);
    const double height = size.height() - kMarginTop - (kCaptionLines + 0.5) * lineHeight;
    if (width < 10.0 || height < 10.0)
        return std::nullopt;
    return PixelMap(g, left, kMarginTop, width, height);
}

std::optional<RowLines> currentRowLines(const WaterfallScene& scene, const PixelMap& map) {
    if (scene.currentAge < 0 || scene.current.empty() || scene.currentStep <= 0.0)
        return std::nullopt;
    return RowLines(scene.geometry, map, scene.currentStep, scene.geometry.offset(scene.currentAge),
                    static_cast<int>(scene.current.size()));
}

std::vector<WaterfallCursorMark> waterfallCursorMarks(const WaterfallScene& scene, const PixelMap& map,
                                                      const CursorModel& cursors, bool mainShown) {
    std::vector<WaterfallCursorMark> marks;
    const std::optional<RowLines> row = currentRowLines(scene, map);
    if (!row)
        return marks;
    for (int c = 1; c <= kCursorCount; ++c) {
        const Cursor& k = cursors.cursor(c);
        // The waterfall draws the first trace only: the cursors of other traces have no row.
        if (!k.shown || k.trace != 0 || (c == 1 && !mainShown))
            continue;
        if (const std::optional<QPointF> at = row->point(k.point, k.y))
            marks.push_back({c, extraCursor(c, k), *at, row->base(), row->top()});
    }
    return marks;
}

std::array<QColor, kBins + 1> defaultBandColours() {
    std::array<QColor, kBins + 1> c{};
    c[3] = QColor(200, 0, 200);
    c[5] = QColor(0, 150, 0);
    c[6] = QColor(0, 140, 200);
    c[7] = QColor(220, 120, 0);
    c[8] = QColor(120, 60, 0);
    c[9] = QColor(100, 100, 100);
    c[10] = QColor(0, 0, 0);
    return c;
}

void paintWaterfall(QPainter& painter, const QRectF& area, const WaterfallScene& scene,
                    const WaterfallColours& colours, const std::array<bool, kBins + 1>& shown,
                    const CursorModel* cursors) {
    const QSize size = area.size().toSize();
    if (size.isEmpty())
        return;
    // Drawn into an image of its own: the rows are set pixel by pixel.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colours.background);
    const QFontMetricsF m(painter.font());
    if (const std::optional<PixelMap> pixels = waterfallPixels(scene.geometry, QSizeF(size), m.height())) {
        const PixelMap& map = *pixels;
        paintRows(image, scene, map, colours);
        QPainter p(&image);
        p.setFont(painter.font());
        p.setRenderHint(QPainter::Antialiasing, false);
        if (shown[1])
            paintCurrent(p, scene, map, colours);
        paintBands(p, scene, map, colours, shown);
        paintAxes(p, scene, map, colours);
        if (depthLabelled(QSizeF(size)))
            paintDepthLabels(p, scene, map, colours);
        paintBeyondScale(p, scene);
        if (cursors)
            paintCursors(p, waterfallCursorMarks(scene, map, *cursors, shown[1]));
    }
    painter.drawImage(area.topLeft(), image);
}

} // namespace varnek
