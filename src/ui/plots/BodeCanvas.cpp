/*
 * Splits the curves of a plot by their `lower` flag over two stacked axis rects of one
 * QCustomPlot. The constructor builds the second rect and ties it to the first, so that both speed
 * axes line up and move together. Each draw discards the previous curves, builds new ones with
 * their markers, sets the ranges and queues a single replot.
 */
#include "ui/plots/BodeCanvas.h"

#include <qcustomplot.h>

namespace varnek {

namespace {

constexpr double kMarkerSize = 9.0;

QVector<double> values(const std::vector<double>& v) {
    return QVector<double>(v.begin(), v.end());
}

} // namespace

BodeCanvas::BodeCanvas(QWidget* parent) : GraphCanvas(parent), phaseRect_(new QCPAxisRect(plot_)) {
    plot_->plotLayout()->addElement(1, 0, phaseRect_);
    // Sharing one margin group gives both rects the same left and right margins, however wide
    // their tick labels are, so equal speeds stand above each other.
    auto* group = new QCPMarginGroup(plot_);
    plot_->axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, group);
    phaseRect_->setMarginGroup(QCP::msLeft | QCP::msRight, group);
    QCPAxis* lowerX = phaseRect_->axis(QCPAxis::atBottom);
    lowerX_ = lowerX;
    lowerY_ = phaseRect_->axis(QCPAxis::atLeft);
    // The link runs one way: panning or zooming the upper axis moves the lower one, but a range
    // set on the lower axis alone does not come back.
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), lowerX,
            qOverload<const QCPRange&>(&QCPAxis::setRange));
}

void BodeCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) {
    plot_->clearPlottables();
    QCPAxis* lowerX = phaseRect_->axis(QCPAxis::atBottom);
    QCPAxis* lowerY = phaseRect_->axis(QCPAxis::atLeft);
    styleAxes(prefs, {plot_->xAxis, plot_->yAxis, lowerX, lowerY});
    upper_ = lower_ = 0;
    const int at = data.curves.currentPoint;
    for (const PlotCurve& curve : data.curves.curves) {
        QCPAxis* x = curve.lower ? lowerX : plot_->xAxis;
        QCPAxis* y = curve.lower ? lowerY : plot_->yAxis;
        ++(curve.lower ? lower_ : upper_);
        // QCPCurve keeps the points in the order given, so a speed that falls again is drawn
        // running back; a graph would sort by x.
        auto* c = new QCPCurve(x, y);
        c->setData(values(curve.x), values(curve.y));
        c->setPen(QPen(traceColour(prefs, static_cast<std::size_t>(curve.bin)), 1));
        c->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
        // A negative trace number casts to a huge index and fails the same bounds test; the name
        // then holds just the bin.
        const PlotTrace* trace = static_cast<std::size_t>(curve.trace) < data.traces.size()
                                     ? &data.traces[static_cast<std::size_t>(curve.trace)]
                                     : nullptr;
        c->setName(QStringLiteral("%1 (bin %2)")
                       .arg(trace ? QString::fromStdString(trace->name).trimmed() : QString())
                       .arg(curve.bin));
        if (curve.lower)
            c->removeFromLegend();
        // The length is tested for each curve, since a curve may end before the current point;
        // such a curve gets no marker.
        if (at >= 0 && static_cast<std::size_t>(at) < curve.x.size()) {
            auto* m = new QCPCurve(x, y);
            m->setData(QVector<double>{curve.x[static_cast<std::size_t>(at)]},
                       QVector<double>{curve.y[static_cast<std::size_t>(at)]});
            m->setLineStyle(QCPCurve::lsNone);
            m->setScatterStyle(
                QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::red, 2), Qt::NoBrush, kMarkerSize));
            m->removeFromLegend();
        }
    }
    const QString units =
        data.traces.empty() ? QString()
                            : QStringLiteral(" (%1)").arg(QString::fromStdString(data.traces.front().units));
    plot_->yAxis->setLabel(QStringLiteral("1x Amplitude%1").arg(units));
    lowerY->setLabel(QStringLiteral("Phase (%1)").arg(QString::fromStdString(data.curves.lowerYLabel)));
    lowerX->setLabel(QStringLiteral("Speed %1").arg(QString::fromStdString(data.xLabel)));
    settingRange_ = true;
    if (const AxisRange xr = shownXRange(data, window); xr.valid())
        plot_->xAxis->setRange(xr.min, xr.max);
    // setRange on the upper axis signals nothing when its range is unchanged, so the lower axis is
    // also set directly.
    lowerX->setRange(plot_->xAxis->range());
    if (data.yRange.valid())
        plot_->yAxis->setRange(data.yRange.min, data.yRange.max);
    if (data.curves.lowerYRange.valid())
        lowerY->setRange(data.curves.lowerYRange.min, data.curves.lowerYRange.max);
    settingRange_ = false;
    markBeyondScale(data, prefs);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace varnek
