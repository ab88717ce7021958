#pragma once
// The drawing area of a plot window: one kind of canvas per plot kind draws the prepared plot data.
// Canvases on QCustomPlot share the axis styling, the trace colours of the display preferences, the
// legend naming each trace's channel, the x zoom (a band dragged on the x axis or with Shift, the wheel
// about the pointer, a double click back to the full axis; Ctrl and the wheel zoom y) and the marks of a
// trace that leaves the plotted range.

#include "display/PlotData.h"
#include "display/PlotWindow.h"
#include "model/DisplayPrefs.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPCurve;
class QCPItemRect;
class QCPItemText;
class QLabel;
class QMouseEvent;
class QWheelEvent;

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
    /// The user zoomed the x axis into min .. max (data units), or asked for the full axis again.
    void xRangeZoomed(double min, double max);
    void xZoomReset();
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
    /// The x range to show: the window's zoom of its kind, else the prepared range (data units).
    static AxisRange shownXRange(const PlotData& data, const PlotWindow& window);
    /// Marks the points of `data` beyond the axes' ranges and shows the "beyond scale" note; kept and
    /// marked again whenever the user zooms.
    void markBeyondScale(const PlotData& data, const DisplayPrefs& prefs);
    /// x of the data as the x axis holds it, and back (the strip chart's date axis differs).
    virtual double axisX(double x) const { return x; }
    virtual double dataX(double axisX) const { return axisX; }

    QCustomPlot* plot_;
    bool settingRange_ = false;
    QCPAxis* lowerX_ = nullptr; // the Bode plot's phase graph
    QCPAxis* lowerY_ = nullptr;

public:
    /// Whether the last drawing marked a trace beyond the plotted range (its note is shown).
    bool beyondScaleShown() const;

private:
    void remarkBeyondScale();
    void pressed(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void released(QMouseEvent* event);
    void wheeled(QWheelEvent* event);
    bool onXAxis(const QPointF& at) const;

    PlotData marked_;
    std::vector<QColor> markColours_;
    std::vector<QPointer<QCPCurve>> beyondMarks_;
    QCPItemText* beyondNote_ = nullptr;
    QCPItemRect* band_ = nullptr;
    double bandFrom_ = 0.0; // pixels
    bool banding_ = false;
    bool dragWasOn_ = false;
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
