#include "ui/plots/PlotCanvas.h"

#include "analysis/TemporaryBeside.h"
#include "ui/plots/BodeCanvas.h"
#include "ui/plots/CurveCanvas.h"
#include "ui/plots/WaterfallCanvas.h"
#include "ui/widgets/Colours.h"

#include <QBuffer>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <qcustomplot.h>
#include <stdexcept>

namespace varnek {

namespace {

constexpr std::size_t kBackColourWord = 1;
constexpr std::size_t kGridColourWord = 2;
constexpr int kTracePenWidth = 1;

QVector<double> values(const std::vector<double>& v) {
    return QVector<double>(v.begin(), v.end());
}

QString traceName(const PlotTrace& t) {
    const QString name = QString::fromStdString(t.name).trimmed();
    return name.isEmpty() ? QStringLiteral("Channel %1").arg(t.channel)
                          : QStringLiteral("%1: %2").arg(t.channel).arg(name);
}

} // namespace

QColor GraphCanvas::traceColour(const DisplayPrefs& prefs, std::size_t trace) const {
    return colourOf(prefs.TraceColor[trace % prefs.TraceColor.size()], palette());
}

/// The alarm colour of a limit level, a strong default when the preferences hold none.
QColor GraphCanvas::limitColour(const DisplayPrefs& prefs, int level) const {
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
    plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot_->axisRect()->setRangeDrag(Qt::Vertical);
    plot_->axisRect()->setRangeZoom(Qt::Vertical);
    connect(plot_->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            [this](const QCPRange& r) {
                if (!settingRange_)
                    emit yRangeZoomed(r.lower, r.upper);
            });
}

void GraphCanvas::keepGraphs(int count) {
    while (plot_->graphCount() > count)
        plot_->removeGraph(plot_->graphCount() - 1);
}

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
        g->setData(x, values(trace.y), true);
        g->setVisible(true);
        g->addToLegend();
    }

    settingRange_ = true;
    const bool log = window.logScale();
    plot_->yAxis->setScaleType(log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    if (log && plot_->yAxis->ticker().dynamicCast<QCPAxisTickerLog>().isNull())
        plot_->yAxis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
    else if (!log && !plot_->yAxis->ticker().dynamicCast<QCPAxisTickerLog>().isNull())
        plot_->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    if (data.xRange.valid())
        plot_->xAxis->setRange(data.xRange.min, data.xRange.max);
    if (data.yRange.valid())
        plot_->yAxis->setRange(data.yRange.min, data.yRange.max);
    settingRange_ = false;
}

void SpectrumCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) {
    const QString units =
        data.traces.empty() ? QString()
                            : QStringLiteral(" (%1)").arg(QString::fromStdString(data.traces.front().units));
    drawTraces(data, window, prefs, QStringLiteral("Frequency %1").arg(QString::fromStdString(data.xLabel)),
               QStringLiteral("Amplitude%1").arg(units));
    const auto traces = static_cast<int>(data.traces.size());
    const QVector<double> none;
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

PlaceholderCanvas::PlaceholderCanvas(QWidget* parent) : PlotCanvas(parent), label_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    label_->setObjectName(QStringLiteral("note"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    setAutoFillBackground(true);
}

void PlaceholderCanvas::draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs&) {
    const QString note = data.note.empty() ? QString::fromLatin1(plotKindCaption(window.kind()))
                                           : QString::fromStdString(data.note);
    label_->setText(note + QStringLiteral("\nThis plot kind comes with a later version."));
}

QString PlaceholderCanvas::note() const {
    return label_->text();
}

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
    default:
        return new PlaceholderCanvas(parent);
    }
}

QPixmap plotPicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs, int width,
                    int height) {
    std::unique_ptr<PlotCanvas> canvas(makeCanvas(data.kind, nullptr));
    canvas->resize(width, height);
    canvas->draw(data, window, prefs);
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
    try {
        writeFileBeside(
            file, {reinterpret_cast<const uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())});
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("The picture " + std::string(e.what()) + ".");
    }
}

} // namespace varnek
