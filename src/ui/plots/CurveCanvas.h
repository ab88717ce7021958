#pragma once
// The canvas of the orbit, the polar plot and the strip chart: free curves (the orbit, the polar path,
// the bearing circle, the shaft centreline, limit outlines, one trend per band), the current trend
// point marked, equal scales across and up for the orbit and the polar plot, a date-time axis for the
// strip chart, and a headline with the division, rotation and time-range labels.

#include "ui/plots/PlotCanvas.h"

class QCPItemText;
class QCPTextElement;

namespace varnek {

/// A date-time (days since 30 December 1899) as the seconds of the strip chart's date axis, and back.
double dateAxisSeconds(double days);
double daysOfDateAxis(double seconds);

class CurveCanvas final : public GraphCanvas {
    Q_OBJECT

public:
    CurveCanvas(PlotKind kind, QWidget* parent = nullptr);
    void draw(const PlotData& data, const PlotWindow& window, const DisplayPrefs& prefs) override;

    /// The headline: lblUPD, lblRotate or the strip chart's time range.
    QString headline() const;
    /// Curves drawn, the current-point marker included.
    int curveCount() const;

protected:
    double axisX(double x) const override { return timeAxis_ ? dateAxisSeconds(x) : x; }
    double dataX(double axisX) const override { return timeAxis_ ? daysOfDateAxis(axisX) : axisX; }

private:
    void addCurve(const PlotCurve& curve, const PlotData& data, const DisplayPrefs& prefs);
    void markCurrentPoint(const PlotData& data);
    /// The grid values and point labels (the polar plot's ring and phase values, its speeds).
    void addLabels(const PlotData& data);
    /// Keeps one unit as long across as up by widening the axis that would be stretched.
    void keepRound();

    PlotKind kind_;
    QCPTextElement* title_;
    std::vector<QCPItemText*> labels_;
    AxisRange xWanted_;
    AxisRange yWanted_;
    bool round_ = false;
    bool timeAxis_ = false;
};

} // namespace varnek
