#pragma once
// The drawing area of a plot window: one kind of canvas per plot kind draws the prepared plot data.
// Canvases on QCustomPlot share the axis styling, the trace colours of the display preferences and the
// legend naming each trace's channel.

#include "display/PlotData.h"
#include "display/PlotWindow.h"
#include "model/DisplayPrefs.h"

#include <QPixmap>
#include <QWidget>
#include <filesystem>

class QCustomPlot;
class QCPAxis;

namespace varnek {

class PlotCanvas : public QWidget {
    Q_OBJECT

public:
    explicit PlotCanvas(QWidget* parent = nullptr) : QWidget(parent) {}

    /// Draws `data` (prepared for `window`) with the colours of `prefs`.
    virtual void draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) = 0;
    /// The graph, or nullptr for a canvas without one.
    virtual QCustomPlot* graph() const { return nullptr; }

signals:
    /// The user zoomed the y axis: the window switches to its user scale.
    void yRangeZoomed(double min, double max);
};

/// A canvas on QCustomPlot with the shared styling; the subclasses add their traces.
class GraphCanvas : public PlotCanvas {
    Q_OBJECT

public:
    explicit GraphCanvas(QWidget* parent = nullptr);
    QCustomPlot* graph() const override { return plot_; }

protected:
    /// Sets the traces (one graph per trace, coloured and named), axis ranges, labels and log scale.
    void drawTraces(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                    const QString& xTitle, const QString& yTitle);
    /// Removes every graph beyond the first `count`.
    void keepGraphs(int count);
    /// Background, grid and fonts of the preferences on the given axes.
    void styleAxes(const DisplayPrefs& prefs, const QList<QCPAxis*>& axes);
    /// Colour of trace t, and of a limit level.
    QColor traceColour(const DisplayPrefs& prefs, std::size_t t) const;
    QColor limitColour(const DisplayPrefs& prefs, int level) const;

    QCustomPlot* plot_;
    bool settingRange_ = false;
};

class SpectrumCanvas final : public GraphCanvas {
    Q_OBJECT

public:
    using GraphCanvas::GraphCanvas;
    void draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) override;
};

class TimeCanvas final : public GraphCanvas {
    Q_OBJECT

public:
    using GraphCanvas::GraphCanvas;
    void draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) override;
};

/// The canvas class of a plot kind.
PlotCanvas* makeCanvas(PlotKind kind, QWidget* parent);

/// Draws `data` on a canvas of its kind `width` x `height` pixels.
QPixmap plotPicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs, int width,
                    int height);
/// The same picture saved as a PNG. Throws
/// std::runtime_error when the picture cannot be written.
void savePlotPicture(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs,
                     const std::filesystem::path& file, int width, int height);

} // namespace varnek
