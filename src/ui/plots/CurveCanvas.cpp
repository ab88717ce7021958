/*
 * Draws strip charts, orbits and polar plots on one QCustomPlot, with the kind given at
 * construction choosing labels, ticks, markers and whether the scale is kept round. draw()
 * rebuilds the curves and labels, works out the wanted ranges and applies them. For round plots
 * keepRound() then runs after every layout and widens one range to fit the shape of the axis rect.
 * Times are days in the data and seconds on the axis, and the two conversion functions here also
 * serve the cursor overlay.
 */
#include "ui/plots/CurveCanvas.h"

#include <array>
#include <qcustomplot.h>

namespace varnek {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kUnixEpochDays = 25569.0; // 1 January 1970 in days since 30 December 1899
constexpr double kMarkerSize = 9.0;
constexpr std::array<Qt::PenStyle, 4> kBandLines{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

QVector<double> values(const std::vector<double>& v) {
    return QVector<double>(v.begin(), v.end());
}

/// Days since 30 December 1899 as the seconds of the date-time ticker (shown as stored, in UTC).
QVector<double> tickerSeconds(const std::vector<double>& days) {
    QVector<double> out;
    out.reserve(static_cast<qsizetype>(days.size()));
    for (double d : days)
        out.push_back((d - kUnixEpochDays) * kSecondsPerDay);
    return out;
}

double tickerSeconds(double days) {
    return dateAxisSeconds(days);
}

QString curveName(const PlotCurve& curve, const PlotData& data, PlotKind kind) {
    // A negative trace number casts to a huge index and is treated as unknown; the curve's own
    // name is used then.
    const PlotTrace* trace = static_cast<std::size_t>(curve.trace) < data.traces.size()
                                 ? &data.traces[static_cast<std::size_t>(curve.trace)]
                                 : nullptr;
    QString name =
        trace
            ? QStringLiteral("%1: %2").arg(trace->channel).arg(QString::fromStdString(trace->name).trimmed())
            : QString::fromStdString(curve.name);
    // An orbit is made from two traces, so its name gives both channels, such as "3 / 4", in place
    // of one trace's name.
    if (kind == PlotKind::Orbit && data.traces.size() >= 2)
        name = QStringLiteral("%1 / %2").arg(data.traces[0].channel).arg(data.traces[1].channel);
    // Bin 0 adds no suffix; bin 2 of channel 1 reads like "1: Inlet (bin 2)".
    if (kind == PlotKind::StripChart && curve.bin > 0)
        name += QStringLiteral(" (bin %1)").arg(curve.bin);
    return name;
}

} // namespace

double dateAxisSeconds(double days) {
    // Day 25570.5 is 1.5 days after the epoch and gives 129600 seconds, noon on 2 January 1970.
    return (days - kUnixEpochDays) * kSecondsPerDay;
}

double daysOfDateAxis(double seconds) {
    // The exact inverse of dateAxisSeconds(): 43200 seconds give day 25569.5. A change to one has
    // to be made in both, or dragged cursors land at the wrong time.
    return seconds / kSecondsPerDay + kUnixEpochDays;
}

CurveCanvas::CurveCanvas(PlotKind kind, QWidget* parent)
    : GraphCanvas(parent), kind_(kind), title_(new QCPTextElement(plot_)) {
    // The new row pushes the axis rect down to row 1 and frees row 0 for the title.
    plot_->plotLayout()->insertRow(0);
    plot_->plotLayout()->addElement(0, 0, title_);
    title_->setFont(font());
    round_ = kind == PlotKind::Orbit || kind == PlotKind::Polar;
    if (kind == PlotKind::StripChart) {
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        // Without UTC the ticker would shift the stored times by the local time zone.
        ticker->setDateTimeSpec(Qt::UTC);
        ticker->setDateTimeFormat(QStringLiteral("dd-MMM hh:mm:ss"));
        plot_->xAxis->setTicker(ticker);
    }
    // The size of the axis rect is known only after the layout step. The signal comes before the
    // drawing, so the corrected ranges already apply to the same replot.
    connect(plot_, &QCustomPlot::afterLayout, this, &CurveCanvas::keepRound);
}

void CurveCanvas::addCurve(const PlotCurve& curve, const PlotData& data, const DisplayPrefs& prefs) {
    auto* c = new QCPCurve(plot_->xAxis, plot_->yAxis);
    const bool time = data.curves.timeAxis;
    c->setData(time ? tickerSeconds(curve.x) : values(curve.x), values(curve.y));
    // QCustomPlot puts new plottables in the legend by itself. All are taken out here, and only
    // traces and the centreline are put back below.
    c->removeFromLegend();
    switch (curve.role) {
    // Bins 0 and 1 are solid, bin 2 is dashed, and bin 5 starts again with solid, since 4 % 4 is
    // 0.
    case CurveRole::Trace:
        // The bands of one trace share its colour and differ in their line.
        c->setPen(QPen(traceColour(prefs, static_cast<std::size_t>(curve.trace)), 1,
                       kBandLines[static_cast<std::size_t>(std::max(curve.bin - 1, 0)) % kBandLines.size()]));
        c->setName(curveName(curve, data, kind_));
        c->addToLegend();
        if (kind_ != PlotKind::Orbit)
            c->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 4));
        break;
    case CurveRole::Bearing:
        c->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        break;
    case CurveRole::Centreline:
        c->setPen(QPen(Qt::darkMagenta, 1));
        c->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, 5));
        c->setName(QStringLiteral("Shaft Centreline"));
        c->addToLegend();
        break;
    case CurveRole::Limit:
        c->setPen(QPen(limitColour(prefs, curve.level), 1, Qt::DashLine));
        break;
    case CurveRole::TachMarker:
        c->setPen(QPen(Qt::black, 3));
        break;
    case CurveRole::Grid:
        c->setPen(QPen(QColor(150, 150, 150), 0, Qt::DotLine));
        // The grid layer lies beneath the main layer, so these curves never cover the data.
        c->setLayer(QStringLiteral("grid"));
        break;
    }
}

void CurveCanvas::addLabels(const PlotData& data) {
    // Labels are items, which clearPlottables() leaves alone; without this loop each draw would
    // add another set.
    for (QCPItemText* label : labels_)
        plot_->removeItem(label);
    labels_.clear();
    for (const CurveLabel& l : data.curves.labels) {
        auto* text = new QCPItemText(plot_);
        text->position->setCoords(l.x, l.y);
        text->setText(QString::fromStdString(l.text));
        text->setColor(l.grid ? QColor(110, 110, 110) : QColor(20, 20, 120));
        text->setPositionAlignment(l.grid ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignBottom));
        text->setSelectable(false);
        text->setClipToAxisRect(true);
        labels_.push_back(text);
    }
}

void CurveCanvas::markCurrentPoint(const PlotData& data) {
    const int at = data.curves.currentPoint;
    if (at < 0)
        return;
    // An orbit curve runs through one record's samples, so the trend point is looked up on the
    // centreline instead.
    const CurveRole marked = kind_ == PlotKind::Orbit ? CurveRole::Centreline : CurveRole::Trace;
    for (const PlotCurve& curve : data.curves.curves) {
        if (curve.role != marked || static_cast<std::size_t>(at) >= curve.x.size())
            continue;
        auto* m = new QCPCurve(plot_->xAxis, plot_->yAxis);
        const double x = curve.x[static_cast<std::size_t>(at)];
        m->setData(QVector<double>{data.curves.timeAxis ? tickerSeconds(x) : x},
                   QVector<double>{curve.y[static_cast<std::size_t>(at)]});
        m->setLineStyle(QCPCurve::lsNone);
        m->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::red, 2), Qt::NoBrush, kMarkerSize));
        m->removeFromLegend();
        // Only the first matching curve that reaches the point is marked, so a strip chart of
        // several traces shows one marker.
        return;
    }
}

void CurveCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) {
    // Also removes the marker of the previous draw, which is itself a curve.
    plot_->clearPlottables();
    timeAxis_ = data.curves.timeAxis;
    styleAxes(prefs, {plot_->xAxis, plot_->yAxis});
    for (const PlotCurve& curve : data.curves.curves)
        addCurve(curve, data, prefs);
    markCurrentPoint(data);
    addLabels(data);
    // The polar plot brings its own rings and spokes: no square grid, no Cartesian ticks.
    const bool polar = kind_ == PlotKind::Polar;
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->grid()->setVisible(!polar);
        axis->setTicks(!polar);
        axis->setTickLabels(!polar);
        axis->setBasePen(polar ? QPen(Qt::NoPen) : QPen(Qt::black, 0));
    }

    QStringList head;
    // The headline joins the parts that are present: the note, the division and rotation labels,
    // then the time span. With none of them the title is empty.
    if (!data.note.empty())
        head << QString::fromStdString(data.note);
    for (const std::string& s : {data.curves.divisionLabel, data.curves.rotationLabel})
        if (!s.empty())
            head << QString::fromStdString(s);
    if (!data.curves.loTimeLabel.empty())
        head << QStringLiteral("%1  to  %2")
                    .arg(QString::fromStdString(data.curves.loTimeLabel),
                         QString::fromStdString(data.curves.hiTimeLabel));
    title_->setText(head.join(QStringLiteral("     ")));
    const QString units =
        data.traces.empty() ? QString()
                            : QStringLiteral(" (%1)").arg(QString::fromStdString(data.traces.front().units));
    plot_->xAxis->setLabel(kind_ == PlotKind::StripChart ? QStringLiteral("Time")
                           : polar                       ? QStringLiteral("1x Amplitude%1, Phase").arg(units)
                                                         : QStringLiteral("Horizontal%1").arg(units));
    plot_->yAxis->setLabel(kind_ == PlotKind::StripChart ? QStringLiteral("Value%1").arg(units)
                           : polar                       ? QString()
                                                         : QStringLiteral("Vertical%1").arg(units));

    const AxisRange xShown = shownXRange(data, window);
    xWanted_ = {axisX(xShown.min), axisX(xShown.max)};
    yWanted_ = data.yRange;
    // With data from -10 to 10 on both axes and a zoom to x -5 to 5, the share is 10 / 20 = 0.5
    // and y becomes -5 to 5. The middle of y stays where it was, wherever x was zoomed.
    if (round_ && window.xZoom().valid() && data.xRange.valid() && yWanted_.valid()) {
        // The orbit and the polar plot keep one unit as long across as up: y zooms with x.
        const double share = (xShown.max - xShown.min) / (data.xRange.max - data.xRange.min);
        const double yMid = (yWanted_.min + yWanted_.max) / 2.0;
        const double half = (yWanted_.max - yWanted_.min) * share / 2.0;
        yWanted_ = {yMid - half, yMid + half};
    }
    settingRange_ = true;
    if (xWanted_.valid())
        plot_->xAxis->setRange(xWanted_.min, xWanted_.max);
    if (yWanted_.valid())
        plot_->yAxis->setRange(yWanted_.min, yWanted_.max);
    settingRange_ = false;
    markBeyondScale(data, prefs);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void CurveCanvas::keepRound() {
    // Works from the wanted ranges and not from the axes' present ones, so repeated layouts and
    // resizes do not widen the view step by step.
    const QRect r = plot_->axisRect()->rect();
    if (!round_ || !xWanted_.valid() || !yWanted_.valid() || r.width() <= 0 || r.height() <= 0)
        return;
    // The larger scale wins, so nothing wanted is cut off. For -5 to 5 on both axes in a rect of
    // 400 by 200 pixels it is 10 / 200 = 0.05 per pixel: x widens to -10 to 10 and y stays.
    const double perPixel =
        std::max((xWanted_.max - xWanted_.min) / r.width(), (yWanted_.max - yWanted_.min) / r.height());
    const double xMid = (xWanted_.min + xWanted_.max) / 2.0;
    const double yMid = (yWanted_.min + yWanted_.max) / 2.0;
    settingRange_ = true;
    plot_->xAxis->setRange(xMid - perPixel * r.width() / 2.0, xMid + perPixel * r.width() / 2.0);
    plot_->yAxis->setRange(yMid - perPixel * r.height() / 2.0, yMid + perPixel * r.height() / 2.0);
    settingRange_ = false;
}

QString CurveCanvas::headline() const {
    return title_->text();
}

int CurveCanvas::curveCount() const {
    // Counts every plottable, so grid and limit curves and the red marker are included, while the
    // text labels are not.
    return plot_->plottableCount();
}

} // namespace varnek
