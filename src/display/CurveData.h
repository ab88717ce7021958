#pragma once
// The parts of a plot that are not one value per shared x: free curves (an orbit, a polar path, the
// bearing circle, a trend per band), the lower graph of the Bode plot, the division and rotation
// labels and the trend point the first cursor sits on.

#include "display/PlotWindow.h"

#include <string>
#include <vector>

namespace varnek {

enum class CurveRole {
    Trace,      // the data of a trace (orbit, polar path, Bode or strip-chart band)
    Bearing,    // the bearing clearance circle
    Centreline, // the shaft centreline path
    Limit,      // a limit outline or line
    TachMarker, // the tach's mounting direction
    Grid,       // a ring or spoke of the polar plot's own grid
};

/// A text placed at a point of the plot: a grid value, or the speed of a trend point.
struct CurveLabel {
    double x = 0.0;
    double y = 0.0;
    std::string text;
    bool grid = false; // a ring or spoke value (drawn faint), else a point's label
};

struct PlotCurve {
    CurveRole role = CurveRole::Trace;
    int trace = 0;      // index of the trace whose colour it takes
    int bin = 0;        // band of a Bode or strip-chart curve
    int level = 0;      // limit level 1..4 of a limit curve
    bool lower = false; // drawn on the lower (phase) graph of the Bode plot
    std::string name;
    std::vector<double> x;
    std::vector<double> y;
};

struct CurveData {
    std::vector<PlotCurve> curves;
    std::vector<CurveLabel> labels;
    AxisRange lowerYRange;     // the Bode plot's phase graph
    std::string lowerYLabel;   // its unit
    std::string divisionLabel; // lblUPD: "0.5 mils/Div", "2 Sec/Div"
    std::string rotationLabel; // lblRotate: "No Tach", "CW Rotation", "CCW Rotation"
    std::string loTimeLabel;   // lblLoTime of the strip chart
    std::string hiTimeLabel;   // lblHiTime
    bool timeAxis = false;     // x holds date-times (days)
    bool equalAxes = false;    // orbit and polar: one unit is as long across as up
    int currentPoint = -1;     // index, in the trend curves, of the current trend point (cursor 1)
};

} // namespace varnek
