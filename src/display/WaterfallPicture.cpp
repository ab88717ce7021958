#include "display/WaterfallPicture.h"

#include "model/Format.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace varnek {

namespace {

constexpr double kMarginLeft = 16.0;
constexpr double kMarginRight = 12.0;
constexpr double kMarginTop = 10.0;
constexpr int kCaptionLines = 2; // end values and caption below the frequency axis

constexpr std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

/// The oldest row first, so that every nearer row covers it.
void paintRows(QPainter& p, const WaterfallScene& s, const PixelMap& map, const WaterfallColours& colours) {
    std::vector<QPointF> outline;
    QPolygonF area;
    const QPen pen(colours.rows, 1);
    for (int age = s.ring.count() - 1; age >= 0; --age) {
        const WaterfallRow& row = s.ring.byAge(age);
        const RowOffset off = s.geometry.offset(age);
        rowOutline(row.lines, s.stepOf(row), off, s.geometry, map, outline);
        if (outline.size() < 2)
            continue;
        const double base = map.py(off.y);
        area.resize(0);
        area.reserve(static_cast<qsizetype>(outline.size()) + 2);
        area.append(QPointF(outline.front().x(), base));
        for (const QPointF& pt : outline)
            area.append(pt);
        area.append(QPointF(outline.back().x(), base));
        p.setPen(Qt::NoPen);
        p.setBrush(colours.background);
        p.drawPolygon(area);
        p.setPen(pen);
        p.drawPolyline(area);
    }
}

void paintCurrent(QPainter& p, const WaterfallScene& s, const PixelMap& map, const WaterfallColours& colours) {
    if (s.currentAge < 0)
        return;
    std::vector<QPointF> outline;
    rowOutline(s.current, s.currentStep, s.geometry.offset(s.currentAge), s.geometry, map, outline);
    if (outline.size() < 2)
        return;
    p.setPen(QPen(colours.current, 2));
    p.drawPolyline(outline.data(), static_cast<int>(outline.size()));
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
    p.drawText(QPointF(origin.x(), origin.y() + line), QStringLiteral("0"));
    const QString xMax = text(FormatValue(g.xExtent()));
    p.drawText(QPointF(xEnd.x() - m.horizontalAdvance(xMax), xEnd.y() + line), xMax);
    const QString xCaption = QStringLiteral("X Axis (Frequency)");
    p.drawText(QPointF((origin.x() + xEnd.x() - m.horizontalAdvance(xCaption)) / 2.0, origin.y() + 2.0 * line),
               xCaption);

    p.save();
    p.translate(origin.x() - 4.0, (origin.y() + yEnd.y()) / 2.0);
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

} // namespace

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
                    const WaterfallColours& colours, const std::array<bool, kBins + 1>& shown) {
    painter.fillRect(area, colours.background);
    const QFontMetricsF m(painter.font());
    const double left = area.left() + kMarginLeft + m.height();
    const double top = area.top() + kMarginTop;
    const double width = area.width() - (left - area.left()) - kMarginRight;
    const double height = area.height() - kMarginTop - (kCaptionLines + 0.5) * m.height();
    if (width < 10.0 || height < 10.0)
        return;
    const PixelMap map(scene.geometry, left, top, width, height);
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintRows(painter, scene, map, colours);
    if (shown[1])
        paintCurrent(painter, scene, map, colours);
    paintBands(painter, scene, map, colours, shown);
    paintAxes(painter, scene, map, colours);
}

} // namespace varnek
