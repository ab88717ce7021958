#pragma once
// The numbers behind one drawn plot: x values, one value array per trace, the axis ranges and labels
// and the limit overlay. The canvases draw them; the plot list file writes them.

#include "display/CurveData.h"
#include "display/PlotWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace varnek {

struct WaterfallScene;

struct PlotTrace {
    int channel = 0;
    std::string name;      // ChannelName
    std::string units;     // units of the values as drawn
    double rangeMin = 0.0; // RangeMin and RangeMax of the channel (the list file's column header)
    double rangeMax = 0.0;
    std::vector<double> y; // values as drawn
};

/// One limit level drawn over a spectrum: 40 points, four per band.
struct LimitLine {
    int level = 0; // 1 HI-HI, 2 HI, 3 LO, 4 LO-LO
    std::vector<double> x;
    std::vector<double> y;
};

struct PlotData {
    PlotKind kind = PlotKind::Spectrum;
    std::vector<double> x;
    std::vector<PlotTrace> traces;
    AxisRange xRange;
    AxisRange yRange;
    std::vector<LimitLine> limits;
    std::string xLabel;    // lblXEU: "(Hz)", "(Sec's)" ...
    std::string xUnitWord; // "Hz", "kCPM", "Order", "Degrees", "Seconds"
    bool revolutionFilter = false;
    double sampleSeconds = 0.0; // spacing of the time plot's samples
    /// Orbit, polar, Bode and strip chart: their curves and labels.
    CurveData curves;
    /// Why nothing is drawn (a kind that is not drawn yet, a record without waveforms); empty otherwise.
    std::string note;
    /// The waterfall's rows and view; its x and traces hold the current spectrum.
    std::shared_ptr<const WaterfallScene> waterfall;
};

} // namespace varnek
