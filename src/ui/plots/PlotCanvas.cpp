/*
 * Draws prepared plot data on QCustomPlot canvases and turns mouse gestures into zoom signals. The
 * spectrum and time canvases share one path: reuse or add a graph per trace, set scale and ranges,
 * then mark the points that fall outside those ranges. A copy of the drawn data is kept, so a pan
 * or wheel zoom can refresh the marks without a new draw. While drawTraces sets ranges,
 * settingRange_ keeps its own changes from being reported as the user's. A band dragged over x
 * only emits the chosen range and leaves the axis as it is. Pictures for files come from the same
 * canvases, created without a parent.
 */
#include "ui/plots/PlotCanvas.h"

#include "analysis/TemporaryBeside.h"
#include "display/BeyondScale.h"
#include "display/CursorStyle.h"
#include "ui/plots/BodeCanvas.h"
#include "ui/plots/CurveCanvas.h"
#include "ui/plots/WaterfallCanvas.h"
#include "ui/widgets/Colours.h"

#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <qcustomplot.h>
#include <stdexcept>
#include <string>

namespace varnek {

namespace {

// Indices into DisplayPrefs::PlotSettings, whose words styleAxes casts to int32_t before colourOf
// turns them into colours.
constexpr std::size_t kBackColourWord = 1;
constexpr std::size_t kGridColourWord = 2;
constexpr int kTracePenWidth = 1;
constexpr double kBeyondMarkSize = 7.0;
const QColor kBeyondColour(220, 0, 0);

QVector<double> values(const std::vector<double>& v) {
    return QVector<double>(v.begin(), v.end());
}

// The legend text: channel 3 named "Pump" gives "3: Pump", while an empty or blank name gives
// "Channel 3".
QString traceName(const PlotTrace& t) {
    const QString name = QString::fromStdString(t.name).trimmed();
    return name.isEmpty() ? QStringLiteral("Channel %1").arg(t.channel)
                          : QStringLiteral("%1: %2").arg(t.channel).arg(name);
}

} // namespace

// The colours repeat when there are more traces than entries: with N colours, trace N gets the
// colour of trace 0 again.
QColor GraphCanvas::traceColour(const DisplayPrefs& prefs, std::size_t trace) const {
    return colourOf(prefs.TraceColor[trace % prefs.TraceColor.size()], palette());
}

/// The alarm colour of a limit level, a strong default when the preferences hold none.
QColor GraphCanvas::limitColour(const DisplayPrefs& prefs, int level) const {
    // The level is used unchecked as an index, so it must lie within AlarmColor. A stored 0 counts
    // as no colour: levels up to 2 then become red and higher ones dark yellow.
    const int32_t value = prefs.AlarmColor[static_cast<std::size_t>(level)];
    return value != 0 ? colourOf(value, palette()) : QColor(level <= 2 ? Qt::red : Qt::darkYellow);
}

void GraphCanvas::styleAxes(const DisplayPrefs& prefs, const QList<QCPAxis*>& axes) {
    const QPalette& pal = palette();
    plot_->setBackground(colourOf(static_cast<int32_t>(prefs.PlotSettings[kBackColourWord]), pal));
    QPen grid(colourOf(static_cast<int32_t>(prefs.PlotSettings[kGridColourWord]), pal), 0, Qt::DotLine);
    for (QCPAxis* axis : axes) {
        axis->grid()->setPen(grid);
        axis->setLabelFont(font());
        axis->setTickLabelFont(font());
    }
}

GraphCanvas::GraphCanvas(QWidget* parent) : PlotCanvas(parent), plot_(new QCustomPlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    plot_->setObjectName(QStringLiteral("plot"));
    plot_->setNotAntialiasedElements(QCP::aeAll); // crisp one-pixel traces, and fast
    plot_->setNoAntialiasingOnDrag(true);
    plot_->setPlottingHint(QCP::phFastPolylines, true);
    plot_->legend->setVisible(true);
    plot_->legend->setFont(font());
    plot_->legend->setBrush(QColor(255, 255, 255, 220));
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    // Dragging pans y only and the wheel zooms x until wheeled() switches it, so a plain drag
    // inside the graph reaches the y handler below, not the x one.
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Vertical);
    plot_->axisRect()->setRangeZoom(Qt::Horizontal);
    connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& r) {
                // Ranges set by drawTraces arrive here too; without this test every drawing would
                // look like a zoom by the user.
                if (settingRange_)
                    return;
                remarkBeyondScale();
                emit yRangeZoomed(r.lower, r.upper);
            });
    connect(plot_->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& r) {
                if (settingRange_)
                    return;
                remarkBeyondScale();
                // The signal carries data units, so the axis values go back through dataX, which a
                // subclass with a different x axis overrides.
                emit xRangeZoomed(dataX(r.lower), dataX(r.upper));
            });
    connect(plot_, &QCustomPlot::mousePress, this, &GraphCanvas::pressed);
    connect(plot_, &QCustomPlot::mouseMove, this, &GraphCanvas::moved);
    connect(plot_, &QCustomPlot::mouseRelease, this, &GraphCanvas::released);
    connect(plot_, &QCustomPlot::mouseWheel, this, &GraphCanvas::wheeled);
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) { emit xZoomReset(); });

    beyondNote_ = new QCPItemText(plot_);
    beyondNote_->setObjectName(QStringLiteral("beyondScale"));
    // Placed as a fraction of the axis rect, so the note stays in the top left corner whatever the
    // ranges or the size.
    beyondNote_->position->setType(QCPItemPosition::ptAxisRectRatio);
    beyondNote_->position->setCoords(0.01, 0.01);
    beyondNote_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    beyondNote_->setText(QString::fromLatin1(kBeyondScaleNote));
    beyondNote_->setColor(kBeyondColour);
    beyondNote_->setBrush(QColor(255, 255, 255, 220));
    beyondNote_->setPadding(QMargins(3, 1, 3, 1));
    beyondNote_->setSelectable(false);
    beyondNote_->setVisible(false);
    band_ = new QCPItemRect(plot_);
    // The band is held in widget pixels, as the mouse events are, and so does not depend on the
    // axis ranges.
    for (QCPItemPosition* p : {band_->topLeft, band_->bottomRight})
        p->setType(QCPItemPosition::ptAbsolute);
    band_->setPen(QPen(QColor(0, 0, 200), 1, Qt::DashLine));
    band_->setBrush(QColor(0, 0, 200, 40));
    band_->setSelectable(false);
    band_->setVisible(false);
}

AxisRange GraphCanvas::shownXRange(const PlotData& data, const PlotWindow& window) {
    return window.xZoom().valid() ? window.xZoom() : data.xRange;
}

bool GraphCanvas::beyondScaleShown() const {
    return beyondNote_->visible();
}

void GraphCanvas::markBeyondScale(const PlotData& data, const DisplayPrefs& prefs) {
    // The copy serves later zooms, when no PlotData is passed in. Its waterfall part is dropped,
    // as the marking goes on without it.
    marked_ = data;
    marked_.waterfall.reset();
    markColours_.clear();
    // Runs at least once even without traces, so that the modulo by markColours_.size() in
    // remarkBeyondScale never divides by zero.
    for (std::size_t t = 0; t < data.traces.size() || t < 1; ++t)
        markColours_.push_back(traceColour(prefs, t));
    remarkBeyondScale();
}

void GraphCanvas::remarkBeyondScale() {
    // Old marks go first, or they would pile up with each zoom step. The QPointer is null when a
    // curve has already been deleted elsewhere, and such a mark is skipped.
    for (const QPointer<QCPCurve>& m : beyondMarks_)
        if (m)
            plot_->removePlottable(m);
    beyondMarks_.clear();
    const auto range = [](const QCPAxis* axis) {
        return axis ? AxisRange{axis->range().lower, axis->range().upper} : AxisRange{};
    };
    // The x range is compared in data units, while the marks are converted to axis units again
    // further down.
    const AxisRange x{dataX(plot_->xAxis->range().lower), dataX(plot_->xAxis->range().upper)};
    const BeyondScale beyond = beyondScale(marked_, x, range(plot_->yAxis), range(lowerY_));
    for (const ClippedSeries& s : beyond.series) {
        // A series of the lower graph goes on the lower axes where a subclass has set them,
        // otherwise on the main ones.
        QCPAxis* xAxis = s.lower && lowerX_ ? lowerX_ : plot_->xAxis;
        QCPAxis* yAxis = s.lower && lowerY_ ? lowerY_ : plot_->yAxis;
        auto* mark = new QCPCurve(xAxis, yAxis);
        QVector<double> xs;
        xs.reserve(static_cast<qsizetype>(s.x.size()));
        for (double v : s.x)
            xs.push_back(axisX(v));
        mark->setData(xs, QVector<double>(s.y.begin(), s.y.end()));
        mark->setLineStyle(QCPCurve::lsNone);
        const QColor fill = markColours_[static_cast<std::size_t>(s.trace) % markColours_.size()];
        mark->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssTriangle, QPen(kBeyondColour, 1), fill, kBeyondMarkSize));
        mark->removeFromLegend();
        mark->setSelectable(QCP::stNone);
        beyondMarks_.emplace_back(mark);
    }
    beyondNote_->setVisible(beyond.any());
}

// True in the strip just below the axis rect, where the tick labels stand. With no offset or
// outward ticks, a padding of 5 and a font height of 14, it is 5 + 2 * 14 = 33 pixels deep.
bool GraphCanvas::onXAxis(const QPointF& at) const {
    const QRect r = plot_->axisRect()->rect();
    return at.x() >= r.left() && at.x() <= r.right() && at.y() > r.bottom() &&
           at.y() <= r.bottom() + plot_->xAxis->offset() + plot_->xAxis->tickLabelPadding() +
                         plot_->xAxis->tickLengthOut() +
                         2 * QFontMetrics(plot_->xAxis->tickLabelFont()).height();
}

// Starts a band on a left press, either inside the graph with the modifier held or on the x axis
// without it. Both cases put the start between the left and right edges, so bandFrom_ needs no
// clamping later.
void GraphCanvas::pressed(QMouseEvent* event) {
    const QPointF at = event->position();
    const bool inRect = plot_->axisRect()->rect().contains(at.toPoint());
    if (event->button() != Qt::LeftButton ||
        !((event->modifiers().testFlag(kXBandModifier) && inRect) || onXAxis(at)))
        return;
    banding_ = true;
    bandFrom_ = at.x();
    // While a band is dragged the graph does not pan.
    dragWasOn_ = plot_->interactions().testFlag(QCP::iRangeDrag);
    // QCustomPlot emits mousePress before its axis rect handles the event, so the pan is already
    // off when the rect sees this press.
    plot_->setInteraction(QCP::iRangeDrag, false);
    const QRect r = plot_->axisRect()->rect();
    band_->topLeft->setCoords(at.x(), r.top());
    band_->bottomRight->setCoords(at.x(), r.bottom());
    band_->setVisible(true);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void GraphCanvas::moved(QMouseEvent* event) {
    if (!banding_)
        return;
    const QRect r = plot_->axisRect()->rect();
    // Dragging past the edge stops the band there. Since the pointer may also move left of the
    // start, the corners are ordered: from 300 to 120 gives a band from 120 to 300.
    const double to = std::clamp(event->position().x(), double(r.left()), double(r.right()));
    band_->topLeft->setCoords(std::min(bandFrom_, to), r.top());
    band_->bottomRight->setCoords(std::max(bandFrom_, to), r.bottom());
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void GraphCanvas::released(QMouseEvent* event) {
    if (!banding_ || event->button() != Qt::LeftButton)
        return;
    // The band is ended and panning restored before the width is tested, so a drag too short to
    // zoom leaves no state behind.
    banding_ = false;
    band_->setVisible(false);
    if (dragWasOn_)
        plot_->setInteraction(QCP::iRangeDrag, true);
    const QRect r = plot_->axisRect()->rect();
    const double to = std::clamp(event->position().x(), double(r.left()), double(r.right()));
    plot_->replot(QCustomPlot::rpQueuedReplot);
    // Less than the minimum width counts as a click and zooms nothing.
    if (std::abs(to - bandFrom_) < kXBandMinPixels)
        return;
    const double a = dataX(plot_->xAxis->pixelToCoord(std::min(bandFrom_, to)));
    const double b = dataX(plot_->xAxis->pixelToCoord(std::max(bandFrom_, to)));
    // Ordered again after the conversion, because a reversed axis would swap the two ends.
    emit xRangeZoomed(std::min(a, b), std::max(a, b));
}

// QCustomPlot emits mouseWheel before the axis rect zooms, so the direction chosen here applies to
// this same wheel step. It is chosen anew on each event, so letting go of Ctrl needs no reset.
void GraphCanvas::wheeled(QWheelEvent* event) {
    // The wheel zooms x about the pointer; with Ctrl it zooms y (the user scale).
    plot_->axisRect()->setRangeZoom(event->modifiers().testFlag(Qt::ControlModifier) ? Qt::Vertical
                                                                                     : Qt::Horizontal);
}

void GraphCanvas::keepGraphs(int count) {
    // Removing from the end keeps the indices of the remaining graphs, which the callers rely on.
    while (plot_->graphCount() > count)
        plot_->removeGraph(plot_->graphCount() - 1);
}

// Traces take graphs 0 to count - 1. Surplus graphs are not removed and nothing is replotted here;
// the caller must do both afterwards.
void GraphCanvas::drawTraces(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                             const QString& xTitle, const QString& yTitle) {
    styleAxes(prefs, {plot_->xAxis, plot_->yAxis});
    plot_->xAxis->setLabel(xTitle);
    plot_->yAxis->setLabel(yTitle);

    const auto traces = static_cast<int>(data.traces.size());
    while (plot_->graphCount() < traces)
        plot_->addGraph();
    const QVector<double> x = values(data.x);
    for (int t = 0; t < traces; ++t) {
        const PlotTrace& trace = data.traces[static_cast<std::size_t>(t)];
        QCPGraph* g = plot_->graph(t);
        g->setPen(QPen(traceColour(prefs, static_cast<std::size_t>(t)), kTracePenWidth));
        g->setName(traceName(trace));
        // The last argument promises that x is already ascending, so QCustomPlot does not sort;
        // unsorted x would be drawn wrongly.
        g->setData(x, values(trace.y), true);
        g->setVisible(true);
        // A reused graph may have been a limit line, which was taken out of the legend; this puts
        // it back.
        g->addToLegend();
    }

    // Set before the scale type as well, because switching to a logarithmic axis can itself
    // correct the range and emit rangeChanged.
    settingRange_ = true;
    const bool log = window.logScale();
    plot_->yAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    // The ticker is replaced only when its type does not fit the scale, so redrawing with the same
    // scale keeps it.
    if (log && plot_->yAxis->ticker().dynamicCast<QCPAxisTickerLog>().isNull())
        plot_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    else if (!log && !plot_->yAxis->ticker().dynamicCast<QCPAxisTickerLog>().isNull())
        plot_->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    if (const AxisRange xr = shownXRange(data, window); xr.valid())
        plot_->xAxis->setRange(xr.min, xr.max);
    // An invalid range leaves the axis as it was.
    if (data.yRange.valid())
        plot_->yAxis->setRange(data.yRange.min, data.yRange.max);
    settingRange_ = false;
    // Must follow the range setting: the marks are worked out from the axes' current ranges, and
    // the handlers did nothing while settingRange_ was on.
    markBeyondScale(data, prefs);
}

void SpectrumCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) {
    const QString units =
        data.traces.empty() ? QString()
                            : QStringLiteral(" (%1)").arg(QString::fromStdString(data.traces.front().units));
    drawTraces(data, window, prefs, QStringLiteral("Frequency %1").arg(QString::fromStdString(data.xLabel)),
               QStringLiteral("Amplitude%1").arg(units));
    const auto traces = static_cast<int>(data.traces.size());
    const QVector<double> none;
    // Limit lines follow the traces: with 2 traces and 3 limits, graphs 2 to 4 hold the limits and
    // keepGraphs(5) drops the rest.
    int shown = traces;
    for (const LimitLine& line : data.limits) {
        if (plot_->graphCount() <= shown)
            plot_->addGraph();
        QCPGraph* g = plot_->graph(shown++);
        g->setPen(QPen(limitColour(prefs, line.level), 1, Qt::DashLine));
        g->setName(QString());
        g->removeFromLegend();
        g->setData(values(line.x), values(line.y), true);
    }
    keepGraphs(shown);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TimeCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) {
    const QString units =
        data.traces.empty() ? QString()
                            : QStringLiteral(" (%1)").arg(QString::fromStdString(data.traces.front().units));
    const QString xTitle =
        data.revolutionFilter ? QStringLiteral("Shaft Angle %1") : QStringLiteral("Time %1");
    drawTraces(data, window, prefs, xTitle.arg(QString::fromStdString(data.xLabel)),
               QStringLiteral("Amplitude%1").arg(units));
    keepGraphs(static_cast<int>(data.traces.size()));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// The caller owns the canvas when parent is null. A value outside the enumeration falls through
// the switch and throws.
PlotCanvas* makeCanvas(PlotKind kind, QWidget* parent) {
    switch (kind) {
    case PlotKind::Spectrum:
        return new SpectrumCanvas(parent);
    case PlotKind::Time:
        return new TimeCanvas(parent);
    case PlotKind::Waterfall:
        return new WaterfallCanvas(parent);
    case PlotKind::Orbit:
    case PlotKind::Polar:
    case PlotKind::StripChart:
        return new CurveCanvas(kind, parent);
    case PlotKind::Bode:
        return new BodeCanvas(parent);
    }
    throw std::invalid_argument("no plot kind " + std::to_string(static_cast<int>(kind)));
}

QPixmap plotPicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs, int width,
                    int height) {
    std::unique_ptr<PlotCanvas> canvas(makeCanvas(data.kind, nullptr));
    canvas->resize(width, height);
    canvas->draw(data, window, prefs);
    // toPixmap paints at the requested size by itself, so the replot queued by draw need not have
    // run.
    if (QCustomPlot* g = canvas->graph())
        return g->toPixmap(width, height);
    return canvas->grab();
}

void savePlotPicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                     const std::filesystem::path& file, int width, int height) {
    // Encoded in memory and written beside the target: a full disk leaves no partial picture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!plotPicture(data, window, prefs, width, height).save(&buffer, "PNG"))
        throw std::runtime_error("The picture " + file.string() + " cannot be encoded.");
    // A runtime_error from writing is rethrown with its text set into a full sentence; other
    // exception types pass through unchanged.
    try {
        writeFileBeside(
            file, {reinterpret_cast<const uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())});
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("The picture " + std::string(e.what()) + ".");
    }
}

} // namespace varnek
