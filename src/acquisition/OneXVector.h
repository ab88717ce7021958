#pragma once
// Amplitude and phase at running speed: the phase of a cross-spectrum element as shown, the hanning
// scallop correction of the 1x amplitude and the vector average of (amplitude, phase) pairs.

namespace varnek {

/// Amplitude and phase in degrees (0..360 when produced here).
struct PhaseVector {
    double amplitude = 0.0;
    double phaseDeg = 0.0;
};

/// Rectangular form (x, y) of a vector.
struct RectVector {
    double x = 0.0;
    double y = 0.0;
};

/// Cross-spectrum phase (radians) as shown in degrees: +180 when the tach triggers on a negative level
/// (the pulse marks the opposite half-turn), +90 per integration step (single +90, double +180), then
/// brought into 0..360 by one turn at most.
double shownPhaseDegrees(double radians, bool negativeTrigger, int integration);

/// Hanning amplitude correction for a running speed that falls between lines: k is the 0-based element
/// of the 1x line, deltaF the line spacing in Hz.
double hanningScallopFactor(double speedRpm, int k, double deltaF);

/// x = amp cos(phase), y = amp sin(phase).
RectVector toRectangular(PhaseVector v);

/// amp = hypot(x, y); phase 90 or 270 on the y axis, else atan(y / x) moved into 0..360.
PhaseVector toPolar(RectVector r);

/// Averages a new vector into a stored one with weight 1 / n (component-wise in rectangular form).
/// For n below 2 the new vector is returned as given.
PhaseVector vectorAverage(PhaseVector stored, PhaseVector added, int n);

} // namespace varnek
