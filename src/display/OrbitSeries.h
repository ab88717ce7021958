#pragma once
// The orbit of a probe pair: the two waveforms over the revolution-filter range (or their order-filter
// cosines), centred, placed at the shaft's gap position inside the bearing clearance, turned into the
// probes' mounting angles; and the shaft centreline path of the trend.

#include "acquisition/StoredBlockSpectrum.h"
#include "display/PlotData.h"
#include "display/PlotPreparation.h"
#include "display/ShownRecord.h"
#include "display/TrendView.h"

#include <string>
#include <vector>

namespace varnek {

/// The X and Y probe of an orbit; both 0 without a pair.
struct ProbePairChannels {
    int x = 0;
    int y = 0;
    bool valid() const { return x > 0 && y > 0; }
};

/// The pair of channel c: c is the X probe when of type "X", the Y probe when of type "Y", otherwise
/// the lower channel is X and the higher Y.
ProbePairChannels orbitProbes(const ChannelConfig& chan, int c);

/// A point of the drawing plane.
struct PlanePoint {
    double h = 0.0;
    double v = 0.0;
};

/// Displacements x (X probe) and y (Y probe) drawn in the probes' directions: a probe at angle A
/// (degrees from the top) looks along A + 90 degrees from the horizontal axis.
PlanePoint rotateToProbes(double x, double y, double angleXDeg, double angleYDeg);

/// Where the shaft sits in the bearing for gaps gx, gy: the rotated gap position, moved so that the
/// bearing centre is the origin (a shaft at its gap references rests at the bottom of the clearance).
PlanePoint shaftPosition(const ChannelConfig& chan, ProbePairChannels pair, double gx, double gy);

/// lblUPD: the size of one of the ten grid divisions across `span` with the units, e.g. "1.000 mils/Div".
std::string divisionLabel(double span, const std::string& units);

/// lblRotate: "No Tach", "CW Rotation" or "CCW Rotation".
std::string rotationLabel(const ShownRecord& shown);

class OrbitPreparation {
public:
    /// The orbit of the window's first trace in orbit mode 0 to 2; an empty plot with a note without a
    /// probe pair or waveforms.
    PlotData prepare(const PlotWindow& window, const ShownRecord& shown, const TrendView& trend);

private:
    /// The samples shown of channel c: measured, or synthesized at the order filter (or from the
    /// trend's 1x vector when runout compensation asks for it).
    std::span<const float> waveform(const PlotWindow& window, const ShownRecord& shown,
                                    const TrendPoint& point, const RevolutionWindow& rev, int c,
                                    std::vector<float>& synth);

    StoredBlockSpectrum stored_;
    std::vector<float> synthX_;
    std::vector<float> synthY_;
};

} // namespace varnek
