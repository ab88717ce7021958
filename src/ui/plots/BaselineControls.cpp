/*
 * Lets a plot window lay a stored baseline over its spectrum or time plot and add it to its list
 * file. The window holds the on/off flag and the overlay holds the data; the two are switched
 * together, and the button and label are then refreshed from both. A click only emits a signal,
 * and its receiver calls the switching methods with the plot window. The trace is added after the
 * graph has been drawn.
 */
#include "ui/plots/BaselineControls.h"

#include "ui/plots/PlotButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <qcustomplot.h>

namespace varnek {

BaselineControls::BaselineControls(QWidget* parent)
    : QWidget(parent), cmdShowBaseline(plotToolButton(QStringLiteral("BL"), QStringLiteral("cmdShowBaseline"),
                                                      QStringLiteral("Show Baseline"), this)),
      lblBaseline(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    lblBaseline->setObjectName(QStringLiteral("lblBaseline"));
    lblBaseline->hide();
    row->addWidget(cmdShowBaseline);
    row->addWidget(lblBaseline);
    connect(cmdShowBaseline, &QToolButton::clicked, this, &BaselineControls::toggled);
}

bool BaselineControls::switchOn(PlotWindow& window, const std::filesystem::path& projectBase, int refTach,
                                UserMessages& messages) {
    // Stays false both when there is no baseline and when reading throws, so the two cases share
    // the clean-up below after their different messages.
    bool loaded = false;
    try {
        loaded = overlay_.load(projectBase, refTach);
        if (!loaded)
            messages.information(kNoBaselineMessage);
    } catch (const std::exception& e) {
        messages.warning(std::string("The baseline cannot be read: ") + e.what());
    }
    if (!loaded) {
        overlay_.unload();
        // The window offers only a toggle, so its state is tested first; a blind call would turn
        // an overlay that is off back on.
        if (window.showBaseline())
            window.toggleBaseline();
        showFor(window);
        return false;
    }
    if (!window.showBaseline())
        window.toggleBaseline();
    lblBaseline->setText(QString::fromStdString(overlay_.label()));
    showFor(window);
    return true;
}

void BaselineControls::switchOff(PlotWindow& window) {
    if (window.showBaseline())
        window.toggleBaseline();
    overlay_.unload();
    showFor(window);
}

void BaselineControls::showFor(const PlotWindow& window) {
    const bool drawn = window.kind() == PlotKind::Spectrum || window.kind() == PlotKind::Time;
    // The flag alone is not enough: without loaded data the button stays unlit and the label
    // hidden.
    const bool on = window.showBaseline() && overlay_.loaded();
    cmdShowBaseline->setVisible(drawn);
    showOn(cmdShowBaseline, on);
    lblBaseline->setVisible(drawn && on);
}

void BaselineControls::drawOver(QCustomPlot* graph, const PlotWindow& window) {
    if (!graph || !window.showBaseline())
        return;
    const BaselineCurve curve = overlay_.curve(window);
    // An empty curve adds no graph, so the legend gets no entry without a line.
    if (curve.empty())
        return;
    QCPGraph* g = graph->addGraph();
    g->setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    g->setName(QStringLiteral("Baseline"));
    g->addToLegend();
    // The final argument tells QCustomPlot that the x values are already in ascending order, so it
    // does not sort them; the curve has to be delivered that way.
    g->setData(QVector<double>(curve.x.begin(), curve.x.end()),
               QVector<double>(curve.y.begin(), curve.y.end()), true);
    // A queued replot waits for the event loop, so several requests in a row lead to one drawing.
    graph->replot(QCustomPlot::rpQueuedReplot);
}

std::string BaselineControls::listBlock(const PlotWindow& window) {
    if (!window.showBaseline() || !overlay_.loaded())
        return {};
    const BaselineCurve curve = overlay_.curve(window);
    return curve.empty() ? std::string() : baselineListBlock(curve, overlay_.record());
}

} // namespace varnek
